/*
 * Checks how an output meter grid turns the outputs fed by one channel into columns, and how those
 * columns show levels, gain reduction and mutes. The tests write channels and outputs into an
 * empty preset, call updateMeterStructure with the speaker catalogue, then read the grid's columns
 * and the button texts in the footer. Preset, footer and grid are shared state within a test: the
 * grid reads the preset and fills the footer it was given in init. Preset changes to the outputs
 * are followed here by another updateMeterStructure call before the columns are checked again.
 */
#include "app/devices/krel/outputmetergridwidget.h"

#include "app/devices/krel/channelfooterwidget.h"
#include "app/devices/krel/logicalchanneloutputmeterwidget.h"
#include "krelpresets.h"
#include "support/app/apptest.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/style/globalstyleparams.h"

#include <QPushButton>

#include <cmath>

using KrelCon::OutputMeterGridWidget;
using namespace KrelTest;

namespace {

class OutputMeterGridTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the preset and the grid are prepared on top of
        // it.
        AppTest::SetUp();
        preset = emptyKrelPreset();
        WaysCatalogue ways;
        // Registers ways1 to ways3, so a channel can be switched between speaker presets by
        // writing only the preset id.
        for (int n = 1; n <= 3; ++n)
            catalogue.addInfo(ways.infoById({Zan::XoverPresetInfoProvider::ProductLineId(QStringLiteral("mock.sys1")),
                                             Zan::XoverPresetInfoProvider::ComponentId(QStringLiteral("box")),
                                             Zan::XoverPresetInfoProvider::PresetId(QStringLiteral("ways%1").arg(n))}));
        grid.init(preset.get(), at(QStringLiteral("/device/input[0]")), &footer, true);
    }
    // Texts in the footer's own order, so comparing the lists checks the column order as well as
    // the names.
    QStringList footerLabels() const
    {
        QStringList texts;
        for (QPushButton *b : footer.outLabels())
            texts << b->text();
        return texts;
    }

    // Members are destroyed in reverse order: the grid goes first, while the footer and the preset
    // it was given as plain pointers still exist.
    std::unique_ptr<Zan::DPreset> preset;
    Zan::XoverPresetInfoList catalogue;
    KrelCon::ChannelFooterWidget footer;
    OutputMeterGridWidget grid;
};

} // namespace

// The count is the largest component id plus one, not the number of entries: ids 0 and 2 give 3, a
// lone id 1 gives 2, and an empty map gives 0.
TEST(MeterColumnCount, OneColumnPerComponentIdUpToTheLargest)
{
    const Zan::TIAddr out = Zan::TIAddr::fromString(QStringLiteral("/device/output[0]"));
    EXPECT_EQ(KrelCon::meterColumnCount({}), 0);
    EXPECT_EQ(KrelCon::meterColumnCount({{0, out}}), 1);
    EXPECT_EQ(KrelCon::meterColumnCount({{0, out}, {1, out}, {2, out}}), 3);
    EXPECT_EQ(KrelCon::meterColumnCount({{0, out}, {2, out}}), 3);
    EXPECT_EQ(KrelCon::meterColumnCount({{1, out}}), 2);
}

TEST_F(OutputMeterGridTest, ColumnsFollowTheOutputsAndAreNamedFromTheSpeakerPreset)
{
    setChannel(preset.get(), 0, QStringLiteral("Main"), 2);
    // Arguments are output index, channel index and component id. Indices start at 0 and labels at
    // 1, so output[2] reads "OUT 3".
    setOutput(preset.get(), 2, 0, 0);
    setOutput(preset.get(), 3, 0, 1);
    grid.updateMeterStructure(catalogue);
    ASSERT_EQ(grid.columns().size(), 2);
    EXPECT_EQ(footerLabels(), QStringList({"OUT 3", "OUT 4"}));
    EXPECT_EQ(grid.columns()[0].meter->outAddr(), at(QStringLiteral("/device/output[2]")));
    EXPECT_TRUE(grid.columns()[1].meter->isEnabled());
    EXPECT_TRUE(grid.columns()[0].muteButton->isCheckable());

    // Three ways named against two columns: "???".
    preset->writeValue(at(QStringLiteral("/device/input[0]/speaker-preset-ref/preset-id")), QStringLiteral("ways3"), true);
    grid.updateMeterStructure(catalogue);
    // Component ids 0 and 1 still give two columns; the three ways of the speaker preset do not
    // add one.
    ASSERT_EQ(grid.columns().size(), 2);

    // No outputs: no columns, no labels.
    setOutput(preset.get(), 2, 255, 0);
    // Source channel 255 detaches an output. Both must go: output[3] alone, with component id 1,
    // would still call for two columns.
    setOutput(preset.get(), 3, 255, 0);
    grid.updateMeterStructure(catalogue);
    EXPECT_TRUE(grid.columns().isEmpty());
    EXPECT_TRUE(footer.outLabels().isEmpty());
}

// Outputs carrying component ids 0 and 2: each output gets its column (meter and mute button), the
// component without an output shows "OFF" (the columns used to be counted by outputs, leaving output 4
// without a meter).
TEST_F(OutputMeterGridTest, EveryOutputHasAColumnAndGapsShowOff)
{
    setChannel(preset.get(), 0, QStringLiteral("Main"), 3);
    setOutput(preset.get(), 0, 0, 0);
    setOutput(preset.get(), 3, 0, 2);
    grid.updateMeterStructure(catalogue);
    ASSERT_EQ(grid.columns().size(), 3);
    EXPECT_EQ(footerLabels(), QStringList({"OUT 1", "OFF", "OUT 4"}));
    EXPECT_EQ(grid.columns()[2].meter->outAddr(), at(QStringLiteral("/device/output[3]")));
    KrelCon::LogicalChannelOutputMeterWidget *off = grid.columns()[1].meter;
    EXPECT_FALSE(off->isEnabled());
    // Silence and the neutral record: level at the bottom, no gain reduction, RMS 0, lights dark.
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    EXPECT_LE(off->levelMeter()->level(), -60.0);
    EXPECT_DOUBLE_EQ(off->gainReductionMeter()->level(), 0.0);
    EXPECT_DOUBLE_EQ(off->rmsMeter()->level(), 0.0);
    EXPECT_EQ(off->peakLight()->color(), style->meterBackground());
    EXPECT_EQ(off->rmsLight()->color(), style->meterBackground());
}

TEST_F(OutputMeterGridTest, GainFactorsLightThePeakLightAndPartialMutesDecideTheLook)
{
    setChannel(preset.get(), 0, QStringLiteral("Main"), 2);
    setOutput(preset.get(), 0, 0, 0);
    setOutput(preset.get(), 1, 0, 1);
    grid.updateMeterStructure(catalogue);
    ASSERT_EQ(grid.columns().size(), 2);
    KrelCon::LogicalChannelOutputMeterWidget *meter = grid.columns()[0].meter;
    Zan::tSignalSummaryExtensionBlock block;
    block.gainFactorA = 0.5f;
    block.gainFactorB = 1.0f;
    block.flags = 200;
    // The level is linear and shown in dB: 20 * log10(0.1) = -20. Factor 0.5 gives about -6.02 dB
    // of gain reduction, while factor 1.0 stands for 0 dB. The RMS meter takes the 200 from flags
    // unconverted.
    meter->setData(0.1, block);
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    EXPECT_NEAR(meter->levelMeter()->level(), -20.0, 1e-9);
    EXPECT_NEAR(meter->gainReductionMeter()->level(), 20.0 * std::log10(0.5), 1e-5);
    EXPECT_DOUBLE_EQ(meter->rmsMeter()->level(), 200.0);
    EXPECT_EQ(meter->peakLight()->color(), style->meterLevelLimit());
    EXPECT_EQ(meter->rmsLight()->color(), style->meterBackground());
    // A packet whose levels do not reach the output: silence and the neutral record (the RMS meter
    // follows at once; the others fall).
    meter->displayMonitoringData(Zan::MonitoringData());
    EXPECT_DOUBLE_EQ(meter->rmsMeter()->level(), 0.0);
    EXPECT_EQ(meter->peakLight()->color(), style->meterBackground());

    preset->writeValue(at(QStringLiteral("/device/output[1]/mute")), true, false);
    // With nothing but false entries, each column shows its own output's mute, so only the second
    // looks muted.
    grid.setPartialMutes({false, false});
    EXPECT_FALSE(grid.columns()[0].meter->isMuted());
    EXPECT_TRUE(grid.columns()[1].meter->isMuted()) << "the output's own mute";
    EXPECT_TRUE(grid.columns()[0].muteButton->isEnabled());
    // An empty list counts as muted from outside: both columns look muted and their buttons are
    // locked, though output[0] has no mute of its own.
    grid.setPartialMutes({});
    for (const auto &column : grid.columns()) {
        EXPECT_FALSE(column.muteButton->isEnabled());
        EXPECT_TRUE(column.muteButton->property("extMute").toBool());
        EXPECT_TRUE(column.meter->isMuted());
    }
    // Mixed entries show no column as muted, not even the second, whose output mute is still set.
    // Three entries against two columns show that the list is not matched to columns one by one.
    grid.setPartialMutes({true, false, true});
    for (const auto &column : grid.columns())
        EXPECT_FALSE(column.meter->isMuted());
}
