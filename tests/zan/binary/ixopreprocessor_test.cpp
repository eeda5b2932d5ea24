/*
 * Checks how a preset is prepared for a device made of several components: its outputs are
 * reversed if the device is flipped, cut into parts of eight and filled up with muted outputs.
 * Each test builds a preset whose outputs carry their number as delay, passes it with a made-up
 * device record to the shared preprocessor, and reads the resulting order back through values. The
 * presets that process returns belong to the caller, hence the wrapper Parts. The opposite
 * direction, unprocess, hands back a single part and refuses several.
 */
#include "ixotestsupport.h"

#include "support/deviceids.h"
#include "support/testrepository.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/vyk/ixopresetpreprocessor.h"
#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Zan::DPreset;

namespace {

const Zan::TIAddr Device{Zan::DeviceTag};

// The flip travels as bit 0 of the generic flags. The component count is narrowed to 8 bits, so it
// must stay below 256.
Zan::DeviceData device(int nComponents, bool flip)
{
    Zan::tDeviceData record;
    record.typeId = 257_dti; // configurable: the device states its components
    record.nComponentsClaimed = quint8(nComponents);
    record.genericFlags = flip ? 0x0001 : 0x0000;
    return Zan::DeviceData(record);
}

// Outputs whose delay (1, 2, ...) tells them apart.
std::unique_ptr<DPreset> presetWithOutputs(int n)
{
    // The delays start at 1 so that 0, the default, remains free to mark an output that did not
    // come from here.
    std::unique_ptr<DPreset> p = IxoTestSupport::emptyPreset();
    p->setNChildren(Device, Zan::OutputTag, n);
    for (int o = 0; o < n; ++o)
        p->itemForAddress(Zan::outputItemAddress(o))->setChildData(QStringLiteral("delay"), o + 1);
    return p;
}

// Lists one child value for each output, in tree order. An output without that child yields 0 as
// well, so a missing item and a zero value look alike.
QVector<int> values(const DPreset *p, const char *tag)
{
    QVector<int> result;
    for (const Zan::TreeItem *o : p->deviceItem()->childrenByXmlTag(Zan::OutputTag))
        result << o->childData(QLatin1String(tag), 0).toInt();
    return result;
}

// Takes over the raw pointers returned by process and deletes the presets when the test is left,
// also when an ASSERT returns early. A preset that something else owns must not be put in here.
struct Parts
{
    explicit Parts(const QList<DPreset *> &list)
    {
        for (DPreset *p : list)
            owned.emplace_back(p);
    }
    std::vector<std::unique_ptr<DPreset>> owned;
};

// One instance serves all tests in this file. It is created on first use and is const, so process
// and unprocess are called without changing it.
const Ixo::PresetPreprocessor &preprocessor()
{
    static const Ixo::PresetPreprocessor pre(&testRepository());
    return pre;
}

} // namespace

TEST(IxoPresetPreprocessor, OneComponentConvertsUnchangedOrFlipped)
{
    const std::unique_ptr<DPreset> preset = presetWithOutputs(3);
    // An empty list means that nothing had to be converted, and the caller goes on with its own
    // preset.
    EXPECT_TRUE(preprocessor().process(preset.get(), device(1, false)).isEmpty());

    // A flip creates a new preset even for one component. The source must keep its order 1, 2, 3,
    // as checked at the end.
    const Parts flipped(preprocessor().process(preset.get(), device(1, true)));
    ASSERT_EQ(flipped.owned.size(), 1u);
    EXPECT_EQ(values(flipped.owned.at(0).get(), "delay"), (QVector<int>{3, 2, 1}));
    EXPECT_EQ(values(preset.get(), "delay"), (QVector<int>{1, 2, 3}));
}

TEST(IxoPresetPreprocessor, SplitsIntoPartsOfEightOutputs)
{
    const struct
    {
        bool flip;
        QVector<int> part0;
        QVector<int> part1;
    } cases[] = {
        {false, {1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 0, 0, 0, 0}},
        // Reversed first: part 0 holds the last 8 outputs, last first.
        {true, {12, 11, 10, 9, 8, 7, 6, 5}, {4, 3, 2, 1, 0, 0, 0, 0}},
    };
    // Twelve outputs on two components of eight leave four places in part 1. With a flip the order
    // is reversed before the cut, so part 0 begins with output 12 and part 1 with output 4.
    const std::unique_ptr<DPreset> preset = presetWithOutputs(12);
    preset->deviceItem()->setChildData(QStringLiteral("name"), QStringLiteral("Array"));
    for (const auto &c : cases) {
        const Parts parts(preprocessor().process(preset.get(), device(2, c.flip)));
        ASSERT_EQ(parts.owned.size(), 2u);
        EXPECT_EQ(values(parts.owned.at(0).get(), "delay"), c.part0) << c.flip;
        EXPECT_EQ(values(parts.owned.at(1).get(), "delay"), c.part1) << c.flip;
        // Numbers restart at 1 in each part, so output 9 of the source becomes number 1 of part 1.
        EXPECT_EQ(values(parts.owned.at(0).get(), "nr"), (QVector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(values(parts.owned.at(1).get(), "nr").mid(0, 4), (QVector<int>{1, 2, 3, 4}));
        // The filler outputs are new, default and muted.
        EXPECT_EQ(values(parts.owned.at(1).get(), "mute"), (QVector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
        // What belongs to the whole device, such as the name, is found in each part and not just
        // in the first.
        for (const auto &part : parts.owned) {
            EXPECT_EQ(part->presetTypeId(), IxoTestSupport::TypeId);
            EXPECT_EQ(Zan::deviceName(part.get()), QLatin1String("Array"));
            EXPECT_EQ(part->deviceItem()->childCountByXmlTag(Zan::InputTag), 1);
        }
    }
    // The source still has its twelve outputs after both splits.
    EXPECT_EQ(values(preset.get(), "delay").size(), 12);
}

// Outputs beyond the last part would be dropped while the write reports success.
TEST(IxoPresetPreprocessor, RefusesMoreOutputsThanTheComponentsHold)
{
    // One more than the 2 * 8 = 16 places. Both directions are tried, since a flip takes its
    // outputs in another order.
    const std::unique_ptr<DPreset> preset = presetWithOutputs(17);
    for (bool flip : {false, true}) {
        try {
            preprocessor().process(preset.get(), device(2, flip));
            ADD_FAILURE() << "no error";
        } catch (const Zan::PresetIncompatible &e) {
            EXPECT_TRUE(e.message().endsWith(QLatin1String("17 outputs exceed the 16 of 2 components")))
                << e.message().toStdString();
        }
    }
    // Sixteen outputs fill both parts exactly and must pass. The source preset is a temporary that
    // is gone after this statement.
    const Parts parts(preprocessor().process(presetWithOutputs(16).get(), device(2, false)));
    EXPECT_EQ(parts.owned.size(), 2u);
}

TEST(IxoPresetPreprocessor, JoinsOnlyASinglePart)
{
    std::unique_ptr<DPreset> a = presetWithOutputs(8);
    std::unique_ptr<DPreset> b = presetWithOutputs(8);
    // The very same pointer comes back and not a copy. It still belongs to a, so wrapping the
    // result in Parts would delete it twice.
    EXPECT_EQ(preprocessor().unprocess({a.get()}, device(1, false)), a.get());
    try {
        preprocessor().unprocess({a.get(), b.get()}, device(2, false));
        ADD_FAILURE() << "no error";
    } catch (const Zan::PresetUnprocessingError &e) {
        // The message has to name the number of parts as well, here 2.
        EXPECT_TRUE(e.message().contains(QLatin1String("Not Implemented"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String("2"))) << e.message().toStdString();
    }
}
