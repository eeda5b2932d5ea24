// The meter row of a controller over the live preset of a virtual amplifier: output meters by way, their
// mutes, the levels of monitoring packets, and where the meters sit (pixel probes).

#include "app/devices/cuscon/cusconmeterwidget.h"

#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "zan/preset/dpreset.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/scaling/scaler.h"

#include "support/app/apptest.h"
#include "support/monitoringpacket.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>
#include <QImage>

#include <qwt_scale_widget.h>

namespace {

// Input channel 0, the channel whose meters the tests watch. route() names the same channel by the
// bare index 0 in an output's InputRefTag, so the two have to change together.
const Zan::TIAddr Channel0{Zan::DeviceTag, Zan::InputTag, 0};

// Each test starts with a mock amplifier whose live preset is in sync and has at least three
// outputs. That is why the tests may use outputs 0 to 2 without checking. Tests shape the preset
// with route(), then hand the syncer to a meter widget, which finds its outputs there.
class CusConMeterWidgetTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        device = addAmp2Device(QStringLiteral("Amp"));
        syncer = qobject_cast<Qel::SyncManagerAmp2 *>(deviceManager().syncerForDevice(device));
        ASSERT_NE(syncer, nullptr);
        preset = syncer->preset();
        ASSERT_NE(preset, nullptr);
        // The live preset arrives once someone is interested in it.
        interest = Qel::SyncInterest({Qel::AbstractSyncManager::ActivePreset}, syncer);
        // Both conditions count: the link has to be in sync and the tree has to hold the three
        // outputs the tests index. A timeout is a fatal failure in SetUp, so the test body is not
        // run on a half-filled preset.
        ASSERT_TRUE(waitFor([&] {
            return syncer->currentLinkStateForCategory(Qel::AbstractSyncManager::ActivePreset)
                       == Qel::AbstractSyncManager::LinkState::InSync
                   && preset->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag) >= 3;
        }));
        nOutputs = preset->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag);
    }

    // Channel 0 drives output k on way ways[k]; the other outputs listen to channel 1.
    void route(const QMap<int, int> &waysByOutput)
    {
        // Each output is written, not just those in the map, so a second call fully replaces the
        // first. After {{0,0},{2,2}}, the map {{1,0}} moves outputs 0 and 2 over to channel 1.
        for (int k = 0; k < nOutputs; ++k) {
            const bool mine = waysByOutput.contains(k);
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::InputRefTag}, mine ? 0 : 1, false);
            // Outputs outside the map get way 0 as well. What keeps them off channel 0's meters is
            // their input reference of 1, not their way.
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::SpeakerComponentChannelIdTag},
                               mine ? waysByOutput.value(k) : 0, false);
        }
    }

    Qel::Amp2MockDevice *device = nullptr;
    Qel::SyncManagerAmp2 *syncer = nullptr;
    Zan::DPreset *preset = nullptr;
    // A member rather than a local of SetUp, so that the interest lasts through the test body.
    Qel::SyncInterest interest;
    int nOutputs = 0;
};

// Renders the widget with its children and reads one pixel. The point is in the widget's own
// coordinates, which is what geometry() of a direct child gives.
QColor colourAt(QWidget &widget, const QPoint &point)
{
    return widget.grab().toImage().pixelColor(point);
}

} // namespace

TEST_F(CusConMeterWidgetTest, InactiveUntilAddressAndRoutingAreKnown)
{
    CusConMeterWidget meter;
    EXPECT_FALSE(meter.isEnabled());
    meter.setAddress(Channel0);
    // The address alone is not enough, as the outputs fed by the channel can only be looked up in
    // a syncer's preset.
    EXPECT_FALSE(meter.isActive());
    meter.setSyncerForRouting(syncer);
    EXPECT_TRUE(meter.isActive());
    EXPECT_TRUE(meter.isEnabled());
    // The syncer stays set here. An input index the amplifier does not have is enough to make the
    // widget inactive again.
    meter.setAddress(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 99});
    EXPECT_FALSE(meter.isActive());
}

TEST_F(CusConMeterWidgetTest, WaysZeroAndTwoGiveThreeMetersTheMiddleOneEmpty)
{
    route({{0, 0}, {2, 2}});
    CusConMeterWidget meter;
    meter.setAddress(Channel0);
    meter.setSyncerForRouting(syncer);
    // The count is the highest way plus one, not the number of outputs: ways 0 and 2 give 2 + 1 =
    // 3 meters. The meter index is the way, and way 1, which no output serves, keeps its place
    // with an empty address.
    ASSERT_EQ(meter.nOutMeters(), 3);
    EXPECT_EQ(meter.outAddress(0), (Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0}));
    EXPECT_TRUE(meter.outAddress(1).isEmpty());
    EXPECT_EQ(meter.outAddress(2), (Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 2}));
    const ZanGui::Scaler scaler(&meter);
    // Main meter, one gap, then three rows: 22 + 3 + 3 * 7 = 46 before scaling. The empty middle
    // meter takes a full row too.
    EXPECT_EQ(meter.reservedHeight(), scaler.px(22) + scaler.px(3) + 3 * scaler.px(7));

    // Output levels are linear: 0.1 is -20 dB; the middle meter and an output beyond the packet stay empty.
    const Zan::MonitoringData packet(speakerMonitoringPacket({}, {}, false, 0, 0, 0.0f, 0.0f, 0.0f));
    // Just one output level is given, so index 2, the output behind the third meter, has no value
    // and the meter falls back to MinDb.
    meter.displayMonitoringData({}, {0.1f}, packet);
    EXPECT_DOUBLE_EQ(meter.outMeter(2)->level(), CusConMeterWidget::MinDb) << "beyond the packet's outputs";
    const QVector<float> outputs{0.1f, 1.0f, 0.5f};
    // The input and output levels are judged separately: the eight inputs are turned down while
    // the three outputs of the same call are still shown.
    meter.displayMonitoringData(QVector<float>(8, 1.0f), outputs, packet);
    EXPECT_DOUBLE_EQ(meter.mainMeter()->level(), CusConMeterWidget::MinDb) << "8 input levels are no Amp2 packet";
    EXPECT_NEAR(meter.outMeter(0)->level(), -20.0, 1e-4);
    // Output 1 has a level of 1.0, which would be 0 dB, but it listens to channel 1. The meter for
    // way 1 staying at MinDb shows that levels are looked up by output address and not by meter
    // position.
    EXPECT_DOUBLE_EQ(meter.outMeter(1)->level(), CusConMeterWidget::MinDb);
    // 20 * log10(0.5) is about -6.0206 dB.
    EXPECT_NEAR(meter.outMeter(2)->level(), -6.0206, 1e-3);

    // A new routing rebuilds the meters.
    route({{1, 0}});
    // route() writes with false as its last argument, so the test emits the signal itself to make
    // the existing widget read the routing again.
    emit preset->presetChanged();
    ASSERT_EQ(meter.nOutMeters(), 1);
    EXPECT_EQ(meter.outAddress(0), (Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1}));
}

TEST_F(CusConMeterWidgetTest, NoOutputsReserveTheMainMeterOnly)
{
    route({});
    CusConMeterWidget meter;
    meter.setAddress(Channel0);
    meter.setSyncerForRouting(syncer);
    EXPECT_EQ(meter.nOutMeters(), 0);
    // With no output meters the gap of 3 is dropped along with the rows, leaving 22 before
    // scaling.
    EXPECT_EQ(meter.reservedHeight(), ZanGui::Scaler(&meter).px(22));
}

TEST_F(CusConMeterWidgetTest, MetersSitUnderTheScaleBackbone)
{
    route({{0, 0}, {2, 2}});
    CusConMeterWidget meter;
    meter.setAddress(Channel0);
    meter.setSyncerForRouting(syncer);
    // The size hint is taken after the routing is set, so that it covers the three output meters.
    meter.resize(400, meter.sizeHint().height());
    meter.show();
    // Lets the pending show and layout events run; the geometries read below are not settled
    // before that.
    QCoreApplication::processEvents();
    const QRect scale = meter.scaleWidget()->geometry();
    const QRect main = meter.mainMeter()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so + 1 means the meter touches the
    // scale without a gap or an overlap.
    EXPECT_EQ(main.top(), scale.bottom() + 1);
    EXPECT_EQ(main.height(), ZanGui::Scaler(&meter).px(22));
    int startDist = 0;
    int endDist = 0;
    meter.scaleWidget()->getBorderDistHint(startDist, endDist);
    EXPECT_EQ(main.left(), scale.left() + startDist);
    // The scale's end labels need a margin on both sides, and the meter spans only what lies
    // between, with both end pixels counted. A scale 380 wide with margins of 10 and 12 gives 380
    // - 10 - 12 + 1 = 359.
    EXPECT_EQ(main.width(), scale.width() - startDist - endDist + 1);
    for (int i = 0; i < 3; ++i) {
        const QRect out = meter.outMeter(i)->geometry();
        EXPECT_EQ(out.left(), main.left());
        EXPECT_EQ(out.width(), main.width());
        // Before scaling, the three meters start 3, 10 and 17 pixels below the main meter.
        EXPECT_EQ(out.top(), main.bottom() + 1 + ZanGui::Scaler(&meter).px(3) + i * ZanGui::Scaler(&meter).px(7));
    }
    // Everything the meters draw lies inside the widget.
    EXPECT_LE(meter.outMeter(2)->geometry().bottom(), meter.height() - 1);

    // Pixel probes: a full output bar is lit at its middle, the empty middle one is not.
    meter.outMeter(0)->setLevel(CusConMeterWidget::MaxDb);
    meter.outMeter(1)->setLevel(CusConMeterWidget::MinDb);
    meter.outMeter(0)->repaint();
    meter.outMeter(1)->repaint();
    const QPoint mid0 = meter.outMeter(0)->geometry().center();
    const QPoint mid1 = meter.outMeter(1)->geometry().center();
    EXPECT_NE(colourAt(meter, mid0), colourAt(meter, mid1));
}

TEST_F(CusConMeterWidgetTest, MutingAnOutputGreysItsMeterOnly)
{
    // Output 2 is on way 1 here, so it belongs to the second meter; muting output 2 below has to
    // reach meter index 1.
    route({{0, 0}, {2, 1}});
    CusConMeterWidget meter;
    meter.setAddress(Channel0);
    meter.setSyncerForRouting(syncer);
    ASSERT_EQ(meter.nOutMeters(), 2);
    ZanGui::LevelMeter *first = meter.outMeter(0);
    ZanGui::LevelMeter *second = meter.outMeter(1);
    meter.resize(300, meter.sizeHint().height());
    meter.show();
    // Both bars are filled so that the centre pixel lies on the lit part, where a change of colour
    // can be seen.
    first->setLevel(CusConMeterWidget::MaxDb);
    second->setLevel(CusConMeterWidget::MaxDb);
    QCoreApplication::processEvents();
    const QColor before = colourAt(meter, second->geometry().center());
    const QColor firstBefore = colourAt(meter, first->geometry().center());

    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 2, Zan::MuteTag}, true, true);
    // The same pointers show that a mute recolours the meters without rebuilding them. The calls
    // through first and second below depend on that.
    EXPECT_EQ(meter.outMeter(0), first) << "no layout change";
    EXPECT_EQ(meter.outMeter(1), second);
    second->repaint();
    first->repaint();
    EXPECT_NE(colourAt(meter, second->geometry().center()), before) << "greyed";
    EXPECT_EQ(colourAt(meter, first->geometry().center()), firstBefore);
}
