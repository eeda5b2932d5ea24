/*
 * Checks how outputs are counted, named, added and removed when virtual outputs surround the real
 * ones, and how inputs, crossover locks and FIR latency follow. Presets are built from a list of
 * virtual and real flags, and each output gets its own gain as a mark. After an operation the
 * flags show the new layout while the marks show which output ended up where, with 0 for a newly
 * added one. The final tests repair a preset after channels were added, which depends on the
 * inputs offered by its context.
 */
#include "qel/preset/devoutputs.h"

#include "qel/preset/developerpresets.h"
#include "support/settablepresetcontext.h"
#include "zan/common/dspenums.h"
#include "zan/common/exception.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using DeveloperPresets::output;
using DeveloperPresets::read;
using DeveloperPresets::setRaw;
using Zan::TIAddr;

constexpr bool V = true;  // virtual
constexpr bool R = false; // real

// A dsp.fax preset whose outputs carry the given virtual flags and, as a mark to follow them
// around, a gain of 1, 2, 3, ... dB.
std::unique_ptr<Zan::DPreset> layout(const QVector<bool> &virtualFlags, const QString &family = "dsp.fax")
{
    auto preset = DeveloperPresets::preset(family, virtualFlags.size());
    for (int i = 0; i < virtualFlags.size(); ++i) {
        setRaw(preset.get(), output(i, "gain"), i + 1);
        // Families without virtual outputs have no such flag; for them only the number of entries
        // and the gain marks matter.
        if (preset->hasAddress(TIAddr::fromString(output(i, "virtual"))))
            setRaw(preset.get(), output(i, "virtual"), virtualFlags.at(i));
    }
    return preset;
}

// Reads the layout back through isOutputReal, so it can be compared with the list that layout was
// given.
QVector<bool> virtualFlags(const Zan::DPreset *preset)
{
    QVector<bool> flags;
    for (int i = 0; i < Zan::TreeItemAddressHelper::nOutputs(preset); ++i)
        flags.append(!Qel::Dev::isOutputReal(preset, i));
    return flags;
}

// The gain marks of the outputs in order; 0 for an output added since.
QVector<int> marks(const Zan::DPreset *preset)
{
    QVector<int> gains;
    for (int i = 0; i < Zan::TreeItemAddressHelper::nOutputs(preset); ++i)
        gains.append(read(preset, output(i, "gain")).toInt());
    return gains;
}

TEST(DevOutputs, CountsAndNamesFollowTheLayout)
{
    const struct
    {
        QVector<bool> flags;
        // Virtual outputs before the real ones count as below, those after as above. The first
        // case has 1 below, 2 real and 2 above.
        int below, real, above;
        // Numbers grow away from the real outputs: two virtual ones below are LF 2 and then LF 1.
        // In the disturbed case the expected HF number is the index less the outputs below and the
        // real ones, plus one: 1 - 0 - 2 + 1 = 0. Likewise the real output at index 2 becomes "Out
        // 3", as the virtual one before it isn't below.
        QStringList names, shortNames;
    } cases[] = {
        {{V, R, R, V, V},
         1,
         2,
         2,
         {"Virtual LF 1", "Out 1", "Out 2", "Virtual HF 1", "Virtual HF 2"},
         {"Virt LF 1", "1", "2", "Virt HF 1", "Virt HF 2"}},
        {{V, V, R}, 2, 1, 0, {"Virtual LF 2", "Virtual LF 1", "Out 1"}, {"Virt LF 2", "Virt LF 1", "1"}},
        {{V, V, V}, 3, 0, 0, {"Virtual LF 3", "Virtual LF 2", "Virtual LF 1"}, {"Virt LF 3", "Virt LF 2", "Virt LF 1"}},
        // Disturbed: a virtual output between real ones counts above.
        {{R, V, R}, 0, 2, 1, {"Out 1", "Virtual HF 0", "Out 3"}, {"1", "Virt HF 0", "3"}},
    };
    for (const auto &c : cases) {
        const auto preset = layout(c.flags);
        EXPECT_EQ(Qel::Dev::nVirtualOutputsBelow(preset.get()), c.below) << c.names.join(',').toStdString();
        EXPECT_EQ(Qel::Dev::nRealOutputs(preset.get()), c.real) << c.names.join(',').toStdString();
        EXPECT_EQ(Qel::Dev::nVirtualOutputsAbove(preset.get()), c.above) << c.names.join(',').toStdString();
        QStringList names, shortNames;
        for (int i = 0; i < c.flags.size(); ++i) {
            names << Qel::Dev::nameForOutput(preset.get(), i);
            shortNames << Qel::Dev::shortNameForOutput(preset.get(), i);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(shortNames, c.shortNames);
    }
}

TEST(DevOutputs, NamesOutsideTheOutputs)
{
    const auto preset = layout({R, R});
    // An index outside the outputs still gets a short name, one for negative values and another
    // past the end, whereas the long name is a null string. Asking whether such an output is real
    // throws instead.
    EXPECT_EQ(Qel::Dev::shortNameForOutput(preset.get(), -1), "-?-");
    EXPECT_EQ(Qel::Dev::shortNameForOutput(preset.get(), 2), "???");
    EXPECT_TRUE(Qel::Dev::nameForOutput(preset.get(), 2).isNull());
    EXPECT_TRUE(Qel::Dev::nameForOutput(preset.get(), -1).isNull());
    EXPECT_THROW(Qel::Dev::isOutputReal(preset.get(), 2), Zan::ChildNotFoundError);
}

TEST(DevOutputs, InputAndChannelNames)
{
    const auto preset = layout({R, R});
    setRaw(preset.get(), "/device/input[0]/inputtype", int(Zan::InputUltimoSum12));
    EXPECT_EQ(Qel::Dev::nameForInput(preset.get(), 0), "Dante 1+2");
    // Falls back to the position counted from one, so index 3 becomes "In 4".
    EXPECT_EQ(Qel::Dev::nameForInput(preset.get(), 3), "In 4"); // no such input
    EXPECT_EQ(Qel::Dev::nameForChannel(preset.get(), TIAddr::fromString("/device/input[0]")), "Dante 1+2");
    EXPECT_EQ(Qel::Dev::nameForChannel(preset.get(), TIAddr::fromString("/device/output[1]")), "Out 2");

    // Inputs of the Kt5 family carry no type.
    const auto kt5 = DeveloperPresets::preset(QStringLiteral("dsp1.fax"), 1);
    EXPECT_EQ(Qel::Dev::nameForInput(kt5.get(), 0), "In 1");
}

TEST(DevOutputs, OffOutputsAndChannelPositions)
{
    const auto preset = layout({V, R, R});
    setRaw(preset.get(), output(2, "inputtype"), int(Zan::InputOff));
    EXPECT_FALSE(Qel::Dev::isOutputOff(preset.get(), 1));
    EXPECT_TRUE(Qel::Dev::isOutputOff(preset.get(), 2));
    // Positions count from zero among the real outputs: index 2 less the one virtual output below
    // gives 1.
    EXPECT_EQ(Qel::Dev::realOutputPosition(preset.get(), TIAddr::fromString("/device/output[2]")), 1);

    const auto xover = DeveloperPresets::preset(QStringLiteral("dsp_amp_xover.fax"), 2);
    // Outputs of this family have no input type that could be Off, so they count as switched on.
    EXPECT_FALSE(Qel::Dev::isOutputOff(xover.get(), 0));
}

TEST(DevOutputs, SetNRealOutputsUsesVirtualOutputsNearestTheRealOnesFirst)
{
    const struct
    {
        QVector<bool> before;
        int n;
        QVector<bool> after;
        // Existing outputs keep their marks, as outputs are converted before new ones are added.
        // Going from {V, R, V} to 5 turns both virtual outputs real and appends two new ones
        // marked 0. From {V, V, R} to 2, index 1 is converted because it is nearest to the real
        // one. Lowering the number makes the last real outputs virtual and removes nothing.
        QVector<int> marks;
    } cases[] = {
        {{V, R, V}, 3, {R, R, R}, {1, 2, 3}},
        {{V, R, V}, 5, {R, R, R, R, R}, {1, 2, 3, 0, 0}},
        {{V, V, R}, 2, {V, R, R}, {1, 2, 3}},
        {{R, R, R, R}, 2, {R, R, V, V}, {1, 2, 3, 4}},
        {{R, R, V}, 2, {R, R, V}, {1, 2, 3}},
    };
    for (const auto &c : cases) {
        const auto preset = layout(c.before);
        Qel::Dev::setNRealOutputs(preset.get(), c.n);
        EXPECT_EQ(virtualFlags(preset.get()), c.after) << c.n;
        EXPECT_EQ(marks(preset.get()), c.marks) << c.n;
    }
}

TEST(DevOutputs, RealOutputsAreAddedAndRemovedNextToTheVirtualOnesAbove)
{
    const auto preset = layout({V, R, V});
    // The new output goes in behind the last real one, so the virtual output marked 3 moves from
    // index 2 to index 3.
    Qel::Dev::addRealOutput(preset.get());
    EXPECT_EQ(virtualFlags(preset.get()), QVector<bool>({V, R, R, V}));
    EXPECT_EQ(marks(preset.get()), QVector<int>({1, 2, 0, 3}));

    // Takes out the last real output, here the one just added, and leaves the virtual outputs on
    // both sides alone.
    Qel::Dev::removeRealOutput(preset.get());
    EXPECT_EQ(marks(preset.get()), QVector<int>({1, 2, 3}));
    // Without a virtual output above, a new one goes last.
    const auto allReal = layout({R, R});
    Qel::Dev::addRealOutput(allReal.get());
    EXPECT_EQ(marks(allReal.get()), QVector<int>({1, 2, 0}));
}

TEST(DevOutputs, OutputCountStaysWithinWhatThePresetMayHold)
{
    const auto full = layout({V, R, R, R, R, V}); // dsp.fax holds at most 6 outputs
    // With all 6 places taken, adding a real output or a virtual one below does nothing, while
    // adding a virtual one above throws. Either way the outputs and their order must stay as they
    // were.
    Qel::Dev::addRealOutput(full.get());
    Qel::Dev::addVirtualOutputBelow(full.get());
    EXPECT_EQ(marks(full.get()), QVector<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_THROW(Qel::Dev::addVirtualOutputAbove(full.get()), Zan::IllegalChildArraySizeError);
    EXPECT_EQ(marks(full.get()), QVector<int>({1, 2, 3, 4, 5, 6}));

    // The request for 8 is limited to 6: both virtual outputs become real and none is added.
    Qel::Dev::setNRealOutputs(full.get(), 8);
    EXPECT_EQ(virtualFlags(full.get()), QVector<bool>({R, R, R, R, R, R}));
}

TEST(DevOutputs, RemovingARealOutputNeedsOne)
{
    const auto allVirtual = layout({V, V});
    // No output is real, so the call changes nothing, although a virtual one could be removed.
    Qel::Dev::removeRealOutput(allVirtual.get());
    EXPECT_EQ(marks(allVirtual.get()), QVector<int>({1, 2}));

    const auto single = layout({R});
    // The preset can't be left without outputs, so removing the last one throws and the output
    // stays.
    EXPECT_THROW(Qel::Dev::removeRealOutput(single.get()), Zan::IllegalChildArraySizeError);
    EXPECT_EQ(marks(single.get()), QVector<int>({1}));
}

TEST(DevOutputs, VirtualOutputsAreAddedAndRemovedAtEitherEnd)
{
    const auto preset = layout({R, R});
    Qel::Dev::addVirtualOutputBelow(preset.get());
    Qel::Dev::addVirtualOutputAbove(preset.get());
    EXPECT_EQ(virtualFlags(preset.get()), QVector<bool>({V, R, R, V}));
    EXPECT_EQ(marks(preset.get()), QVector<int>({0, 1, 2, 0}));

    // Both new outputs read 0, so they get marks of their own. The marks are then 7, 1, 2, 9;
    // removing below drops the 7 and removing above the 9.
    setRaw(preset.get(), output(0, "gain"), 7);
    setRaw(preset.get(), output(3, "gain"), 9);
    Qel::Dev::removeVirtualOutputBelow(preset.get());
    EXPECT_EQ(marks(preset.get()), QVector<int>({1, 2, 9}));
    Qel::Dev::removeVirtualOutputAbove(preset.get());
    EXPECT_EQ(marks(preset.get()), QVector<int>({1, 2}));
}

// The output pairs of the crossover lock entries.
QVector<QPair<int, int>> lockPairs(const Zan::DPreset *preset)
{
    QVector<QPair<int, int>> pairs;
    // The pairs come in the order of the lock entries, so a comparison also checks how the entries
    // are sorted.
    const int n = preset->nChildren(TIAddr{Zan::DeviceTag}, Zan::XoverLockTag);
    for (int j = 0; j < n; ++j)
        pairs.append({read(preset, QStringLiteral("/device/xover-lock[%1]/output-map[0]").arg(j)).toInt(),
                      read(preset, QStringLiteral("/device/xover-lock[%1]/output-map[1]").arg(j)).toInt()});
    return pairs;
}

TEST(DevOutputs, LockSetupFollowsTheOutputs)
{
    const auto preset = DeveloperPresets::threeWay(QStringLiteral("dsp.fax"));
    Qel::Dev::addVirtualOutputAbove(preset.get());
    Qel::Dev::restoreDefaultXoverLockSetup(preset.get());
    EXPECT_EQ(lockPairs(preset.get()), (QVector<QPair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
    // Four outputs gave three neighbouring pairs. Once one is removed at the lower end, the others
    // move down by one index, and two pairs with the new indexes must remain.
    Qel::Dev::removeVirtualOutputBelow(preset.get());
    EXPECT_EQ(lockPairs(preset.get()), (QVector<QPair<int, int>>{{0, 1}, {1, 2}}));

    // Outputs without input types pair each with the next once the outputs are resized.
    const auto xover = DeveloperPresets::threeWay(QStringLiteral("dsp_amp_xover.fax"));
    // Resizing the raw array changes only the outputs, so the lock entries are rebuilt by the call
    // after it.
    DeveloperPresets::resizeRaw(xover.get(), "/device", "output", 4);
    Qel::Dev::restoreDefaultXoverLockSetup(xover.get());
    EXPECT_EQ(lockPairs(xover.get()), (QVector<QPair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
}

TEST(DevOutputs, FamiliesWithoutVirtualOutputsRefuseThemUnchanged)
{
    const auto xover = layout({R, R}, "dsp_amp_xover.fax");
    EXPECT_THROW(Qel::Dev::addVirtualOutputAbove(xover.get()), Zan::ChildNotFoundError);
    EXPECT_THROW(Qel::Dev::addVirtualOutputBelow(xover.get()), Zan::ChildNotFoundError);
    // The exception has to come before any output is inserted; otherwise a third mark would appear
    // here.
    EXPECT_EQ(marks(xover.get()), QVector<int>({1, 2}));
}

TEST(DevOutputs, ConsistencyAfterAddingChannelsUsesTheInputsTheDeviceOffers)
{
    const auto preset = layout({R, R, R});
    auto context = std::make_shared<SettablePresetContext>();
    // The preset shares this context with the test, so inputs offered later through it are seen
    // without attaching it again.
    preset->setContext(context);
    setRaw(preset.get(), output(0, "inputtype"), int(Zan::InputUser1));
    setRaw(preset.get(), output(1, "inputtype"), int(Zan::InputAnalogSum));
    setRaw(preset.get(), output(2, "inputtype"), int(Zan::InputUser1));

    // Without offered inputs, the types stay.
    Qel::Dev::restoreConsistencyAfterAddingChannels(preset.get());
    EXPECT_EQ(read(preset.get(), output(0, "inputtype")).toInt(), int(Zan::InputUser1));

    // From here on the device offers inputs. User 1 on outputs 0 and 2 then gives way to Analog 1,
    // while the analog sum on output 1 can stay.
    context->setValue(TIAddr{Zan::ContextTag, Zan::AvailableInputsTag}, QVariantList{3, 4, 5});
    Qel::Dev::restoreConsistencyAfterAddingChannels(preset.get());
    EXPECT_EQ(read(preset.get(), output(0, "inputtype")).toInt(), int(Zan::InputAnalog1));
    EXPECT_EQ(read(preset.get(), output(1, "inputtype")).toInt(), int(Zan::InputAnalogSum));
    EXPECT_EQ(read(preset.get(), output(2, "inputtype")).toInt(), int(Zan::InputAnalog1));
    // The inputs follow the outputs: Analog 1 and Analog 2.
    EXPECT_EQ(Qel::Dev::nameForInput(preset.get(), 0), "Analog 1");
    EXPECT_EQ(Qel::Dev::nameForInput(preset.get(), 1), "Analog 2");
    // The sum needs Analog 1 and Analog 2, and the other outputs need only Analog 1, so two inputs
    // serve all three outputs.
    EXPECT_EQ(preset->nChildren(TIAddr{Zan::DeviceTag}, Zan::InputTag), 2);
    // Outputs 0 and 2 share a type: they form the only crossover pair.
    EXPECT_EQ(lockPairs(preset.get()), (QVector<QPair<int, int>>{{0, 2}}));
}

TEST(DevOutputs, ConsistencyAfterAddingChannelsSpreadsTheFirLatency)
{
    const auto preset = DeveloperPresets::preset(QStringLiteral("dsp_amp_xover.fax"), 2);
    // Set before the third output is added, so that output starts without this value and can only
    // get it from the repair.
    setRaw(preset.get(), output(0, "fir-latency"), 4.0);
    Qel::Dev::addRealOutput(preset.get());
    Qel::Dev::restoreConsistencyAfterAddingChannels(preset.get());
    // Compared with output 0 as read back rather than with a literal 4.0, so the test doesn't
    // depend on how the preset stores the number.
    EXPECT_EQ(read(preset.get(), output(2, "fir-latency")), read(preset.get(), output(0, "fir-latency")));
}

} // namespace
