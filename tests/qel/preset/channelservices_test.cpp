/*
 * Checks small services around a channel: reading a delay in a chosen unit, short category names,
 * detection of user-selectable inputs, the drag data of a channel and the list model of offered
 * inputs. The first group builds presets and reads values derived from them, so results depend on
 * what the preset's description contains, such as whether it has a sample rate. The drag data is
 * tested for independence from its source, and the model for consistent rows and resets as its
 * inputs are replaced.
 */
#include "qel/preset/inputselectormodel.h"
#include "qel/preset/logicalchannelmimedata.h"
#include "qel/preset/pup.h"
#include "qel/preset/readdelay.h"
#include "qel/preset/readsamplerate.h"

#include "developerpresets.h"
#include "support/projecttestsupport.h"
#include "support/testrepository.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using Zan::TIAddr;
using DeveloperPresets::setRaw;

} // namespace

TEST(ReadDelayTest, sampleCountInEachUnit)
{
    // A module preset at 96 kHz and a user preset, whose description has no sample rate (48 kHz).
    const auto withRate = DeveloperPresets::preset(QStringLiteral("dsp.fax"));
    withRate->writeValue(TIAddr::fromString("/device/samplerate"), 96000, true);
    // The expected delays below rest on these two rates, so the test stops here if either differs.
    ASSERT_DOUBLE_EQ(Qel::readSamplerate(withRate.get()), 96000.0);
    const auto withoutRate = emptyPreset(6501);
    ASSERT_FALSE(withoutRate->hasAddress(TIAddr::fromString("/device/samplerate")));
    ASSERT_DOUBLE_EQ(Qel::readSamplerate(withoutRate.get()), 48000.0);

    const TIAddr delay = TIAddr::fromString("/device/input[0]/delay");
    // The same stored count gives different times: 960 / 96000 is 0.01 s, while 960 / 48000 is
    // 0.02 s.
    withRate->writeValue(delay, 960, true);
    withoutRate->writeValue(delay, 960, true);
    const double metresPerSecond = 343.0; // near 20 degrees Celsius
    const struct
    {
        Zan::DelayUnit unit;
        // The length units get wide tolerances because they depend on the speed of sound used:
        // 0.01 m over 0.02 s leaves room for about half a metre per second of difference.
        double at96k, at48k, tolerance;
    } cases[] = {
        {Zan::DelayUnit::Seconds, 0.01, 0.02, 1e-12},
        {Zan::DelayUnit::Milliseconds, 10.0, 20.0, 1e-9},
        {Zan::DelayUnit::Samples, 960.0, 960.0, 1e-9},
        {Zan::DelayUnit::Metres, 0.01 * metresPerSecond, 0.02 * metresPerSecond, 0.01},
        {Zan::DelayUnit::Feet, 0.01 * metresPerSecond / 0.3048, 0.02 * metresPerSecond / 0.3048, 0.03},
        {Zan::DelayUnit::Millimetres, 10.0 * metresPerSecond, 20.0 * metresPerSecond, 10.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.unit));
        EXPECT_NEAR(Qel::readDelay(withRate.get(), delay, c.unit), c.at96k, c.tolerance);
        EXPECT_NEAR(Qel::readDelay(withoutRate.get(), delay, c.unit), c.at48k, c.tolerance);
    }
    // A unit outside the enumeration is reported by an exception, not by a default value.
    EXPECT_THROW(Qel::readDelay(withRate.get(), delay, Zan::DelayUnit(17)), Zan::UnknownDelayUnit);
}

TEST(SpeakerChannelCategoryNameTest, shortNamesAndUnknownValues)
{
    // Values without a short name are shown in hexadecimal as unsigned 32-bit numbers, so -1
    // appears as 0xffffffff.
    const std::pair<int, const char *> cases[] = {
        {Zan::ChannelSub, "SUB"}, {Zan::ChannelHf, "HF"},  {Zan::ChannelFr, "FR"}, {Zan::ChannelMon, "MON"},
        {Zan::ChannelInfra, "INFRA"}, {12, "category 0xc"}, {255, "category 0xff"}, {-1, "category 0xffffffff"},
    };
    for (const auto &[value, name] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Qel::speakerChannelCategoryNameShort(Zan::SpeakerChannelCategory(value)), name);
    }
}

TEST(HasSelectableInputTest, aUserInputTypeOnAnyInput)
{
    const struct
    {
        const char *name;
        Zan::Inputtype first, second;
        bool expected;
    } cases[] = {
        {"hardware inputs only", Zan::InputAnalog1, Zan::InputAes2, false},
        {"second input follows the device setting", Zan::InputAnalog1, Zan::InputUser2, true},
        {"summed user input", Zan::InputUserSum34, Zan::InputOff, true},
        {"off", Zan::InputOff, Zan::InputOff, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh preset, so no input type carries over from the previous
        // row.
        const auto base = DeveloperPresets::preset(QStringLiteral("dsp.fax"));
        // Two inputs are needed to show that a user type on either one is enough.
        DeveloperPresets::resizeRaw(base.get(), QStringLiteral("/device"), QStringLiteral("input"), 2);
        setRaw(base.get(), QStringLiteral("/device/input[0]/inputtype"), c.first);
        setRaw(base.get(), QStringLiteral("/device/input[1]/inputtype"), c.second);
        EXPECT_EQ(Qel::Pup::hasSelectableInput(base.get()), c.expected);
    }
    // A null preset is accepted and counts as having nothing to select.
    EXPECT_FALSE(Qel::Pup::hasSelectableInput(nullptr));
    EXPECT_FALSE(Qel::Pup::hasSelectableInput(emptyPreset(6501).get())) << "no input type at all";
}

TEST(LogicalChannelMimeDataTest, keepsItsCloneWhenTheSourceChangesOrGoes)
{
    auto source = emptyPreset(4001);
    source->setNChildren(TIAddr::fromString("/device"), Zan::InputTag, 2);
    const TIAddr channel = TIAddr::fromString("/device/input[1]");
    const TIAddr name = channel.child(Zan::NameTag, 0);
    source->writeValue(name, QStringLiteral("Left"), true);

    const Qel::LogicalChannelMimeData data(source.get(), channel);
    // No formats are advertised; the channel address and the preset are read from the object
    // itself.
    EXPECT_TRUE(data.formats().isEmpty());
    EXPECT_EQ(data.channel(), channel);
    // The two presets must be distinct objects, or the changes to the source below would prove
    // nothing.
    ASSERT_NE(data.preset(), source.get());

    source->writeValue(name, QStringLiteral("Right"), true);
    // Removing the channels from the source takes away the very node the address points to; the
    // clone must still have both channels and the old name.
    source->setNChildren(TIAddr::fromString("/device"), Zan::InputTag, 0);
    EXPECT_EQ(data.preset()->readValue(name).toString(), "Left");
    source.reset();
    // Read after the source is gone: the address sanitizer would stop a clone that shares its tree.
    EXPECT_EQ(data.preset()->readValue(name).toString(), "Left");
    EXPECT_EQ(data.preset()->nChildren(TIAddr::fromString("/device"), Zan::InputTag), 2);
}

TEST(InputSelectorModelTest, rowsFollowTheOfferedInputs)
{
    Qel::InputSelectorModel model;
    // The tester checks the model's structure and signals as it changes, and in this mode a
    // violation aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Attached before the first change, so a count of one means that filling the model caused
    // exactly one reset.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    EXPECT_EQ(model.rowCount(), 0);

    using Zan::UserInputType;
    model.setAvailableInputs({UserInputType::Analog, UserInputType::Dante});
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), "Analog");
    EXPECT_EQ(model.index(1, 0).data().toString(), "Dante");
    // The user role carries the input type's own number, not the row: Dante sits in row 1 but
    // yields 3. Code that needs the type must read this role.
    EXPECT_EQ(model.index(1, 0).data(Qt::UserRole).toInt(), 3);
    EXPECT_FALSE(model.index(1, 0).data(Qt::DecorationRole).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0) << "a list has no children";

    model.setAvailableInputs({UserInputType::Aes});
    ASSERT_EQ(model.rowCount(), 1);
    // Replacing the list drops the old rows, so row 0 now stands for another type than before.
    EXPECT_EQ(model.index(0, 0).data(Qt::UserRole).toInt(), 2);
    model.setAvailableInputs({});
    EXPECT_EQ(model.rowCount(), 0);
}
