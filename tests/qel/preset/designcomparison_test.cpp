/*
 * Checks how two presets are compared, how changes are copied from one to the other, and how
 * presets and channels are named for display. Presets start empty, get their channels from a
 * shared preparation and then at most one further change function, so that a pair differs only in
 * what the case names. Comparison distinguishes identical presets from merely compatible ones, and
 * what counts depends on the preset type. The last test puts a user preset over a base preset held
 * by its context and follows the mark for changed values.
 */
#include "qel/preset/designcomparison.h"

#include "qel/preset/developerpresets.h"
#include "qel/preset/pup.h"
#include "qel/preset/userpresetcontext.h"
#include "support/globalpresets.h"
#include "support/logcapture.h"
#include "support/testrepository.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Qel::Kep::audioDescription;
using Qel::Kep::copyRelevantChanges;
using Qel::Kep::fullChannelName;
using Qel::Kep::isCompatibleWithRespectToKep;
using Qel::Kep::isIdenticalWithRespectToKep;
using Zan::DPreset;
using Zan::TIAddr;

using Change = std::function<void(DPreset *)>;

// The item must already exist, so channels and bands have to be created with resize before their
// values are set. A failed assertion leaves only this helper; the calling test goes on and is
// reported as failed.
void set(DPreset *preset, const TIAddr &address, const QVariant &value)
{
    ASSERT_TRUE(preset->itemForAddress(address)->setData(value)) << qPrintable(address.toString());
}

void resize(DPreset *preset, const TIAddr &parent, const char *tag, int n)
{
    preset->setNChildren(parent, QString::fromLatin1(tag), n);
}

// Address and value are captured by copy, because the function runs later, when the temporaries it
// was made from are gone.
Change setter(TIAddr address, QVariant value)
{
    return [address, value](DPreset *p) { set(p, address, value); };
}

// Only the pointer to the tag is kept, so the tag must outlive the function; the string literals
// passed here do.
Change resizer(TIAddr parent, const char *tag, int n)
{
    return [parent, tag, n](DPreset *p) { resize(p, parent, tag, n); };
}

// A preset of the type, made by the common preparation, then changed.
std::unique_ptr<DPreset> made(Zan::PresetTypeId type, const Change &prepare, const Change &change = {})
{
    auto preset = emptyPreset(type);
    // Calling an empty std::function throws, and the tables use {} for no change, so both steps
    // are tested before the call.
    if (prepare)
        prepare(preset.get());
    if (change)
        change(preset.get());
    return preset;
}

// The input and three outputs, each output with its fixed set of EQ bands.
void beamOutputs(DPreset *p)
{
    // No EQ bands are created here, since type 251 brings them with each output; the case that
    // sets the gain of band 0 on output 0 depends on that.
    resize(p, TIAddr{Zan::DeviceTag}, "input", 1);
    resize(p, TIAddr{Zan::DeviceTag}, "output", 3);
}

// Three outputs with one EQ band each (this family's outputs have none to begin with).
void beamOutputsWithEq(DPreset *p)
{
    resize(p, TIAddr{Zan::DeviceTag}, "output", 3);
    // Without this step the type 252 case for the output EQ would have no band 0 to set.
    for (int k = 0; k < 3; ++k)
        resize(p, TIAddr{Zan::DeviceTag, Zan::OutputTag, k}, "eq", 1);
}

// Two channels.
void globalChannels(DPreset *p)
{
    resize(p, TIAddr{Zan::DeviceTag}, "input", 2);
}

// Two inputs and two outputs, one EQ band on input 0.
void userChannels(DPreset *p)
{
    resize(p, TIAddr{Zan::DeviceTag}, "input", 2);
    resize(p, TIAddr{Zan::DeviceTag}, "output", 2);
    // The band is needed by the case that sets the gain of EQ 0 on input 0, and it gives the band
    // count case a number to differ from, 1 against 2.
    resize(p, TIAddr{Zan::DeviceTag, Zan::InputTag, 0}, "eq", 1);
}

// One comparison: two presets of the type with the same preparation, of which the second is also
// changed. Identical is the stricter answer, so every row that expects it expects compatible too.
struct Case
{
    const char *what;
    Zan::PresetTypeId type;
    Change prepare;
    Change change; // applied to the second preset only
    bool identical;
    bool compatible;
};

TEST(DesignComparison, IdentityAndCompatibilityByPresetType)
{
    const TIAddr device{Zan::DeviceTag};
    const TIAddr out0eq{Zan::DeviceTag, Zan::OutputTag, 0, Zan::EqTag, 0, Zan::GainTag};
    // The device name is ignored for types 251 and 6501 but counts for type 4001. Compatibility is
    // lost only in the beam rows that change an output EQ or the number of outputs; for the user
    // type even a different number of input EQ bands leaves the presets compatible.
    const Case cases[] = {
        {"beam: same", 251, beamOutputs, {}, true, true},
        {"beam: name only", 251, beamOutputs, setter(TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Other")), true, true},
        {"beam: record", 251, beamOutputs, setter(TIAddr{Zan::DeviceTag, Zan::BeamBlobTag}, QStringLiteral("AAAA")), false, true},
        {"beam: algorithm", 251, beamOutputs, setter(TIAddr{Zan::DeviceTag, Zan::AlgorithmIdTag}, 2), false, true},
        {"beam: output delay", 251, beamOutputs, setter(TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::DelayTag}, 0.5), false, true},
        {"beam: output EQ", 251, beamOutputs, setter(out0eq, 3.0), false, false},
        {"beam: input gain", 251, beamOutputs, setter(TIAddr{Zan::DeviceTag, Zan::InputTag, Zan::GainTag}, -6.0), false, true},
        {"beam: four outputs", 251, beamOutputs, resizer(device, "output", 4), false, false},
        {"beam 252: filter set", 252, beamOutputsWithEq, setter(TIAddr{Zan::DeviceTag, Zan::FiltersetIdTag}, QStringLiteral("fs")), false, true},
        {"beam 252: output EQ", 252, beamOutputsWithEq, setter(out0eq, -2.0), false, false},
        {"global: same", 4001, globalChannels, {}, true, true},
        {"global: channel name", 4001, globalChannels, setter(TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::NameTag}, QStringLiteral("x")), false, true},
        {"global: device name", 4001, globalChannels, setter(TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("x")), false, true},
        {"user: same", 6501, userChannels, {}, true, true},
        {"user: name only", 6501, userChannels, setter(TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Other")), true, true},
        {"user: base preset", 6501, userChannels, setter(TIAddr{Zan::DeviceTag, Zan::BaseTag, Zan::PresetIdxTag}, 3), false, true},
        {"user: output gain", 6501, userChannels, setter(TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::GainTag}, -3.0), false, true},
        {"user: input mute", 6501, userChannels, setter(TIAddr{Zan::DeviceTag, Zan::InputTag, 1, Zan::MuteTag}, true), false, true},
        {"user: input EQ count", 6501, userChannels, resizer(TIAddr{Zan::DeviceTag, Zan::InputTag, 0}, "eq", 2), false, true},
        {"user: input EQ gain", 6501, userChannels, setter(TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::EqTag, 0, Zan::GainTag}, 4.0), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = made(c.type, c.prepare);
        const auto b = made(c.type, c.prepare, c.change);
        EXPECT_EQ(isIdenticalWithRespectToKep(a.get(), b.get()), c.identical);
        // Both questions are asked in both orders, because the answer must not depend on which of
        // the two presets carries the change.
        EXPECT_EQ(isIdenticalWithRespectToKep(b.get(), a.get()), c.identical);
        EXPECT_EQ(isCompatibleWithRespectToKep(a.get(), b.get()), c.compatible);
        EXPECT_EQ(isCompatibleWithRespectToKep(b.get(), a.get()), c.compatible);
    }
}

// Types 251 and 252 are both beam presets and still do not match. Two null pointers do not match
// each other either, so a caller cannot take a positive answer for two absent presets.
TEST(DesignComparison, DifferentTypesOrMissingPresetsNeverMatch)
{
    const auto user = emptyPreset(6501);
    const auto global = emptyPreset(4001);
    const auto beam = emptyPreset(251);
    const auto beam2 = emptyPreset(252);
    const std::pair<const DPreset *, const DPreset *> pairs[] = {
        {user.get(), global.get()}, {beam.get(), beam2.get()}, {user.get(), nullptr}, {nullptr, user.get()},
        {nullptr, nullptr}};
    for (const auto &[a, b] : pairs) {
        EXPECT_FALSE(isIdenticalWithRespectToKep(a, b));
        EXPECT_FALSE(isCompatibleWithRespectToKep(a, b));
    }
}

double gainAt(const DPreset *p, const TIAddr &a)
{
    return p->readValue(a).toDouble();
}

TEST(DesignComparison, CopyTakesOverEqBandsAndLevelsOnly)
{
    const TIAddr in0{Zan::DeviceTag, Zan::InputTag, 0};
    // The source differs in things that are to be copied, namely band count, band gain, output
    // gain and mute, and in two that are not, the base preset index and the name. The lambda may
    // capture by reference because made runs it before returning.
    auto src = made(6501, userChannels, [&](DPreset *p) {
        resize(p, in0, "eq", 2);
        set(p, TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::EqTag, 1, Zan::GainTag}, 5.0);
        set(p, TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::GainTag}, -4.0);
        set(p, TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::MuteTag}, true);
        set(p, TIAddr{Zan::DeviceTag, Zan::BaseTag, Zan::PresetIdxTag}, 7);
        set(p, TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Source"));
    });
    // Starting with five bands against the source's two makes the copy remove bands, not just add
    // or overwrite them.
    auto dst = made(6501, userChannels, [&](DPreset *p) { resize(p, in0, "eq", 5); });
    // Read before the copy, since afterwards the destination's own index could no longer be told
    // from a copied one.
    const QVariant dstBase = dst->readValue(TIAddr{Zan::DeviceTag, Zan::BaseTag, Zan::PresetIdxTag});

    // The spies are attached after the preset is built, so the signals of its preparation are not
    // counted.
    QSignalSpy about(dst.get(), &DPreset::presetAboutToChange);
    QSignalSpy changed(dst.get(), &DPreset::presetChanged);
    EXPECT_TRUE(copyRelevantChanges(src.get(), dst.get()));
    // Several values and the band count change, yet listeners get one announcement and one
    // notification for the whole copy.
    EXPECT_EQ(about.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(dst->nChildren(in0, Zan::EqTag), 2);
    EXPECT_EQ(gainAt(dst.get(), TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::EqTag, 1, Zan::GainTag}), 5.0);
    EXPECT_EQ(gainAt(dst.get(), TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::GainTag}), -4.0);
    EXPECT_TRUE(dst->readValue(TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::MuteTag}).toBool());
    // The base preset and the name stay the destination's.
    EXPECT_EQ(dst->readValue(TIAddr{Zan::DeviceTag, Zan::BaseTag, Zan::PresetIdxTag}), dstBase);
    EXPECT_NE(dst->readValue(TIAddr{Zan::DeviceTag, Zan::NameTag}).toString(), QStringLiteral("Source"));

    // A second copy finds nothing left to take over: it returns false and the count of change
    // signals stays at 1.
    EXPECT_FALSE(copyRelevantChanges(src.get(), dst.get()));
    EXPECT_EQ(changed.count(), 1);
}

TEST(DesignComparison, CopyWithMissingPresetChangesNothing)
{
    auto dst = made(6501, userChannels);
    QSignalSpy changed(dst.get(), &DPreset::presetChanged);
    EXPECT_FALSE(copyRelevantChanges(nullptr, dst.get()));
    // With no destination the preset serves as the source, and it must not report a change in that
    // role either.
    EXPECT_FALSE(copyRelevantChanges(dst.get(), nullptr));
    EXPECT_EQ(changed.count(), 0);
}

TEST(DesignComparison, ChannelNamesFollowThePresetKind)
{
    const auto global = GlobalPresets::make({2, 255, 2, 0});
    const auto user = made(6501, userChannels);
    struct NameCase
    {
        const DPreset *preset;
        TIAddr channel;
        const char *name;
    };
    // Global channels keep their zero-based index in the name, so input 2 reads ch2, while user
    // outputs are counted from one, so output 1 reads Out 2. The part before the colon may be
    // empty, as for input 1.
    const NameCase cases[] = {
        {global.get(), TIAddr{Zan::DeviceTag, Zan::InputTag, 2}, "1/3: ch2"},
        {global.get(), TIAddr{Zan::DeviceTag, Zan::InputTag, 1}, ": ch1"},
        {user.get(), TIAddr{Zan::DeviceTag, Zan::OutputTag, 1}, "Out 2"},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(fullChannelName(c.preset, c.channel), QString::fromLatin1(c.name));
}

// A user preset over a Jov developer preset named "Factory 3" whose first input has two EQs the user
// may change, at the base's defaults; its context holds that base.
std::unique_ptr<DPreset> userOverBase(bool fitting = true)
{
    auto base = DeveloperPresets::preset(QStringLiteral("dsp.fax"), 1);
    DeveloperPresets::resizeRaw(base.get(), QStringLiteral("/device/input[0]"), QStringLiteral("eq"), 2);
    DeveloperPresets::setRaw(base.get(), QStringLiteral("/device/input[0]/eq[0]/is-special"), true);
    DeveloperPresets::setRaw(base.get(), QStringLiteral("/device/input[0]/eq[1]/is-special"), true);
    DeveloperPresets::setRaw(base.get(), QStringLiteral("/device/input[0]/gain"), -2.0);
    DeveloperPresets::setRaw(base.get(), QStringLiteral("/device/name"), QStringLiteral("Factory 3"));
    auto user = emptyPreset(6501);
    // The structure is adapted first, because default values can only be restored to channels and
    // bands that exist. Without both steps the user preset keeps the structure of an empty one and
    // does not fit its base.
    if (fitting) {
        Qel::Pup::adaptStructureToBasePreset(user.get(), base.get());
        Qel::Pup::restoreDefaultValues(user.get(), base.get());
    }
    auto context = std::make_shared<Qel::UserPresetContext>();
    // The context takes over the base, and the local pointer is empty afterwards, so everything
    // that reads the base has to be done before this.
    context->setBasePreset(std::move(base));
    user->setContext(context);
    return user;
}

TEST(DesignComparison, AudioDescriptionNamesTheBaseAndMarksChanges)
{
    // A missing preset and a preset without a base each have a fixed text of their own, and
    // neither throws.
    EXPECT_EQ(audioDescription(nullptr), QStringLiteral("UNAVAILABLE"));
    EXPECT_EQ(audioDescription(emptyPreset(6501).get()), QStringLiteral("NO BASE PRESET"));

    const auto user = userOverBase();
    EXPECT_EQ(audioDescription(user.get()), QStringLiteral("Factory 3"));
    // The base has a gain of -2.0, so -6.0 differs from the default and adds the asterisk.
    DeveloperPresets::setRaw(user.get(), QStringLiteral("/device/input[0]/gain"), -6.0);
    EXPECT_EQ(audioDescription(user.get()), QStringLiteral("Factory 3*"));
    // The mark follows from comparing values, not from a flag set by the edit, so writing the
    // default of -2.0 again removes it.
    DeveloperPresets::setRaw(user.get(), QStringLiteral("/device/input[0]/gain"), -2.0);
    EXPECT_EQ(audioDescription(user.get()), QStringLiteral("Factory 3")) << "back at the default";

    // A user preset that does not fit its base counts as changed, with a warning, and nothing throws.
    LogCapture log;
    EXPECT_EQ(audioDescription(userOverBase(false).get()), QStringLiteral("Factory 3*"));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Trying to check dirty state, but device is inconsistent:"})) << qPrintable(log.text());
}

} // namespace
