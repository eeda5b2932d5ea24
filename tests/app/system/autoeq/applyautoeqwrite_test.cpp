// What accepting an IIR choice writes into a channel: the scratch EQs over the channel's own, the
// rest switched off with their values kept, the channel's count unchanged, and a refused value
// switching only its EQ off.

#include "app/system/autoeq/applyautoeqwrite.h"

#include "qel/preset/dcruniversal.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"

#include "support/app/apptest.h"
#include "support/projecttestsupport.h"
#include "zan/preset/treetags.h"

#include <memory>

namespace {

// The virtual-matrix preset type: inputs with up to 20 EQ items each.
constexpr Zan::PresetTypeId PresetType = 6502;
const Zan::TIAddr Input0{Zan::DeviceTag, Zan::InputTag, 0};

class ApplyAutoEqWriteTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scratch.reset(projectTestRepository()->createEmptyPreset(PresetType));
        target.reset(projectTestRepository()->createEmptyPreset(PresetType));
        ASSERT_TRUE(scratch && target);
    }

    // n bands on the preset's input 0: band i at 100 (i + 1) Hz plus offsetHz, gain i dB.
    static void fill(Zan::DPreset *preset, int n, double offsetHz, Zan::Eqtype type)
    {
        Zan::TreeItem *input = preset->itemForAddress(Input0);
        input->resizeChildArray(QStringLiteral("eq"), n);
        for (int i = 0; i < n; ++i)
            Zan::writeBiquadParamExtToItem({Zan::BiquadParam{100.0 * (i + 1) + offsetHz, type, 1.0 + i * 0.1, double(i)}, true},
                                           input->child(Zan::EqTag, i));
    }
    QVector<Zan::BiquadParamExt> bands(const Zan::DPreset *preset) const
    {
        return Zan::toBiquadParamExts(preset->itemForAddress(Input0));
    }
    bool write() { return applyAutoEqWriteIirToChannel(scratch->itemForAddress(Input0), target.get(), Input0); }

    std::unique_ptr<Zan::DPreset> scratch, target;
};

TEST_F(ApplyAutoEqWriteTest, TheChannelKeepsItsCountWhateverTheScratchHolds)
{
    struct Case
    {
        int computed;
        int offered;
    };
    const Case cases[] = {{5, 10}, {8, 6}, {6, 6}, {0, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.computed << " onto " << c.offered);
        fill(scratch.get(), c.computed, 7.0, Zan::EqBell);
        fill(target.get(), c.offered, 0.0, Zan::EqLowShelf12);
        const QVector<Zan::BiquadParamExt> before = bands(target.get());
        EXPECT_TRUE(write());
        const QVector<Zan::BiquadParamExt> after = bands(target.get());
        const QVector<Zan::BiquadParamExt> computed = bands(scratch.get());
        ASSERT_EQ(after.size(), c.offered);
        for (int i = 0; i < c.offered; ++i) {
            if (i < c.computed) {
                EXPECT_EQ(after.at(i), computed.at(i)) << i;
            } else {
                EXPECT_FALSE(after.at(i).second) << i;
                EXPECT_EQ(after.at(i).first, before.at(i).first) << i;
            }
        }
    }
}

TEST_F(ApplyAutoEqWriteTest, ARefusedValueSwitchesOnlyItsEqOff)
{
    fill(scratch.get(), 3, 7.0, Zan::EqBell);
    fill(target.get(), 3, 0.0, Zan::EqLowShelf12);
    // The channel's second EQ has no gain: writing it throws.
    delete target->itemForAddress(Zan::TIAddr{Input0, Zan::EqTag, 1, Zan::GainTag});
    EXPECT_FALSE(write());
    const QVector<Zan::BiquadParamExt> computed = bands(scratch.get());
    const auto band = [&](int i) { return Zan::toBiquadParamExt(target->itemForAddress(Zan::TIAddr{Input0, Zan::EqTag, i})); };
    EXPECT_EQ(band(0), computed.at(0));
    EXPECT_FALSE(target->itemForAddress(Zan::TIAddr{Input0, Zan::EqTag, 1, Zan::ActiveTag})->data().toBool());
    EXPECT_EQ(band(2), computed.at(2));
}

} // namespace
