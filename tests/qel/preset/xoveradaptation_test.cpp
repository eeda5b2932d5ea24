/*
 * Checks which other values change when one value of a developer preset is written: locks that
 * join neighbouring outputs, orders that follow a filter characteristic, rounding of taps and
 * delays, and the crossover type that switches whole groups of items. Tests arrange a starting
 * state with setRaw, trigger the behaviour with write, and compare what read returns afterwards.
 * The last tests cover how outputs are paired into crossover locks, both from input types and
 * after the number of outputs changes.
 */
#include "qel/preset/developerpresetdescription.h"

#include "qel/preset/developerpresets.h"
#include "qel/preset/xoverlocks.h"
#include "support/logcapture.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

namespace {

using DeveloperPresets::output;
using DeveloperPresets::read;
using DeveloperPresets::setRaw;
using DeveloperPresets::write;
using Zan::TIAddr;

// Flattens the output pairs of the locks into one list, two numbers to a lock: {0, 1, 1, 2} means
// lock 0 joins outputs 0 and 1, and lock 1 joins outputs 1 and 2.
QVector<int> lockPairs(const Zan::DPreset *preset)
{
    return Qel::readIntValues(preset, Zan::TIBAddr::fromString("/device/xover-lock[*]/output-map[*]"));
}

// The three-way preset with every lock cleared.
std::unique_ptr<Zan::DPreset> unlockedThreeWay()
{
    auto preset = DeveloperPresets::threeWay("dsp.fax");
    // The addresses come from the same lock table that the code under test uses, so the
    // device-wide locks are cleared along with those of the crossovers.
    for (const TIAddr &flag : preset->compileAddrs(Qel::DeveloperPresetDescription::Locks))
        preset->itemForAddress(flag)->setData(false);
    return preset;
}

// The joined edges are the upper edge of output 0, frequency[1], and the lower edge of output 1,
// frequency[0]. When the lock goes on, the value of the lower output wins: output 1 starts at 1200
// and ends at output 0's 1000.
TEST(XoverAdaptation, SettingAFrequencyLockJoinsTheEdges)
{
    const auto preset = unlockedThreeWay();
    setRaw(preset.get(), output(1, "crossover-fir/frequency[0]"), 1200.0);
    // With low-pass-only set, output 1 has no lower edge to tie, so setting the lock has to clear
    // the flag as well.
    setRaw(preset.get(), output(1, "crossover-fir/low-pass-only"), true);
    write(preset.get(), "/device/xover-lock[0]/frequency-locked", true);
    EXPECT_FALSE(read(preset.get(), output(1, "crossover-fir/low-pass-only")).toBool());
    EXPECT_EQ(read(preset.get(), output(1, "crossover-fir/frequency[0]")).toDouble(), 1000.0);
    EXPECT_EQ(read(preset.get(), output(0, "crossover-fir/frequency[1]")).toDouble(), 1000.0);

    write(preset.get(), "/device/xover-lock[0]/frequency-locked", false);
    // With the lock off again, 1100 stays on output 1 and output 0 keeps 1000.
    write(preset.get(), output(1, "crossover-fir/frequency[0]"), 1100.0);
    EXPECT_EQ(read(preset.get(), output(0, "crossover-fir/frequency[1]")).toDouble(), 1000.0);
}

// The write goes to the last output, which shows that a locked delay spreads to lower outputs too
// and not just upwards from output 0.
TEST(XoverAdaptation, DelayLockWritesEveryTargetDelay)
{
    const auto preset = unlockedThreeWay();
    write(preset.get(), "/device/delay-locked", true);
    write(preset.get(), output(2, "crossover-fir/target-delay"), 7.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read(preset.get(), output(i, "crossover-fir/target-delay")).toDouble(), 7.0) << i;
}

TEST(XoverAdaptation, LockOnMissingOutputsTiesNothingAndWarns)
{
    const auto preset = unlockedThreeWay();
    // The preset has outputs 0 to 2, so 4 and 5 name none of them.
    setRaw(preset.get(), "/device/xover-lock[1]/output-map[0]", 4);
    setRaw(preset.get(), "/device/xover-lock[1]/output-map[1]", 5);
    const QString before = read(preset.get(), output(2, "crossover-fir/frequency[0]")).toString();
    // The capture has to exist before the write, since the warning is logged during it.
    LogCapture log;
    write(preset.get(), "/device/xover-lock[1]/order-locked", true);
    EXPECT_TRUE(log.has(QtWarningMsg, {"ties no existing value"})) << log.text().toStdString();
    // The flag is stored although it ties nothing, and the lock check then gives one report, for
    // the one lock that is set.
    EXPECT_TRUE(read(preset.get(), "/device/xover-lock[1]/order-locked").toBool());
    EXPECT_EQ(Qel::xoverLockErrorReports(preset.get()).size(), 1);
}

// Choosing a characteristic moves an order it does not allow to one it does: Bessel turns 12 into
// 10, Linkwitz-Riley turns 5 into 6, and Butterworth keeps both 5 and 12. The characteristic
// itself is stored as written.
TEST(XoverAdaptation, CharacteristicKeepsOrderPossible)
{
    struct Case
    {
        int characteristic;
        int order;
        int expected;
    };
    const Case cases[] = {
        {Zan::CharBessel, 12, 10},          {Zan::CharBessel, 10, 10},   {Zan::CharLinkwitzRiley, 5, 6},
        {Zan::CharLinkwitzRiley, 4, 4},     {Zan::CharButterworth, 12, 12}, {Zan::CharButterworth, 5, 5},
    };
    for (const Case &c : cases) {
        // The same rule is checked on a crossover edge and on a plain filter. The %1 is still open
        // after output() and is filled with "order" or "characteristic" below.
        for (const char *item : {"crossover-fir/%1[1]", "filter[0]/%1"}) {
            const auto preset = unlockedThreeWay();
            // The filter[0] addresses need an existing filter.
            DeveloperPresets::resizeRaw(preset.get(), QStringLiteral("/device/output[%1]").arg(0), "filter", 1);
            const QString edge = output(0, item);
            // The order goes in first, so that writing the characteristic is the step that may
            // correct it.
            setRaw(preset.get(), edge.arg("order"), c.order);
            write(preset.get(), edge.arg("characteristic"), c.characteristic);
            EXPECT_EQ(read(preset.get(), edge.arg("order")).toInt(), c.expected) << item << c.characteristic;
            EXPECT_EQ(read(preset.get(), edge.arg("characteristic")).toInt(), c.characteristic);
        }
    }
}

// Odd values go up to the next even one, 511 to 512 and 7 to 8, while the even 8 stays.
TEST(XoverAdaptation, TapsAndDelaysAreEven)
{
    const auto preset = DeveloperPresets::preset("dsp.fax", 1);
    write(preset.get(), output(0, "crossover-fir/taps"), 511);
    EXPECT_EQ(read(preset.get(), output(0, "crossover-fir/taps")).toInt(), 512);
    write(preset.get(), output(0, "delay"), 8);
    EXPECT_EQ(read(preset.get(), output(0, "delay")).toInt(), 8);
    write(preset.get(), "/device/input[0]/delay", 7);
    EXPECT_EQ(read(preset.get(), "/device/input[0]/delay").toInt(), 8);
    // The largest odd 16-bit value is refused with an exception and not rounded.
    EXPECT_THROW(write(preset.get(), output(0, "delay"), 65535), Zan::IllegalItemData);
}

// Two outputs with IIR filters on, FIRs off, different target delays and SPLs.
std::unique_ptr<Zan::DPreset> twoWayWithFilters()
{
    // The two outputs differ on purpose, with delays of 3.0 and 4.0 and SPLs of 90 and 91, so a
    // test can tell whose value was copied to the other.
    auto preset = DeveloperPresets::preset("dsp.fax", 2);
    setRaw(preset.get(), "/device/auto-pre-delay", false);
    for (int i = 0; i < 2; ++i) {
        DeveloperPresets::resizeRaw(preset.get(), QStringLiteral("/device/output[%1]").arg(i), "filter", 2);
        setRaw(preset.get(), output(i, "filter[0]/active"), true);
        setRaw(preset.get(), output(i, "filter[1]/active"), true);
        setRaw(preset.get(), output(i, "iirs-configurable"), true);
        // Output 1 alone starts with an active FIR; output 0 starts with it off.
        setRaw(preset.get(), output(i, "crossover-fir/active"), i == 1);
        setRaw(preset.get(), output(i, "crossover-fir/ir-windowing"), 2);
        setRaw(preset.get(), output(i, "crossover-fir/target-delay"), 3.0 + i);
        setRaw(preset.get(), output(i, "crossover-fir/target-spl"), 90.0 + i);
        setRaw(preset.get(), output(i, "pre-fir-delay"), 50);
    }
    // A non-zero algorithm id on output 0, so that a reset to 0 can be seen.
    setRaw(preset.get(), output(0, "crossover-fir/algorithm-id"), 254);
    return preset;
}

// Each type is written to a fresh copy of the same starting state. Off clears both FIR and
// filters, IIR leaves the filters on and configurable, the two FIR types do the reverse, and
// custom leaves output 0 unchanged.
TEST(XoverAdaptation, CrossoverTypeSwitchesFirsFiltersAndLocks)
{
    struct Case
    {
        Jov::XoverType type;
        bool fir;
        bool filters;
        bool iirsConfigurable;
    };
    const Case cases[] = {
        {Jov::XoverOff, false, false, false},
        {Jov::XoverIir, false, true, true},
        {Jov::XoverFirWithoutSpeakerCompensation, true, false, false},
        {Jov::XoverFirWithSpeakerCompensation, true, false, false},
        {Jov::XoverCustom, false, true, true}, // output 0 as it was
    };
    for (const Case &c : cases) {
        const auto preset = twoWayWithFilters();
        write(preset.get(), "/device/xover-type", c.type);
        EXPECT_EQ(read(preset.get(), "/device/xover-type").toInt(), c.type);
        EXPECT_EQ(read(preset.get(), output(0, "crossover-fir/active")).toBool(), c.fir) << c.type;
        EXPECT_EQ(read(preset.get(), output(0, "filter[1]/active")).toBool(), c.filters) << c.type;
        EXPECT_EQ(read(preset.get(), output(0, "iirs-configurable")).toBool(), c.iirsConfigurable) << c.type;
        // Output 1 starts with a FIR and a pre-delay of 50; switching its FIR off takes the delay
        // back to 0. Custom is left out because it does not switch the FIR.
        if (!c.fir && c.type != Jov::XoverCustom) {
            EXPECT_EQ(read(preset.get(), output(1, "pre-fir-delay")).toInt(), 0) << c.type;
        }
        if (c.fir) {
            // The two FIR types differ in this flag alone, among the items checked here.
            const bool equalize = c.type == Jov::XoverFirWithSpeakerCompensation;
            EXPECT_TRUE(read(preset.get(), "/device/delay-locked").toBool());
            EXPECT_TRUE(read(preset.get(), "/device/spl-locked").toBool());
            // Both outputs end with output 0's delay and SPL: output 1 goes from 4.0 to 3.0 and
            // from 91 to 90. The windowing goes from 2 to 1 on both.
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(read(preset.get(), output(i, "crossover-fir/ir-windowing")).toInt(), 1);
                EXPECT_EQ(read(preset.get(), output(i, "crossover-fir/equalize-measurement")).toBool(), equalize);
                EXPECT_EQ(read(preset.get(), output(i, "crossover-fir/target-delay")).toDouble(), 3.0);
                EXPECT_EQ(read(preset.get(), output(i, "crossover-fir/target-spl")).toDouble(), 90.0);
                // No imported FIR survives: output 0's through switching on, output 1's explicitly.
                EXPECT_EQ(read(preset.get(), output(i, "crossover-fir/algorithm-id")).toInt(), 0);
            }
        }
    }
}

// Each output is paired with the next higher one of the same input type, and outputs that are off
// are passed over. For types a, a, b, a, b the pairs are 0-1, 1-3 and 2-4, ordered by the lower
// output.
TEST(XoverAdaptation, CrossoversPairEachOutputWithTheNextOfItsType)
{
    using T = Zan::Inputtype;
    const T a = Zan::InputAnalog1, b = Zan::InputAes1, off = Zan::InputOff;
    struct Case
    {
        QList<T> types;
        QVector<int> pairs;
    };
    const Case cases[] = {
        {{off, off, off}, {}},
        {{a}, {}},
        {{a, a, a, a, a, a}, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5}},
        {{a, a, b, a, b}, {0, 1, 1, 3, 2, 4}},
        {{a, off, a}, {0, 2}},
    };
    for (const Case &c : cases) {
        const auto preset = DeveloperPresets::preset("dsp.fax", c.types.size());
        // One lock exists before the rebuild, with a flag set. It keeps its place at index 0 even
        // where the rebuild grows the array to five locks.
        DeveloperPresets::resizeRaw(preset.get(), "/device", "xover-lock", 1);
        setRaw(preset.get(), "/device/xover-lock[0]/order-locked", true);
        Qel::rebuildXoverLocks(preset.get(), c.types);
        EXPECT_EQ(lockPairs(preset.get()), c.pairs);
        if (!c.pairs.isEmpty()) { // entries keep their flags
            EXPECT_TRUE(read(preset.get(), "/device/xover-lock[0]/order-locked").toBool());
        }
    }
}

// No input types are given here, so outputs pair by index: four outputs make the three locks 0-1,
// 1-2 and 2-3.
TEST(XoverAdaptation, ResizingOutputsWithoutInputTypesPairsNeighbours)
{
    const auto preset = DeveloperPresets::preset("dsp1.fax", 1);
    preset->setNChildren(TIAddr{Zan::DeviceTag}, Zan::OutputTag, 4);
    EXPECT_EQ(preset->nChildren(TIAddr{Zan::DeviceTag}, Zan::OutputTag), 4);
    EXPECT_EQ(lockPairs(preset.get()), QVector<int>({0, 1, 1, 2, 2, 3}));

    // A refused resize must leave the locks as they were, so the pairs are compared again after
    // the exception.
    EXPECT_THROW(preset->setNChildren(TIAddr{Zan::DeviceTag}, Zan::OutputTag, 5), Zan::IllegalChildArraySizeError);
    EXPECT_EQ(lockPairs(preset.get()), QVector<int>({0, 1, 1, 2, 2, 3}));
}

// A wildcard address that matches no item gives an empty list. One that matches gives a value per
// item, so two outputs give two delays.
TEST(XoverAdaptation, ReadIntValuesOfNothingIsEmpty)
{
    const auto preset = DeveloperPresets::preset("dsp.fax", 2);
    EXPECT_TRUE(Qel::readIntValues(preset.get(), Zan::TIBAddr::fromString("/device/xover-lock[*]/output-map[*]")).isEmpty());
    EXPECT_EQ(Qel::readIntValues(preset.get(), Zan::TIBAddr::fromString("/device/output[*]/delay")),
              QVector<int>({0, 0}));
}

} // namespace
