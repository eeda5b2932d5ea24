// The built-in preset description files: every file loads on top of the base, and each family has
// exactly the kinds, nesting, limits, defaults, value lists and binary transforms that the binary
// images, live commands and preset rules address. The tables below are the families' contract.
#include "support/deviceids.h"
#include "support/logcapture.h"
#include "support/testrepository.h"

#include "zan/filters/autoeqranges.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <QColor>
#include <QFile>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

// The most negative finite double, which stands in the tables for a kind without a lower limit.
// `std::numeric_limits<double>::min()` would not do here: it is the smallest positive normal
// number, so the comparison with a kind's min() would be against a value just above zero.
constexpr double Lowest = std::numeric_limits<double>::lowest();
constexpr double Highest = std::numeric_limits<double>::max();
// Short form for the type column of the leaf table. It has no label of its own in the switch over
// types further down, so enumerations are handled by that switch's default branch.
constexpr int Enum = Zan::TreeItemDescription::EnumerationType;

// Looks a description up by its bare file name, without the ":/fax/" prefix, and gives a reference
// to the repository's own object, not a copy. Several tests compare addresses taken from this
// reference, so returning by value would break them.
const Zan::PresetDescription &family(const char *file)
{
    const Zan::PresetDescription *d = testRepository().descriptionOfFile(QString::fromLatin1(file));
    // An unknown file ends the calling test with an exception, which GoogleTest reports as a
    // failure. Callers can therefore use the reference without a null check of their own, also
    // inside expressions where an ASSERT cannot stand.
    if (!d)
        throw std::runtime_error(std::string("no description for ") + file);
    return *d;
}

// The connections of a kind in the notation of the tables: "tag" for exactly one, else "tag a-b".
QString connectionsText(const Zan::TreeItemDescription &kind)
{
    QStringList parts;
    // The parts keep the order in which children() lists the connections. The result is compared
    // as one string, so a child that moves within its parent counts as a difference just like a
    // missing one.
    for (const Zan::TreeItemConnection &c : kind.children()) {
        QString part = c.child->xmlTag();
        // The range is left out just for exactly one element. A fixed count other than one is
        // still written in full: 6 and 6 give "output 6-6", and a connection that admits no
        // element gives "hardwareoutput 0-0".
        if (c.minElements != 1 || c.maxElements != 1)
            part += QStringLiteral(" %1-%2").arg(c.minElements).arg(c.maxElements);
        parts << part;
    }
    // A kind without children gives an empty string, which is what the tables write for a
    // container such as "input" in dsp1.fax.
    return parts.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------------------------
// The base file on its own.

TEST(BuiltinDescriptionsBase, DeclaresTheLeafKindsAndNoFamilies)
{
    // This test reads the file through its own reader and not through testRepository(), so it sets
    // up the resources itself before it opens a ":/fax/" path.
    TestRepository::initResources();
    // Must be in place before the file is read, so that what the reader logs on the way is
    // captured for the check after it.
    LogCapture log;
    Zan::PresetDescription base;
    Zan::PresetDescriptionXmlReader reader;
    reader.readDescription(QStringLiteral(":/fax/system_base.fax"), &base);
    EXPECT_TRUE(log.messages({QtWarningMsg, QtCriticalMsg}).isEmpty()) << log.text().toStdString();

    EXPECT_EQ(base.name(), "system-base");
    EXPECT_EQ(base.rootXmlTag(), "configuration");
    EXPECT_FALSE(base.hasRoutingMatrix());
    // The same 82 is the starting point of the family tests, which expect 82 plus the family's own
    // kinds. A kind added to the base file changes this number there as well.
    EXPECT_EQ(base.itemDescriptions().size(), 82);
    for (const auto &kind : base.itemDescriptions()) {
        // A base kind has no children and has a value type. The family tests check the opposite
        // for the containers, whose type is Void, so the two groups cannot overlap.
        EXPECT_TRUE(kind->children().isEmpty()) << kind->xmlTag().toStdString();
        EXPECT_NE(kind->qType(), QMetaType::Void) << kind->xmlTag().toStdString();
    }
    // The base names "configuration" as its root tag but declares no kind for it. Each family file
    // brings its own root kind, with its own display name and children.
    EXPECT_EQ(base.itemDescriptionByXmlTag(QStringLiteral("configuration")), nullptr);
}

TEST(BuiltinDescriptionsBase, AllTenFilesAreBuiltIn)
{
    TestRepository::initResources();
    // The list holds the nine family files without the base, so the base file is added here to
    // make ten.
    QStringList files = TestRepository::familyFileNames();
    files.prepend(QStringLiteral("system_base.fax"));
    for (const QString &file : files)
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/fax/") + file)) << file.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Each family file: identity, kinds and the complete nesting.

struct FamilyCase
{
    // The key of a case. The description name cannot serve as one, because dsp.fax and dsp2.fax
    // both carry the name "jov".
    const char *file;
    const char *name;
    // The display name of the root kind "configuration", which is separate from the name of the
    // description above.
    const char *rootDisplayName;
    // The number of kinds that the file adds to those of the base. For dsp.fax it is 17: the
    // twelve parents listed in its nesting table and five kinds without children. A new kind in a
    // family file needs this number raised even if no parent connects to it.
    int ownKinds;
    // parent tag, its children as "tag" or "tag min-max" in file order; parents not listed have none
    std::vector<std::pair<const char *, const char *>> families;
};

const std::vector<FamilyCase> &familyCases()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // references that the loops take into it stay valid.
    static const std::vector<FamilyCase> cases = {
        {"dsp.fax", "jov", "JOV generic", 17,
         {{"configuration", "device"},
          {"device", "name, input 1-8, output 1-6, powerlimiter, hardwareoutput 1-6, measurement-mic-distance, gain, "
                     "analog-gain, aes-gain, ultimo-gain, samplerate, stereo-link 0-7, auto-pre-delay, xover-type, "
                     "fallback-to-analog, fallback-to-aes, spl-locked, delay-locked, xover-lock 0-5"},
          {"xover-lock", "frequency-locked, order-locked, characteristic-locked, overlap-active, overlap-ratio, "
                         "output-map 2-2"},
          {"input", "eq 0-20, gain, delay, inputtype, mute, phase-inversion"},
          {"output", "fir, eq 0-20, filter 0-3, crossover-fir, band-peaklimiter 2-2, band-rmslimiter 2-2, "
                     "pre-fir-delay, post-fir-delay, measurement-id, gain, delay, impedance, maxv, maxw, extgain, "
                     "inputtype, active 0-1, mute, phase-inversion, ignoredbypowerlimiter, limiter-type, is-special, "
                     "limiter-configurable, is-eq-pre-fir, iirs-configurable, virtual"},
          {"hardwareoutput", "output-map, phase-inversion"},
          {"crossover-fir", "active, low-pass-only, characteristic 2-2, order 2-2, frequency 2-2, target-delay, taps, "
                            "smoothing-oct-fraction, equalize-measurement, target-spl, ir-windowing, "
                            "window-parameter 2-2, window-type 2-2, use-optimizer, algorithm-id, eq 0-99"},
          {"eq", "eqtype, frequency, gain, quality, active, is-special"},
          {"filter", "frequency, max-order, filtertype, characteristic, order, active, is-special"},
          {"powerlimiter", "timeconstant, powerthreshold, active, release-rate"},
          {"band-rmslimiter", "eq, timeconstant, release-rate, powerthreshold, active"},
          {"band-peaklimiter", "eq, attack-rate, release-rate, powerthreshold, active, lookahead"}}},
        {"dsp1.fax", "kt5", "KT5 FIR", 15,
         {{"configuration", "device"},
          {"device", "name, input, output 1-4, measurement-mic-distance, samplerate, auto-pre-delay, xover-type, "
                     "spl-locked, delay-locked, xover-lock 0-5, output-map 4-4"},
          {"xover-lock", "frequency-locked, order-locked, characteristic-locked, overlap-active, overlap-ratio, "
                         "output-map 2-2"},
          {"input", ""},
          {"output", "fir, eq 0-20, filter 0-3, crossover-fir, peaklimiter, rmslimiter, measurement-id, delay, "
                     "pre-fir-delay, post-fir-delay, impedance, maxw, extgain"},
          {"crossover-fir", "active, low-pass-only, characteristic 2-2, order 2-2, frequency 2-2, target-delay, taps, "
                            "smoothing-oct-fraction, equalize-measurement, target-spl, ir-windowing, "
                            "window-parameter 2-2, window-type 2-2, use-optimizer, algorithm-id, eq 0-10"},
          {"rmslimiter", "timeconstant, powerthreshold"},
          {"peaklimiter", "powerthreshold"},
          {"eq", "eqtype, frequency, gain, quality, active"},
          {"filter", "frequency, filtertype, characteristic, order, active, is-special"}}},
        {"dsp2.fax", "jov", "BXTR - preset format version 2", 16,
         {{"configuration", "device"},
          {"device", "name, input 1-6, output 6-6, powerlimiter, measurement-mic-distance, analog-gain, aes-gain, "
                     "ultimo-gain, samplerate, auto-pre-delay, xover-type, fallback-to-analog, fallback-to-aes, "
                     "spl-locked, delay-locked, xover-lock 0-5"},
          {"xover-lock", "frequency-locked, order-locked, characteristic-locked, overlap-active, overlap-ratio, "
                         "output-map 2-2"},
          {"input", "eq 0-20, gain, delay, inputtype, mute, phase-inversion"},
          {"output", "fir, eq 0-20, filter 0-3, crossover-fir, band-peaklimiter 2-2, band-rmslimiter 2-2, "
                     "measurement-id, gain, delay, pre-fir-delay, post-fir-delay, impedance, maxv, maxw, extgain, "
                     "inputtype, active 0-1, mute, phase-inversion, ignoredbypowerlimiter, limiter-type, virtual"},
          {"crossover-fir", "active, low-pass-only, characteristic 2-2, order 2-2, frequency 2-2, target-delay, taps, "
                            "smoothing-oct-fraction, equalize-measurement, target-spl, ir-windowing, "
                            "window-parameter 2-2, window-type 2-2, use-optimizer, algorithm-id, eq 0-10"},
          {"eq", "eqtype, frequency, gain, quality, active, is-special"},
          {"filter", "frequency, ripple, filtertype, characteristic, order, active, is-special"},
          {"powerlimiter", "timeconstant, powerthreshold, active, release-rate"},
          {"band-rmslimiter", "eq, timeconstant, release-rate, powerthreshold, active"},
          {"band-peaklimiter", "eq, attack-rate, release-rate, powerthreshold, active, lookahead"}}},
        {"dsp_user.fax", "jov-user", "JOV User Preset", 11,
         {{"configuration", "device"},
          {"device", "name, input 1-4, output 1-6, stereo-link 0-3, base"},
          {"input", "eq 0-20, gain, delay, mute"},
          {"output", "eq 0-20, filter 0-3, peaklimiter 0-1, rmslimiter 0-1, post-fir-delay, gain, impedance 0-1, "
                     "maxw 0-1, extgain 0-1, active, mute, phase-inversion"},
          {"base", "name, preset-idx"},
          {"eq", "eqtype, frequency, gain, quality, active"},
          {"filter", "frequency, filtertype, characteristic, order, active"},
          {"rmslimiter", "timeconstant, release-rate, powerthreshold, active"},
          {"peaklimiter", "powerthreshold, active"}}},
        {"virtual_matrix.fax", "virtual-matrix", "System Virtual Matrix", 6,
         {{"configuration", "device"},
          {"device", "name, input, output 1-999"},
          {"input", "eq 0-20"},
          {"output", "eq 0-20"},
          {"eq", "eqtype, frequency, gain, quality, active"},
          {"filter", "frequency, filtertype, characteristic, order, active"}}},
        {"vyk.fax", "vyk", "VYK-Config", 18,
         {{"configuration", "device"},
          {"device", "name, samplerate, algorithm-id, output 1-500, input, xhardwareinput 2-3, powerlimiter, "
                     "algorithm-version, beam-blob"},
          {"input", "attenuate, gain, delay, mute, phase-inversion, eq 8-8, fir, pilot-active, pilot-frequency, "
                    "pilot-threshold"},
          {"xhardwareinput", "active, gain, vyk-inputtype, aesspdifswitch, stereo-channel"},
          {"output", "name, delay, mute, eq 8-8, band-peaklimiter 2-2, band-rmslimiter 2-2, impedance, maxw, maxv, "
                     "fir, extgain, ignoredbypowerlimiter"},
          {"eq", "eqtype, frequency, gain, quality, active"},
          {"powerlimiter", "timeconstant, powerthreshold, active, release-rate"},
          {"band-rmslimiter", "timeconstant, powerthreshold, active, release-rate, eq"},
          {"band-peaklimiter", "attack-rate, powerthreshold, active, eq, release-rate, lookahead"}}},
        {"tqro.fax", "vyk-core", "VYK-Core Preset", 14,
         {{"configuration", "device"},
          {"device", "name, input, output 1-500, powerlimiter, hardwareoutput 0-0, beam-blob, filterset-id, "
                     "component-spec-mini, analog-gain, aes-gain, ultimo-gain, samplerate, algorithm-id, "
                     "algorithm-version, fallback-to-analog, fallback-to-aes"},
          {"input", "fir, eq 8-8, gain, delay, inputtype, mute, phase-inversion"},
          {"output", "fir, eq 0-6, filter 0-3, band-peaklimiter 2-2, band-rmslimiter 2-2, gain, delay, impedance, "
                     "maxv, maxw, extgain, inputtype, mute, phase-inversion, ignoredbypowerlimiter"},
          {"hardwareoutput", "output-map, phase-inversion"},
          {"eq", "eqtype, frequency, gain, quality, active, is-special"},
          {"filter", "frequency, max-order, filtertype, characteristic, order, active, is-special"},
          {"powerlimiter", "timeconstant, powerthreshold, active, release-rate"},
          {"band-rmslimiter", "eq 0-4, timeconstant, release-rate, powerthreshold, active"},
          {"band-peaklimiter", "eq 0-4, powerthreshold, active"},
          {"component-spec-mini", "vendor-id, device-type-id, model-id 1-32, component-idx"}}},
        {"dsp_amp_xover.fax", "dsp-amp-xover", "Speaker Crossover", 22,
         {{"configuration", "device"},
          {"device", "name, speaker-meta, input, output 1-6, measurement-mic-distance, samplerate, auto-pre-delay, "
                     "xover-type, spl-locked, delay-locked, xover-lock 0-5"},
          {"xover-lock", "frequency-locked, order-locked, characteristic-locked, overlap-active, overlap-ratio, "
                         "output-map 2-2"},
          {"input", ""},
          {"output", "fir, speaker-channel-meta, eq 0-20, filter 0-3, crossover-fir, band-peaklimiter 2-2, "
                     "band-rmslimiter 2-2, fir-latency, pre-fir-delay, post-fir-delay, measurement-id, gain, delay, "
                     "impedance, extgain, mute, phase-inversion, limiter-type, is-eq-pre-fir"},
          {"speaker-meta", "product-line-id, product-line-name, speaker-component-id, speaker-component-name, "
                           "preset-id, preset-display-name, nominal-band 2-2, description"},
          {"speaker-channel-meta", "speaker-channel-category"},
          {"crossover-fir", "active, low-pass-only, characteristic 2-2, order 2-2, frequency 2-2, target-delay, taps, "
                            "smoothing-oct-fraction, equalize-measurement, target-spl, ir-windowing, "
                            "window-parameter 2-2, window-type 2-2, use-optimizer, algorithm-id, eq 0-10"},
          {"eq", "eqtype, frequency, gain, quality, active, is-special"},
          {"filter", "frequency, filtertype, characteristic, order, active"},
          {"band-rmslimiter", "eq 0-4, timeconstant, release-rate, powerthreshold, active"},
          {"band-peaklimiter", "eq 0-4, attack-rate, release-rate, powerthreshold, active, lookahead, hold-time"}}},
        {"dsp_amp_global.fax", "dsp-amp-global", "DSP Amp Global", 12,
         {{"configuration", "device"},
          {"device", "name, input 0-4, output 0-4, amp 0-4, analog-gain, aes-gain, ultimo-gain, samplerate, "
                     "fallback-to-analog, fallback-to-aes"},
          {"input", "name, speaker-preset-ref, eq 0-24, colour, gain, delay192, inputtype, mute, solo, bypass-delay, "
                    "bypass-eq, phase-inversion"},
          {"output", "input-ref, speaker-component-channel-id, amp-ref, amp-channel, mute, solo"},
          {"speaker-preset-ref", "product-line-id, speaker-component-id, preset-id"},
          {"amp", "amp-id, op-mode"},
          {"eq", "eqtype, frequency, gain, quality, active"}}},
    };
    return cases;
}

TEST(BuiltinDescriptionsFamilies, EveryFamilyFileIsReadOnTopOfTheBase)
{
    // Stops the test if a family file is added or removed, as a reminder that the table needs the
    // matching entry. The loop below walks the table and would not notice a new file by itself.
    ASSERT_EQ(TestRepository::familyFileNames().size(), 9);
    for (const FamilyCase &c : familyCases()) {
        // Adds the file name to each failure inside the loop, which would otherwise not tell which
        // family it belongs to.
        SCOPED_TRACE(c.file);
        const Zan::PresetDescription &d = family(c.file);
        EXPECT_EQ(d.name().toStdString(), c.name);
        EXPECT_EQ(d.rootXmlTag(), "configuration");
        EXPECT_FALSE(d.hasRoutingMatrix());
        // The total includes the inherited kinds: dsp.fax has 82 + 17 = 99 and dsp_amp_xover.fax
        // has 82 + 22 = 104.
        EXPECT_EQ(d.itemDescriptions().size(), 82 + c.ownKinds);
        const Zan::TreeItemDescription *root = d.itemDescriptionByXmlTag(QStringLiteral("configuration"));
        // The lines below dereference the pointer, so a missing root has to end the test here. The
        // families later in the table are then not examined in that run.
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->name().toStdString(), c.rootDisplayName);
        // Void marks a container: the root groups other items and has no value itself.
        EXPECT_EQ(root->qType(), QMetaType::Void);
    }
}

TEST(BuiltinDescriptionsFamilies, BaseKindsAreSharedByEveryFamily)
{
    // The base is read a second time into a local description just to get the list of its tags.
    // Object identity is not compared with this copy but between the descriptions in the
    // repository.
    TestRepository::initResources();
    Zan::PresetDescription base;
    Zan::PresetDescriptionXmlReader().readDescription(QStringLiteral(":/fax/system_base.fax"), &base);
    // Guards the loop over the tags below, which would pass without checking anything if the base
    // came back empty.
    ASSERT_EQ(base.itemDescriptions().size(), 82);

    // Inherited kinds are the base's very objects, so every family sees one "gain".
    const Zan::PresetDescription &first = family("dsp.fax");
    for (const QString &file : TestRepository::familyFileNames()) {
        SCOPED_TRACE(file.toStdString());
        // Asks the repository directly and not through family(), so that a file without a
        // description shows up as an ordinary failure with the file name in its trace.
        const Zan::PresetDescription *d = testRepository().descriptionOfFile(file);
        ASSERT_NE(d, nullptr);
        // Every base tag must be found in every family. This checks presence alone; the identity
        // of the objects is checked after it on a selection of tags.
        for (const QString &tag : base.itemDescriptions().keys())
            EXPECT_NE(d->itemDescriptionByXmlTag(tag), nullptr) << tag.toStdString();
        // These comparisons are between pointers. Two equal but separate "gain" objects would
        // fail, since the families are expected to hold one and the same object.
        for (const char *tag : {"gain", "delay192", "samplerate", "eqtype", "fir", "op-mode", "component-idx"})
            EXPECT_EQ(d->itemDescriptionByXmlTag(QString::fromLatin1(tag)),
                      first.itemDescriptionByXmlTag(QString::fromLatin1(tag)))
                << tag;
        // Per-family kinds are separate objects even where the tag repeats.
        if (d != &first) {
            // For dsp.fax itself both pointers would be the same object, so the inequality can be
            // asked of the other eight families but not of the first.
            EXPECT_NE(d->itemDescriptionByXmlTag(QStringLiteral("device")),
                      first.itemDescriptionByXmlTag(QStringLiteral("device")));
        }
    }
}

// Checks the nesting from both sides: each listed parent has exactly the children in the table,
// and each kind that is not listed has none. With the first half alone, a connection added to an
// unlisted kind would go unnoticed.
TEST(BuiltinDescriptionsFamilies, NestingIsExactlyAsDeclared)
{
    for (const FamilyCase &c : familyCases()) {
        SCOPED_TRACE(c.file);
        const Zan::PresetDescription &d = family(c.file);
        QStringList parents;
        for (const auto &[parent, children] : c.families) {
            const Zan::TreeItemDescription *kind = d.itemDescriptionByXmlTag(QString::fromLatin1(parent));
            ASSERT_NE(kind, nullptr) << parent;
            // The whole connection list is compared as text, so order, ranges, commas and spaces
            // in the table must match what connectionsText() produces. On failure both complete
            // lists are printed.
            EXPECT_EQ(connectionsText(*kind).toStdString(), children) << parent;
            EXPECT_EQ(kind->qType(), QMetaType::Void) << parent;
            // Collected for the second pass, which has to know which kinds have already been
            // compared with the table.
            parents << QString::fromLatin1(parent);
        }
        // Goes over all kinds of the family, inherited ones included, so a family file that gave
        // children to a base kind would be caught here.
        for (const auto &kind : d.itemDescriptions()) {
            if (!parents.contains(kind->xmlTag())) {
                EXPECT_TRUE(kind->children().isEmpty()) << kind->xmlTag().toStdString();
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Leaf kinds: display name, type, limits, default, unit, transform and value list.

struct KindCase
{
    const char *file; // the base's kinds are checked through "dsp.fax"
    const char *tag;
    const char *name;
    // A QMetaType id, or the value behind Enum for an enumeration. The property test also uses it
    // to choose how the default is compared.
    int type;
    // Lowest and Highest in these two columns mean that the kind sets no limit on that side. Kinds
    // with a value list usually have both, since the list itself says which values exist.
    double min;
    double max;
    QVariant defaultValue; // as defaultValue() gives it: the position for an enumeration
    const char *unit;
    // Factor and offset turn a value into its stored number. For "gain" they are 10 and 800, so
    // the minimum -80 becomes -80 × 10 + 800 = 0 and the stored number does not go negative.
    double factor;
    double offset;
    // The permitted values in file order. The order is part of the contract because the position
    // in this list is what gets stored, so a text inserted in the middle would shift the numbers
    // of all that follow.
    QStringList values;
};

// Splits a row's value list at "|". The texts contain spaces, parentheses and slashes, as in
// "AES/EBU", so none of those could serve as the separator, and a value text must not contain "|"
// itself.
QStringList enumTexts(const char *joined)
{
    return QString::fromLatin1(joined).split(QStringLiteral("|"));
}

// Returns a new vector on each call. A caller that loops over the result directly is fine, because
// the range-based for keeps the temporary alive until the loop ends.
std::vector<KindCase> kindCases()
{
    // Shared by the limiter rows of several families, which have the same texts but not the same
    // default: position 3, "Off", in dsp.fax and position 0, "Simple", in dsp1.fax.
    const QStringList limiterTypes = enumTexts("Simple|2 Band|Custom|Off");
    const QStringList xoverTypes =
        enumTexts("Off|FIR (no Speaker Compensation)|FIR (with Speaker Compensation)|IIR|Custom");
    // The default column follows the type column. "eqtype" is an enumeration, so its 4 is a
    // position and means "Bell". "samplerate" is an integer with a value list, so its 48000 is the
    // value itself and not the position 1.
    return {
        // base kinds
        {"dsp.fax", "delay", "Delay", QMetaType::Int, 0, 65534, 0, "samples", 1, 0, {}},
        {"dsp.fax", "delay192", "Delay (192 kHz samples)", QMetaType::Int, 0, 1000000000, 0, "1 s / 192000", 1, 0, {}},
        {"dsp.fax", "fir-latency", "FIR Latency", QMetaType::Int, 0, 65535, 0, "samples", 1, 0, {}},
        {"dsp.fax", "samplerate", "Samplerate", QMetaType::Int, Lowest, Highest, 48000, "", 1, 0,
         enumTexts("44100|48000|88200|96000|176400|192000")},
        {"dsp.fax", "eqtype", "EQ-Type", Enum, Lowest, Highest, 4, "", 1, 0,
         enumTexts("Low Pass 6|Low Pass 12|High Pass 6|High Pass 12|Bell|Low Shelf 6|Low Shelf 12|High Shelf 6|"
                   "High Shelf 12|Allpass 6|Allpass 12")},
        {"dsp.fax", "filtertype", "Filter-Type", Enum, Lowest, Highest, 0, "", 1, 0, enumTexts("Low Pass|High Pass")},
        {"dsp.fax", "characteristic", "Characteristic", Enum, Lowest, Highest, 1, "", 1, 0,
         enumTexts("Critical|Bessel|Butterworth|Linkwitz-Riley")},
        {"dsp.fax", "name", "Name", QMetaType::QString, Lowest, 22, QStringLiteral("NoName"), "", 1, 0, {}},
        {"dsp.fax", "order", "Order", QMetaType::Int, Lowest, Highest, 2, "", 1, 0,
         enumTexts("1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16")},
        {"dsp.fax", "max-order", "Maximum Order", QMetaType::Int, Lowest, Highest, 4, "", 1, 0, enumTexts("2|4|6|8|10")},
        {"dsp.fax", "taps", "Taps", QMetaType::Int, Lowest, Highest, 512, "", 1, 0, {}},
        {"dsp.fax", "frequency", "Frequency", QMetaType::Double, 20, 24000, 1000, "Hz", 2, 0, {}},
        {"dsp.fax", "crc-fir", "CRC16 checksum for FIR", QMetaType::Int, Lowest, Highest, 0, "", 1, 0, {}},
        {"dsp.fax", "target-delay", "Target Delay", QMetaType::Double, 0, 1000, 5, "ms", 10, 0, {}},
        {"dsp.fax", "gain", "Gain", QMetaType::Double, -80, 20, 0, "dB", 10, 800, {}},
        {"dsp.fax", "aes-gain", "AES Gain", QMetaType::Double, -120, 40, 0, "dBFS", 10, 1200, {}},
        {"dsp.fax", "fallback-threshold", "Threshold for Input Select Fallback", QMetaType::Double, -1000, 1000, -100,
         "dBFS", 10, 10000, {}},
        {"dsp.fax", "quality", "Quality", QMetaType::Double, 0.1, 1000, 0.7, "", 400, 0, {}},
        {"dsp.fax", "iirs-configurable", "IIRs Configurable Flag", QMetaType::Bool, Lowest, Highest, true, "", 1, 0, {}},
        {"dsp.fax", "ir-windowing", "Impulse Response Windowing", Enum, Lowest, Highest, 1, "", 1, 0,
         enumTexts("Off|Automatic|Manual")},
        {"dsp.fax", "window-type", "Window Slope Type", Enum, Lowest, Highest, 0, "", 1, 0, enumTexts("Tukey|Planck")},
        {"dsp.fax", "powerthreshold", "Power Threshold", QMetaType::Double, 1, 65000, 1000, "W", 1, 0, {}},
        {"dsp.fax", "maxw", "maxW", QMetaType::Double, 0, 65500, 5000, "", 1, 0, {}},
        {"dsp.fax", "impedance", "Impedance", QMetaType::Double, 0, 655, 4, "Ohm", 100, 0, {}},
        {"dsp.fax", "fallback-to-analog", "Use analog as fallback for AES+Ultimo", QMetaType::Bool, Lowest, Highest,
         false, "", 1, 0, {}},
        {"dsp.fax", "release-rate", "Release", QMetaType::Double, 0.01, 655, 20, "dB/s", 100, 0, {}},
        {"dsp.fax", "attack-rate", "Attack", QMetaType::Double, 0.01, 100000, 20, "dB/s", 1, 0, {}},
        {"dsp.fax", "timeconstant", "Time constant", QMetaType::Int, 1, 65000, 15, "s", 1, 0, {}},
        {"dsp.fax", "overlap-ratio", "Overlap Compensation Distribution Ratio (LF-HF)", QMetaType::Double, 0, 1, 0.5, "",
         100, 0, {}},
        {"dsp.fax", "inputtype", "Input Type", Enum, Lowest, Highest, 0, "", 1, 0,
         enumTexts("User1|User2|UserSum|Analog1|Analog2|AnalogSum|AnalogDrc|Aes1|Aes2|AesSum|Ultimo1|Ultimo2|Ultimo3|"
                   "Ultimo4|UltimoSum12|UltimoSum34|Off|User3|User4|UserSum34|Analog3|Analog4|AnalogSum34|Aes3|Aes4|"
                   "AesSum34")},
        {"dsp.fax", "stereo-link", "Stereo Link", QMetaType::Bool, Lowest, Highest, false, "", 1, 0, {}},
        {"dsp.fax", "ripple", "Ripple", QMetaType::Double, 0.1, 3, 1, "dB", 10, 0, {}},
        {"dsp.fax", "maxv", "maxV", QMetaType::Double, 0, 200, 2.29, "V (RMS)", 100, 0, {}},
        {"dsp.fax", "beam-blob", "Beam Parameter Blob", QMetaType::QString, Lowest, Highest, QString(), "", 1, 0, {}},
        {"dsp.fax", "filterset-id", "Filterset Id (KEP)", QMetaType::QString, Lowest, 31, QString(), "", 1, 0, {}},
        {"dsp.fax", "amp-id", "Power Amplifier Id", QMetaType::QString, Lowest, 31, QString(), "", 1, 0, {}},
        {"dsp.fax", "speaker-channel-category", "Speaker Channel Category", Enum, Lowest, Highest, 8, "", 1, 0,
         enumTexts("undefined|INFRA|SUB|LF|LMF|MF|MHF|HF|FR|SIDE|REAR|MON")},
        {"dsp.fax", "op-mode", "Amplifier Operation Mode", Enum, Lowest, Highest, 0, "", 1, 0,
         enumTexts("SE|BTL34|BTL12|BTL12_34")},
        {"dsp.fax", "vendor-id", "Vendor Id", QMetaType::Int, 0, 255, 255, "", 1, 0, {}},
        {"dsp.fax", "model-id", "Model Id", QMetaType::Int, 0, 65535, 65535, "", 1, 0, {}},
        {"dsp.fax", "component-idx", "Component (DSP) Index", QMetaType::Int, -1, 254, -1, "", 1, 0, {}},
        // kinds whose properties differ per family
        {"dsp.fax", "limiter-type", "Limiter Type", Enum, Lowest, Highest, 3, "", 1, 0, limiterTypes},
        {"dsp.fax", "xover-type", "Crossover Type", Enum, Lowest, Highest, 0, "", 1, 0, xoverTypes},
        {"dsp.fax", "extgain", "Amplifier Gain", QMetaType::Double, 0, 650, 26, "dB", 10, 0, {}},
        {"dsp.fax", "output-map", "Output Map", QMetaType::Int, -1, 5, -1, "", 1, 0, {}},
        {"dsp.fax", "analog-gain", "Analog Gain", QMetaType::Double, -100, 20, 0, "dB", 10, 1200, {}},
        {"dsp1.fax", "limiter-type", "Limiter Type", Enum, Lowest, Highest, 0, "", 1, 0, limiterTypes},
        {"dsp1.fax", "xover-type", "Crossover Type", Enum, Lowest, Highest, 1, "", 1, 0, xoverTypes},
        {"dsp1.fax", "output-map", "Output Map", QMetaType::Int, -1, 3, -1, "", 1, 0, {}},
        {"dsp1.fax", "extgain", "Amplifier Gain", QMetaType::Double, 0, 650, 0, "dB", 10, 0, {}},
        {"dsp2.fax", "analog-gain", "Analog Gain", QMetaType::Double, -80, 50, 0, "dB", 10, 800, {}},
        {"dsp2.fax", "extgain", "Amplifier Gain", QMetaType::Double, 0, 650, 0, "dB", 10, 0, {}},
        {"dsp2.fax", "output-map", "Output Map", QMetaType::Int, Lowest, Highest, 0, "", 1, 0, {}},
        {"dsp_user.fax", "preset-idx", "Preset Index", QMetaType::Int, 0, 255, 0, "", 1, 0, {}},
        {"dsp_user.fax", "extgain", "Amplifier Gain", QMetaType::Double, 0, 650, 26, "dB", 10, 0, {}},
        {"vyk.fax", "vyk-inputtype", "InputType", Enum, Lowest, Highest, 0, "", 1, 0, enumTexts("Analog|AES/EBU|Dante")},
        {"vyk.fax", "aesspdifswitch", "AesSpdifSwitch", QMetaType::Bool, Lowest, Highest, false, "", 1, 0, {}},
        {"vyk.fax", "stereo-channel", "Stereo Channel", Enum, Lowest, Highest, 0, "", 1, 0,
         enumTexts("Left|Right|Left + Right")},
        {"vyk.fax", "pilot-frequency", "Pilot Tone Frequency", QMetaType::Double, 20, 24000, 19000, "Hz", 2, 0, {}},
        {"vyk.fax", "pilot-threshold", "Pilot Threshold", QMetaType::Int, -50, 0, -10, "dBFS", -1, 0, {}},
        {"vyk.fax", "attenuate", "Attenuate", QMetaType::Bool, Lowest, Highest, false, "", 1, 0, {}},
        {"vyk.fax", "extgain", "Amplifier Gain", QMetaType::Double, 0, 650, 0, "dB", 10, 0, {}},
        {"tqro.fax", "extgain", "Amplifier Gain", QMetaType::Double, 0, 650, 26, "dB", 10, 0, {}},
        {"tqro.fax", "output-map", "Output Map", QMetaType::Int, -1, 5, -1, "", 1, 0, {}},
        {"tqro.fax", "analog-gain", "Analog Gain", QMetaType::Double, -100, 20, 0, "dB", 10, 1200, {}},
        {"dsp_amp_xover.fax", "nominal-band", "Nominal Band", QMetaType::Int, 20, 24000, 1000, "Hz", 1, 0, {}},
        {"dsp_amp_xover.fax", "product-line-name", "Product Line Name", QMetaType::QString, Lowest, 23,
         QStringLiteral("ProductLineName"), "", 1, 0, {}},
        {"dsp_amp_xover.fax", "speaker-component-name", "Speaker Component Name", QMetaType::QString, Lowest, 23,
         QStringLiteral("SpeakerName"), "", 1, 0, {}},
        {"dsp_amp_xover.fax", "preset-display-name", "Preset Display Name", QMetaType::QString, Lowest, 23,
         QStringLiteral("DisplayName"), "", 1, 0, {}},
        {"dsp_amp_xover.fax", "description", "Description Text", QMetaType::QString, Lowest, 280, QString(), "", 1, 0,
         {}},
        {"dsp_amp_xover.fax", "limiter-type", "Limiter Type", Enum, Lowest, Highest, 3, "", 1, 0, limiterTypes},
        {"dsp_amp_global.fax", "colour", "Colour", QMetaType::QColor, Lowest, Highest, QColor(), "", 1, 0, {}},
        {"dsp_amp_global.fax", "input-ref", "Input Reference", QMetaType::Int, 0, 255, 255, "", 1, 0, {}},
        {"dsp_amp_global.fax", "amp-ref", "Power Amplifier Reference", QMetaType::Int, 0, 255, 0, "", 1, 0, {}},
        {"dsp_amp_global.fax", "analog-gain", "Analog Gain", QMetaType::Double, -100, 40, 0, "dB", 10, 1200, {}},
    };
}

TEST(BuiltinDescriptionsKinds, LeafKindsHaveTheirProperties)
{
    for (const KindCase &c : kindCases()) {
        // A tag can occur for several families, "extgain" for example, so the trace needs the file
        // and the tag to identify the row.
        SCOPED_TRACE(std::string(c.file) + " " + c.tag);
        const Zan::TreeItemDescription *kind = family(c.file).itemDescriptionByXmlTag(QString::fromLatin1(c.tag));
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->name().toStdString(), c.name);
        EXPECT_EQ(kind->qType(), c.type);
        // The limits are compared exactly, without a tolerance. That works for fractions such as
        // 0.1 as long as the file's decimal text is converted to the same double as the literal in
        // the table.
        EXPECT_EQ(kind->min(), c.min);
        EXPECT_EQ(kind->max(), c.max);
        EXPECT_EQ(kind->unit().toStdString(), c.unit);
        EXPECT_EQ(kind->transformFactor(), c.factor);
        EXPECT_EQ(kind->transformOffset(), c.offset);
        // Joining both lists turns a mismatch into two readable lines that show the complete
        // lists, where a comparison of the lists would need its own printing.
        EXPECT_EQ(kind->valueList().join('|').toStdString(), c.values.join('|').toStdString());
        EXPECT_TRUE(kind->altValues().isEmpty());
        EXPECT_TRUE(kind->children().isEmpty());

        // The default comes back in a form that depends on the kind, so each type below has its
        // own comparison.
        const QVariant def = kind->defaultValue();
        switch (c.type) {
        case QMetaType::Int:
        case QMetaType::Double:
            // Both sides are converted to double, so the table may write a plain 1000 as the
            // default of a Double kind, and integer and floating-point kinds can share one branch.
            EXPECT_EQ(def.toDouble(), c.defaultValue.toDouble());
            break;
        case QMetaType::Bool:
            // The type is checked as well as the value, because QVariant converts readily: a
            // number or a text would also answer toBool(), and a default of the wrong type could
            // pass.
            EXPECT_EQ(def.userType(), QMetaType::Bool);
            EXPECT_EQ(def.toBool(), c.defaultValue.toBool());
            break;
        case QMetaType::QString:
            // Same reason as for the flags: toString() also succeeds on numbers, so the comparison
            // of the texts alone would not show that the default really is a text.
            EXPECT_EQ(def.userType(), QMetaType::QString);
            EXPECT_EQ(def.toString().toStdString(), c.defaultValue.toString().toStdString());
            break;
        case QMetaType::QColor:
            // The default colour is no colour at all. The table's QColor() documents this but is
            // not used in the comparison, so a row with a real default colour would need a
            // different check here.
            EXPECT_FALSE(def.value<QColor>().isValid());
            break;
        default: // enumeration: the position of the default text
            // Enumerations arrive here. For "window-type" the default 0 is the position of
            // "Tukey", not the text itself.
            EXPECT_EQ(def.toInt(), c.defaultValue.toInt());
        }
        // The default must pass the kind's own check in just the form in which defaultValue()
        // returns it, which for an enumeration is the position. A default outside the limits of
        // its kind fails here even if the table repeats it.
        EXPECT_TRUE(kind->isLegalValue(def)) << def.toString().toStdString();
    }
}

TEST(BuiltinDescriptionsKinds, FirCoefficientsAreFloatVectors)
{
    const Zan::TreeItemDescription *fir = family("dsp.fax").itemDescriptionByXmlTag(QStringLiteral("fir"));
    ASSERT_NE(fir, nullptr);
    EXPECT_EQ(fir->name(), "FIR Vector");
    // "FloatVector" is no built-in Qt type, so its id is looked up by name at run time and cannot
    // be written as a constant in the table of leaf kinds.
    EXPECT_EQ(fir->qType(), QMetaType::type("FloatVector"));
    // QMetaType::type() returns UnknownType for a name that is not registered. If the kind had the
    // same id for the same reason, the comparison above would pass, so this line rules that case
    // out.
    EXPECT_NE(fir->qType(), QMetaType::UnknownType);
}

// Binary values as the device images store them: value × factor + offset, list positions.
TEST(BuiltinDescriptionsKinds, BinaryTransforms)
{
    struct Case
    {
        const char *file;
        const char *tag;
        // A text for the enumerations and a number for the rest. The loop passes the two to
        // different conversion functions.
        QVariant value;
        int binary;
    };
    // Rows at the ends of a range show that the stored number starts where expected: gain -80
    // gives 0 and gain 20 gives 1000. The same tag may store differently per family: analog-gain
    // -100 in dsp.fax gives -100 × 10 + 1200 = 200, while -80 in dsp2.fax gives -80 × 10 + 800 =
    // 0. A factor can be negative too: pilot-threshold -10 × -1 gives 10.
    const Case cases[] = {
        {"dsp.fax", "gain", -80.0, 0},
        {"dsp.fax", "gain", 0.0, 800},
        {"dsp.fax", "gain", 20.0, 1000},
        {"dsp.fax", "frequency", 1000.0, 2000},
        {"dsp.fax", "quality", 0.7, 280},
        {"dsp.fax", "aes-gain", -120.0, 0},
        {"dsp.fax", "fallback-threshold", -100.0, 9000},
        {"dsp.fax", "impedance", 4.0, 400},
        {"dsp.fax", "maxv", 2.29, 229},
        {"dsp.fax", "target-delay", 5.0, 50},
        {"dsp.fax", "delay192", 192000, 192000},
        {"dsp.fax", "samplerate", 48000, 1},
        {"dsp.fax", "samplerate", 192000, 5},
        {"dsp.fax", "order", 16, 15},
        {"dsp.fax", "max-order", 10, 4},
        {"dsp.fax", "eqtype", QStringLiteral("Allpass 12"), 10},
        {"dsp.fax", "ir-windowing", QStringLiteral("Manual"), 2},
        {"dsp.fax", "op-mode", QStringLiteral("BTL12_34"), 3},
        {"dsp.fax", "analog-gain", -100.0, 200},
        {"dsp.fax", "extgain", 26.0, 260},
        {"dsp2.fax", "analog-gain", -80.0, 0},
        {"vyk.fax", "pilot-threshold", -10, 10},
        {"vyk.fax", "pilot-frequency", 19000.0, 38000},
        {"vyk.fax", "stereo-channel", QStringLiteral("Left + Right"), 2},
        {"dsp_amp_global.fax", "analog-gain", 40.0, 1600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.tag + " " + c.value.toString().toStdString());
        const Zan::TreeItemDescription *kind = family(c.file).itemDescriptionByXmlTag(QString::fromLatin1(c.tag));
        ASSERT_NE(kind, nullptr);
        // Enumerations are looked up by text. Integer kinds with a value list take the other path,
        // yet also end up as a position: samplerate 48000 is second in its list and gives 1, and
        // order 16 gives 15.
        const int binary = kind->isEnumeration() ? kind->binaryValueFromValueListString(c.value.toString())
                                                 : kind->binaryValueFromVariant(c.value);
        EXPECT_EQ(binary, c.binary);
    }
}

// ---------------------------------------------------------------------------------------------
// Empty presets: every family builds its default tree, and every default value is legal.

Zan::TIAddr address(const char *text)
{
    // The tables write addresses without the leading slash, which is added here, so
    // "device/output[5]" becomes "/device/output[5]". An empty text takes the other branch and
    // gives a default-constructed address, which the tables use for the root.
    return *text ? Zan::TIAddr::fromString(QLatin1Char('/') + QString::fromLatin1(text)) : Zan::TIAddr();
}

// The expected number of direct children with one tag under one parent. Children that are not
// listed are not checked.
struct ChildCount
{
    const char *parent; // "" for the root
    const char *tag;
    // Zero is a real expectation and not a placeholder: it says that an optional child is absent
    // from a new preset.
    int count;
};

// One value to read from a new preset. Values are compared as text, so a single column serves all
// types: a flag reads "true" or "false", and an enumeration reads as its position, such as "3" for
// the limiter type.
struct DefaultValue
{
    const char *address;
    const char *text; // the value's text form
};

struct EmptyPresetCase
{
    // All preset type ids that share this description. The complete set of checks runs once for
    // each of them, for example three times for 250, 251 and 360.
    std::vector<Zan::PresetTypeId> ids;
    const char *file;
    std::vector<ChildCount> counts;
    std::vector<DefaultValue> values;
};

// The counts follow from the minimum in the nesting table: "output 6-6" in dsp2.fax gives six
// outputs, "xhardwareinput 2-3" in vyk.fax gives two, and "stereo-link 0-7" in dsp.fax gives none.
// Whoever changes a minimum in a family file has to adjust both tables.
const std::vector<EmptyPresetCase> &emptyPresetCases()
{
    static const std::vector<EmptyPresetCase> cases = {
        {{6500}, "dsp.fax",
         {{"", "device", 1}, {"device", "input", 1}, {"device", "output", 1}, {"device", "hardwareoutput", 1},
          {"device", "powerlimiter", 1}, {"device", "stereo-link", 0}, {"device", "xover-lock", 0},
          {"device/input", "eq", 0}, {"device/output", "eq", 0}, {"device/output", "filter", 0},
          {"device/output", "active", 0}, {"device/output", "crossover-fir", 1},
          {"device/output", "band-peaklimiter", 2}, {"device/output", "band-rmslimiter", 2},
          {"device/output/band-peaklimiter[1]", "eq", 1}, {"device/output/crossover-fir", "frequency", 2},
          {"device/output/crossover-fir", "window-type", 2}, {"device/output/crossover-fir", "eq", 0}},
         {{"device/name", "NoName"}, {"device/samplerate", "48000"}, {"device/xover-type", "0"},
          {"device/output/extgain", "26"}, {"device/output/limiter-type", "3"}, {"device/output/iirs-configurable", "true"},
          {"device/output/crossover-fir/ir-windowing", "1"}, {"device/output/crossover-fir/taps", "512"},
          {"device/output/band-peaklimiter[1]/eq/eqtype", "4"}, {"device/output/band-peaklimiter[1]/eq/frequency", "1000"},
          {"device/hardwareoutput/output-map", "-1"}, {"device/powerlimiter/timeconstant", "15"}}},
        {{6401}, "dsp2.fax",
         {{"device", "input", 1}, {"device", "output", 6}, {"device", "xover-lock", 0}, {"device/output[5]", "filter", 0},
          {"device/output[5]", "band-rmslimiter", 2}},
         {{"device/analog-gain", "0"}, {"device/output[5]/extgain", "0"}, {"device/output[5]/limiter-type", "3"}}},
        {{2000}, "dsp1.fax",
         {{"device", "input", 1}, {"device", "output", 1}, {"device", "output-map", 4}, {"device", "xover-lock", 0},
          {"device/output", "peaklimiter", 1}, {"device/output", "rmslimiter", 1}, {"device/output", "crossover-fir", 1}},
         {{"device/xover-type", "1"}, {"device/output-map[3]", "-1"}, {"device/output/extgain", "0"},
          {"device/output/peaklimiter/powerthreshold", "1000"}, {"device/output/rmslimiter/timeconstant", "15"}}},
        {{6501}, "dsp_user.fax",
         {{"device", "input", 1}, {"device", "output", 1}, {"device", "stereo-link", 0}, {"device", "base", 1},
          {"device/output", "peaklimiter", 0}, {"device/output", "impedance", 0}, {"device/output", "extgain", 0}},
         {{"device/base/name", "NoName"}, {"device/base/preset-idx", "0"}, {"device/output/active", "false"}}},
        {{6502, 6504}, "virtual_matrix.fax",
         {{"device", "input", 1}, {"device", "output", 1}, {"device/input", "eq", 0}, {"device/output", "eq", 0}},
         {{"device/name", "NoName"}}},
        {{250, 251, 360}, "vyk.fax",
         {{"device", "output", 1}, {"device", "input", 1}, {"device", "xhardwareinput", 2}, {"device", "powerlimiter", 1},
          {"device/input", "eq", 8}, {"device/input", "fir", 1}, {"device/output", "eq", 8},
          {"device/output", "band-rmslimiter", 2}, {"device/output/band-rmslimiter[1]", "eq", 1}},
         {{"device/input/pilot-threshold", "-10"}, {"device/input/pilot-frequency", "19000"},
          {"device/xhardwareinput[1]/stereo-channel", "0"}, {"device/xhardwareinput[1]/vyk-inputtype", "0"},
          {"device/output/name", "NoName"}, {"device/output/extgain", "0"}, {"device/beam-blob", ""}}},
        {{252}, "tqro.fax",
         {{"device", "output", 1}, {"device", "hardwareoutput", 0}, {"device", "component-spec-mini", 1},
          {"device/component-spec-mini", "model-id", 1}, {"device/input", "eq", 8}, {"device/output", "eq", 0},
          {"device/output", "band-peaklimiter", 2}, {"device/output/band-peaklimiter", "eq", 0}},
         {{"device/component-spec-mini/vendor-id", "255"}, {"device/component-spec-mini/model-id", "65535"},
          {"device/component-spec-mini/component-idx", "-1"}, {"device/output/extgain", "26"},
          {"device/filterset-id", ""}}},
        {{4000}, "dsp_amp_xover.fax",
         {{"device", "speaker-meta", 1}, {"device", "input", 1}, {"device", "output", 1}, {"device", "xover-lock", 0},
          {"device/speaker-meta", "nominal-band", 2}, {"device/output", "speaker-channel-meta", 1},
          {"device/output", "eq", 0}, {"device/output/band-peaklimiter", "eq", 0},
          {"device/output/band-peaklimiter", "hold-time", 1}},
         {{"device/speaker-meta/product-line-name", "ProductLineName"}, {"device/speaker-meta/nominal-band[1]", "1000"},
          {"device/speaker-meta/description", ""}, {"device/output/speaker-channel-meta/speaker-channel-category", "8"},
          {"device/output/limiter-type", "3"}}},
        {{4001, 4003}, "dsp_amp_global.fax",
         {{"device", "input", 0}, {"device", "output", 0}, {"device", "amp", 0}},
         {{"device/name", "NoName"}, {"device/analog-gain", "0"}, {"device/samplerate", "48000"}}},
    };
    return cases;
}

TEST(BuiltinDescriptionsEmptyPresets, EveryFamilyBuildsItsDefaultTree)
{
    for (const EmptyPresetCase &c : emptyPresetCases()) {
        for (const Zan::PresetTypeId id : c.ids) {
            SCOPED_TRACE(std::string(c.file) + " " + std::to_string(id));
            // The preset belongs to this pass of the loop and is destroyed at its end, also when
            // the ASSERT below leaves the test early.
            const std::unique_ptr<Zan::DPreset> preset(testRepository().createEmptyPreset(id));
            ASSERT_NE(preset, nullptr);
            EXPECT_EQ(preset->presetTypeId(), id);
            // Compares addresses: the preset must refer to the repository's description itself,
            // not to an equal one. This also ties the type id to the right file.
            EXPECT_EQ(preset->presetDescription(), &family(c.file));
            EXPECT_EQ(preset->rootItem()->xmlTag(), "configuration");
            // Counts are checked before values are read. If an item is missing, its wrong count is
            // reported first and explains the value failures that follow from it.
            for (const ChildCount &count : c.counts)
                EXPECT_EQ(preset->nChildren(address(count.parent), QString::fromLatin1(count.tag)), count.count)
                    << count.parent << " " << count.tag;
            for (const DefaultValue &value : c.values)
                EXPECT_EQ(preset->readValue(address(value.address)).toString().toStdString(), value.text)
                    << value.address;
            // Looked at last, when the tree has been built, counted and read without any error
            // being expected from those steps.
            EXPECT_TRUE(preset->errorReports().isEmpty());
        }
    }
}

// Keeps the table of empty presets in step with the list of family files. A new family without an
// entry fails here, and so does a file that is entered twice, since the lists are compared with
// their repetitions.
TEST(BuiltinDescriptionsEmptyPresets, EveryFamilyHasACase)
{
    QStringList covered;
    for (const EmptyPresetCase &c : emptyPresetCases())
        covered << QString::fromLatin1(c.file);
    // The table and the repository list the files in different orders, and order is of no interest
    // here, so both lists are sorted before they are compared.
    covered.sort();
    QStringList all = TestRepository::familyFileNames();
    all.sort();
    EXPECT_EQ(covered.join(QLatin1Char(' ')).toStdString(), all.join(QLatin1Char(' ')).toStdString());
}

// ---------------------------------------------------------------------------------------------
// The test repository binds preset type ids as the program does.

TEST(BuiltinDescriptionsRepository, BindsPresetTypeIdsToDescriptions)
{
    const TestRepository &repo = testRepository();
    for (const EmptyPresetCase &c : emptyPresetCases())
        for (const Zan::PresetTypeId id : c.ids) {
            // Each id must lead to the same object that the lookup by file name returns, so both
            // ways into the repository agree.
            EXPECT_EQ(repo.configByPresetTypeId(id), &family(c.file)) << id;
            // The test repository supplies no binary mapper for these ids, so tests that use it
            // have to expect a null pointer here.
            EXPECT_EQ(repo.buildBinaryMapperForPresetTypeId(id), nullptr) << id;
        }
    EXPECT_EQ(repo.configByPresetTypeId(6501)->name(), "jov-user");
    // Compared by address, because both descriptions are named "jov" and a comparison of the names
    // would not tell them apart.
    EXPECT_NE(repo.configByPresetTypeId(6500), repo.configByPresetTypeId(6401));
    // Ids without a description must give null and not the nearest match. Most of them sit right
    // beside bound ids: 249 and 253 enclose 250 to 252, and 4002 and 6503 lie in the gaps between
    // 4001 and 4003 and between 6502 and 6504, so a lookup by range would fail.
    for (const Zan::PresetTypeId id : {-3, -1, 0, 249, 253, 1000, 4002, 6400, 6503, 6505})
        EXPECT_EQ(repo.configByPresetTypeId(id), nullptr) << id;
    // The base is no family: no preset can be made from it, and the repository does not hand it
    // out under its file name.
    EXPECT_EQ(repo.descriptionOfFile(QStringLiteral("system_base.fax")), nullptr);
}

TEST(BuiltinDescriptionsRepository, TrivialPreprocessorForEveryDeviceType)
{
    const TestRepository &repo = testRepository();
    // Serves as the reference for the comparison below. It must not be null, or a repository that
    // returned null for every type would pass the loop.
    const Zan::AbstractPresetPreprocessor *first = repo.presetPreprocessor(Zan::DeviceTypeId(0));
    ASSERT_NE(first, nullptr);
    // The same object is expected for each of these device types, up to 65535, so the answer does
    // not depend on the type.
    for (const Zan::DeviceTypeId type : {64_dti, 176_dti, 257_dti, 273_dti, 1025_dti, 65535_dti})
        EXPECT_EQ(repo.presetPreprocessor(type), first) << type;
}

} // namespace

// The auto-EQ doors check a band against Zan::autoEqRange so that the preset tree never meets a value it
// cannot store: the ranges must be those of the EQ items of every family that holds EQ bands.
TEST(BuiltinDescriptionsAutoEq, TheAutoEqBandRangesAreThoseOfTheEqItems)
{
    // Pairs each tag of an EQ item with the auto-EQ value that must have the same range. A further
    // band value to be checked needs just another row here.
    const struct
    {
        const char *tag;
        Zan::AutoEqValue value;
    } items[] = {{"frequency", Zan::AutoEqValue::BandFreq},
                 {"gain", Zan::AutoEqValue::BandGain},
                 {"quality", Zan::AutoEqValue::BandQuality}};
    for (const char *file : {"virtual_matrix.fax", "dsp.fax"}) {
        for (const auto &item : items) {
            SCOPED_TRACE(std::string(file) + " " + item.tag);
            const Zan::TreeItemDescription *kind = family(file).itemDescriptionByXmlTag(QString::fromLatin1(item.tag));
            ASSERT_NE(kind, nullptr);
            // Both limits must be identical, not merely compatible. If the EQ item were narrower,
            // a band could pass the auto-EQ check and still be refused by the preset tree; if it
            // were wider, usable values would be turned away.
            EXPECT_EQ(kind->min(), Zan::autoEqRange(item.value).min);
            EXPECT_EQ(kind->max(), Zan::autoEqRange(item.value).max);
        }
        const Zan::TreeItemDescription *type = family(file).itemDescriptionByXmlTag(QStringLiteral("eqtype"));
        ASSERT_NE(type, nullptr);
        // The EQ types are numbered from FirstEqType to LastEqType with both ends included, hence
        // the + 1. With the eleven texts from "Low Pass 6" to "Allpass 12" the two constants must
        // lie ten apart. A type added on one side alone fails here.
        EXPECT_EQ(type->valueList().size(), Zan::LastEqType - Zan::FirstEqType + 1);
    }
}
