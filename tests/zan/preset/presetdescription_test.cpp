/*
 * Checks how a PresetDescription is built, queried and used to guard changes to a DPreset. The
 * first tests work on a small grammar assembled by hand in systemBase(), so their expected counts
 * can be read off that function; the later ones take a fuller grammar from TestFamily and pair it
 * with a preset created from it. In those, the description decides whether a value or child count
 * is legal, and the preset is then read back to see what changed. Errors raised while building are
 * compared as whole strings through messageOf(), so a changed wording fails here.
 */
#include "dpresettestsupport.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QMetaType>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Zan;

namespace {

// Only PresetDescriptionError is turned into text; any other exception escapes and fails the
// calling test. An action that throws nothing yields a marker string, so a missing error shows up
// as an ordinary mismatch in EXPECT_EQ.
QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const PresetDescriptionError &error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("<no error>");
}

// The grammar of the hasAddress examples: configuration -> device (1, 1) -> input (1, 4).
std::unique_ptr<PresetDescription> systemBase()
{
    auto description = std::make_unique<PresetDescription>();
    // The name goes into every error text checked below ("... in system-base: ..."), so it is part
    // of the expected results.
    description->setName(QStringLiteral("system-base"));
    description->setRootXmlTag(QStringLiteral("configuration"));
    for (const char *tag : {"configuration", "device", "input"})
        description->createTreeItemDescription(QString::fromLatin1(tag), QString::fromLatin1(tag), QMetaType::Void);
    // Described but deliberately left without a parent: the tests need a kind that exists and
    // still has no place in the tree.
    description->createTreeItemDescription(QStringLiteral("Delay"), QStringLiteral("delay"), QMetaType::Double);
    // Arguments are parent tag, child tag, minimum and maximum count.
    description->connectTreeItemProperties(QStringLiteral("configuration"), QStringLiteral("device"), 1, 1);
    description->connectTreeItemProperties(QStringLiteral("device"), QStringLiteral("input"), 1, 4);
    return description;
}

} // namespace

TEST(PresetDescriptionTest, HasAddressFollowsMaximumCounts)
{
    const auto description = systemBase();
    // A maximum count is an exclusive bound for the index: with at most 4 inputs, input[3] fits
    // and input[4] does not. The tag path must also follow the connections from the root, which is
    // why /input[0] is refused although input is a known kind.
    const struct
    {
        const char *address;
        bool fits;
    } cases[] = {
        {"/device[0]", true},
        {"/device[0]/input[3]", true},
        {"/device[1]", false},
        {"/device[0]/input[4]", false},
        {"/device[0]/output[0]", false},
        {"/input[0]", false},
        {"/device[0]/input[0]/delay[0]", false}, // described, but not connected under input
    };
    // The empty address stands for the root item, so it fits as soon as the description has a root
    // tag.
    EXPECT_TRUE(description->hasAddress(TIAddr()));
    for (const auto &c : cases)
        EXPECT_EQ(description->hasAddress(TIAddr::fromString(QString::fromLatin1(c.address))), c.fits) << c.address;
    // An index of -1 passes the count check, but the tag itself must still be connected: input is
    // a child of device, output is not.
    EXPECT_TRUE(description->hasAddress(TIAddr{DeviceTag, InputTag, -1}));
    EXPECT_FALSE(description->hasAddress(TIAddr{DeviceTag, OutputTag, -1}));
}

TEST(PresetDescriptionTest, BuildingErrorsNameTheDescription)
{
    auto description = systemBase();
    // The message quotes the xml tag, not the name "Delay", because the tag is what has to be
    // unique.
    EXPECT_EQ(messageOf([&] {
                  description->createTreeItemDescription(QStringLiteral("Delay"), QStringLiteral("delay"),
                                                         QMetaType::Double);
              }),
              QStringLiteral("PresetDescriptionError in system-base: Duplicate definition of delay"));
    EXPECT_EQ(messageOf([&] {
                  description->connectTreeItemProperties(QStringLiteral("input"), QStringLiteral("input"), 1, 1);
              }),
              QStringLiteral("PresetDescriptionError in system-base: Can't connect input to itself"));
    // An unknown child and an unknown parent give the same wording; only the tags in it tell which
    // of the two is missing.
    EXPECT_EQ(messageOf([&] {
                  description->connectTreeItemProperties(QStringLiteral("device"), QStringLiteral("foo"), 1, 1);
              }),
              QStringLiteral("PresetDescriptionError in system-base: Can't add <child> foo to <parent> device."));
    EXPECT_EQ(messageOf([&] {
                  description->connectTreeItemProperties(QStringLiteral("foo"), QStringLiteral("device"), 1, 1);
              }),
              QStringLiteral("PresetDescriptionError in system-base: Can't add <child> device to <parent> foo."));
    // Nothing was connected by the failed calls.
    EXPECT_EQ(description->itemDescriptionByXmlTag(QStringLiteral("device"))->children().size(), 1);
    // Input was the subject of the attempt to connect a kind to itself, so an empty child list
    // shows that this call left no trace either.
    EXPECT_EQ(description->itemDescriptionByXmlTag(QStringLiteral("input"))->children().size(), 0);
}

TEST(PresetDescriptionTest, InheritFromSharesTheBaseKinds)
{
    auto base = systemBase();
    base->setHasRoutingMatrix(false);
    PresetDescription family;
    family.setName(QStringLiteral("jov"));
    family.inheritFrom(base.get());
    EXPECT_EQ(family.name(), QStringLiteral("jov"));
    EXPECT_EQ(family.rootXmlTag(), QStringLiteral("configuration"));
    EXPECT_FALSE(family.hasRoutingMatrix());
    // Pointer equality: the family refers to the very same kind objects instead of copies. The
    // root tag and the matrix flag are taken over as well, while the family keeps its own name.
    EXPECT_EQ(family.itemDescriptionByXmlTag(QStringLiteral("input")),
              base->itemDescriptionByXmlTag(QStringLiteral("input")));

    // A connection added in the family is seen through the base: the objects are shared.
    family.connectTreeItemProperties(QStringLiteral("input"), QStringLiteral("delay"), 0, 1);
    EXPECT_EQ(base->nMaxChildren(QStringLiteral("input"), QStringLiteral("delay")), 1);
    // The kinds outlive the base.
    base.reset();
    // The family needs the base only during inheritFrom; afterwards the shared kinds and their
    // connections stay usable on their own.
    EXPECT_EQ(family.nMaxChildren(QStringLiteral("device"), QStringLiteral("input")), 4);

    // The temporary base lives until the end of the full expression, so the raw pointer is valid
    // for the whole call. The call is refused because the family already holds kinds, here
    // inherited ones.
    EXPECT_EQ(messageOf([&] { family.inheritFrom(systemBase().get()); }),
              QStringLiteral("PresetDescriptionError in jov: inheritFrom can't be called after descriptions are "
                             "assigned"));
    // Inherited kinds count as taken too. The name "In" is new, but the tag "input" decides, and
    // the error names the description on which the call was made.
    EXPECT_EQ(messageOf([&] {
                  family.createTreeItemDescription(QStringLiteral("In"), QStringLiteral("input"), QMetaType::Void);
              }),
              QStringLiteral("PresetDescriptionError in jov: Duplicate definition of input"));
}

TEST(PresetDescriptionTest, LookupsOfMissingKindsGiveEmptyAnswers)
{
    const auto description = systemBase();
    EXPECT_EQ(description->nMaxChildren(QStringLiteral("nothing"), QStringLiteral("input")), 0);
    // Both kinds exist here; the answer is 0 because they are not connected.
    EXPECT_EQ(description->nMaxChildren(QStringLiteral("device"), QStringLiteral("delay")), 0);
    // The connection comes back as a value even when nothing matches, so callers have to test its
    // child for null before using it.
    EXPECT_EQ(description->itemConnection(QStringLiteral("nothing"), QStringLiteral("input")).child, nullptr);
    EXPECT_EQ(description->itemDescriptionByXmlTag(QStringLiteral("nothing")), nullptr);
    // Without limits of its own a kind spans all finite doubles. The lower end is lowest(), since
    // min() would be the smallest positive normal double.
    const auto range = description->hardRangeForTag(QStringLiteral("delay"));
    EXPECT_EQ(range.first, std::numeric_limits<double>::lowest());
    EXPECT_EQ(range.second, std::numeric_limits<double>::max());
    EXPECT_TRUE(description->affectedRanges(TIAddr{DeviceTag, InputTag}).isEmpty());

    PresetDescription withoutRoot;
    // With no root tag set, not even the empty address fits.
    EXPECT_FALSE(withoutRoot.hasAddress(TIAddr()));
}

TEST(PresetDescriptionTest, WriteValueChecksLegality)
{
    const auto description = TestFamily::makeDescription();
    DPreset preset(description.get());
    const TIAddr gain{DeviceTag, InputTag, 0, GainTag};

    // Gain ends at 20, so 25 is refused, and the read that follows shows that the old value is
    // still in place.
    EXPECT_THROW(description->writeValue(&preset, gain, 25.0), IllegalItemData);
    EXPECT_EQ(preset.readValue(gain).toDouble(), 0.0);
    // The result tells whether the value changed: the first write of -6 does, the second finds the
    // same value and returns false.
    EXPECT_TRUE(description->writeValue(&preset, gain, -6.0));
    EXPECT_FALSE(description->writeValue(&preset, gain, -6.0));
    EXPECT_EQ(preset.readValue(gain).toDouble(), -6.0);
    // The preset has no input with index 3, so the error concerns the missing item and not the
    // value, which would be legal.
    EXPECT_THROW(description->writeValue(&preset, TIAddr{DeviceTag, InputTag, 3, GainTag}, 1.0), ChildNotFoundError);

    // The refusal names the item and what it allows, in words a user reads in a box.
    const TIAddr name{DeviceTag, NameTag};
    // One case for each way to refuse a value: wrong type, out of range, too long, not in the
    // value list, and an enumeration number without a choice. Enumerations are written by number,
    // and with three choices the legal ones are 0 to 2. An overlong text is quoted only in part,
    // yet its full length of 30 is reported.
    const struct
    {
        TIAddr address;
        QVariant value;
        const char *message;
    } refusals[] = {
        {gain, QStringLiteral("loud"), "\"Gain\" takes a number, not \"loud\"."},
        {gain, 999.0, "\"Gain\" must lie between -80 and 20; 999 is outside that range."},
        {name, QString(30, QLatin1Char('x')),
         "\"Name\" may hold at most 22 characters; \"xxxxxxxxxxxxxxxxxxxx\u2026\" has 30."},
        {TIAddr{DeviceTag, SampleRateTag}, QStringLiteral("12345"),
         "\"Samplerate\" cannot be \"12345\"; it takes \"44100\" or \"48000\"."},
        {TIAddr{DeviceTag, InputTag, 0, EqTypeTag}, 5,
         "\"EQ type\" has no choice number 5; it takes \"Low Pass\", \"High Pass\" or \"Bell\"."},
    };
    for (const auto &c : refusals) {
        try {
            description->writeValue(&preset, c.address, c.value);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const IllegalItemData &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(PresetDescriptionTest, ResizeAdaptsTheMatrixOnlyForDeviceInputsAndOutputs)
{
    // Without a routing matrix the tree still grows to 3 outputs while the matrix stays at 0, so
    // the flag affects only the second step.
    const struct
    {
        bool hasRoutingMatrix;
        const char *tag;
        int expectedOutputs;
    } cases[] = {
        {true, "output", 3},
        {false, "output", 0},
    };
    for (const auto &c : cases) {
        const auto description = TestFamily::makeDescription(c.hasRoutingMatrix);
        // The preset works with a raw pointer to the description. Declaring it second means it is
        // destroyed first.
        DPreset preset(description.get());
        description->resizeChildArray(&preset, TIAddr{DeviceTag}, QString::fromLatin1(c.tag), 3);
        EXPECT_EQ(preset.nChildren(TIAddr{DeviceTag}, OutputTag), 3);
        EXPECT_EQ(preset.routingMatrix()->outputCount(), c.expectedOutputs) << c.hasRoutingMatrix;
    }

    const auto description = TestFamily::makeDescription(true);
    DPreset preset(description.get());
    description->resizeChildArray(&preset, TIAddr{DeviceTag}, QStringLiteral("input"), 2);
    EXPECT_EQ(preset.routingMatrix()->inputCount(), 2);
    // Another address: the tree changes, the matrix does not follow.
    description->resizeChildArray(&preset, TIAddr{DeviceTag}, QStringLiteral("output"), 1);
    // Zeroing the matrix makes an unwanted resize visible: had the next call touched it, the input
    // count would no longer be 0.
    preset.routingMatrix()->setDimensions(0, 0);
    description->resizeChildArray(&preset, TIAddr{DeviceTag, OutputTag}, QStringLiteral("gain"), 1);
    EXPECT_EQ(preset.routingMatrix()->inputCount(), 0);
    EXPECT_THROW(description->resizeChildArray(&preset, TIAddr{DeviceTag}, QStringLiteral("input"), 5),
                 IllegalChildArraySizeError);
}

TEST(PresetDescriptionTest, ErrorReportsListIllegalItemsInPreOrder)
{
    const auto description = TestFamily::makeDescription();
    DPreset preset(description.get());
    // A second input is needed so that the gain at index 1 exists.
    preset.setNChildren(TIAddr{DeviceTag}, InputTag, 2);
    EXPECT_TRUE(preset.errorReports().isEmpty());

    // setData does not check ranges, so the items can be made illegal.
    preset.itemForAddress(TIAddr{DeviceTag, InputTag, 1, GainTag})->setData(30.0);
    // One character over the limit of 22. The gain was spoilt first and the name second, yet the
    // name is expected first in the reports: the order follows the tree, not the sequence of
    // changes.
    preset.itemForAddress(TIAddr{DeviceTag, NameTag})->setData(QString(23, QLatin1Char('x')));
    const QList<PresetErrorReport> reports = preset.errorReports();
    // ASSERT stops here on a wrong size, because at() below must not be called with an index
    // outside the list.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.at(0).kind, PresetErrorReport::IllegalValue);
    EXPECT_EQ(reports.at(0).addresses, QList<TIAddr>{TIAddr({DeviceTag, NameTag})});
    EXPECT_EQ(reports.at(1).addresses, QList<TIAddr>{TIAddr({DeviceTag, InputTag, 1, GainTag})});
}

TEST(PresetDescriptionTest, RecommendedRangeIsTheHardRange)
{
    const auto description = TestFamily::makeDescription();
    DPreset preset(description.get());
    const auto range = preset.recommendedRange(TIAddr{DeviceTag, OutputTag, 5, FrequencyTag});
    EXPECT_EQ(range.first, 20.0);
    EXPECT_EQ(range.second, 20000.0);
}

TEST(PresetDescriptionTest, DefaultNameRule)
{
    // The anchors force the pattern to cover the whole name. Without them a match on a part could
    // be enough, such as the first 22 characters of a name with 23.
    const QRegularExpression whole(
        QRegularExpression::anchoredPattern(PresetDescription::DefaultPresetNameRegExp.pattern()));
    // Taken together, the cases allow 1 to 22 characters, spaces inside but not at either end, and
    // accented Latin-1 letters, while U+0100, the first character past Latin-1, is refused.
    const struct
    {
        QString name;
        bool valid;
    } cases[] = {
        {QStringLiteral("A"), true},
        {QStringLiteral("Main L/R"), true},
        {QString(22, QLatin1Char('n')), true},
        {QString::fromUtf8("Über Bass é"), true},
        {QString(), false},
        {QStringLiteral(" Main"), false},
        {QStringLiteral("Main "), false},
        {QString(23, QLatin1Char('n')), false},
        {QString::fromUtf8("a\u00a0b"), false}, // no-break space is not in the rule
        {QString::fromUtf8("a\u0100"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(whole.match(c.name).hasMatch(), c.valid) << c.name.toStdString();
}
