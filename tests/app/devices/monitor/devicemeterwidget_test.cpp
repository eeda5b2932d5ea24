/*
 * Feeds hand-built monitoring packets to a DeviceMeterWidget through the device's signal and reads
 * the levels back from its meters. The signal is connected to displayMonitoringData by the tests
 * that need it, and feed() then delivers a packet synchronously, so the meters can be read right
 * after it. The tests cover the conversion to decibels and percent, packets that must leave the
 * meters alone, and which columns are visible.
 */
#include "app/devices/monitor/devicemeterwidget.h"

#include "zan/protocol/monitoringdata.h"
#include "zangui/panel/scalelevelmeter.h"

#include "support/logcapture.h"
#include "support/monitoringpacket.h"
#include "support/testdevice.h"

#include <gtest/gtest.h>

#include <QLabel>

// The meter panel of the monitoring window fed with monitoring packets of a device double.
namespace {

class DeviceMeterWidgetTest : public ::testing::Test
{
protected:
    // Checks that the packet parses before it is emitted, so the malformed cases are rejected by
    // the widget and not by the parser.
    void feed(const QByteArray &bytes, int component)
    {
        const Zan::MonitoringData data(bytes);
        ASSERT_TRUE(data.isValid());
        emit device.receivedMonitoringData(&device, data, component);
    }

    TestDevice device;
    DeviceMeterWidget meters;
};

} // namespace

TEST_F(DeviceMeterWidgetTest, PacketsSetTheComponentsMeters)
{
    // Four visible columns make component 7 of the last case a hidden one.
    meters.setNComponentsVisible(4);
    // setDevice asks the repository; the connection alone is what these tests need.
    QObject::connect(&device, &Zan::Device::receivedMonitoringData, &meters, &DeviceMeterWidget::displayMonitoringData);
    // Inputs, outputs and peak are linear factors shown as 20 * log10(x), with the largest of
    // several levels winning: {0.1, 0.001} gives 0.1, which is -20 dB. The thermo and psu bytes
    // are shares of 255: 128 / 255 is 50.196 percent and 51 / 255 is 20.
    struct Case
    {
        int component;
        QVector<float> inputs;
        QVector<float> outputs;
        quint8 thermo;
        quint8 psu;
        float peak;
        double inputDb;
        double outputDb;
        double limiterDb;
        double thermoPercent;
        double psuPercent;
    };
    // The input meter shows every component's packets and falls slowly: the cases raise its level.
    const Case cases[] = {
        // Nothing has no logarithm: the meters show their minimum.
        {3, {0.0f}, {0.0f}, 0, 0, 0.0f, -60.0, -60.0, -12.0, 0.0, 0.0},
        {2, {0.01f}, {0.1f, 0.001f}, 0, 0, 0.5f, -40.0, -20.0, -6.0206, 0.0, 0.0},
        {0, {0.1f, 1.0f}, {0.5f}, 255, 128, 1.0f, 0.0, -6.0206, 0.0, 100.0, 50.196},
        // A hidden column is still updated.
        {7, {1.0f}, {1.0f}, 51, 0, 1.0f, 0.0, 0.0, 0.0, 20.0, 0.0},
    };
    for (const Case &c : cases) {
        feed(speakerMonitoringPacket(c.inputs, c.outputs, true, c.thermo, c.psu, c.peak), c.component);
        EXPECT_NEAR(meters.inputMeter()->level(), c.inputDb, 1e-3) << c.component;
        EXPECT_NEAR(meters.outputMeter(c.component)->level(), c.outputDb, 1e-3) << c.component;
        EXPECT_NEAR(meters.limiterMeter(c.component)->level(), c.limiterDb, 1e-3) << c.component;
        EXPECT_NEAR(meters.speakerRmsMeter(c.component)->level(), c.thermoPercent, 1e-2) << c.component;
        EXPECT_NEAR(meters.psuRmsMeter(c.component)->level(), c.psuPercent, 1e-2) << c.component;
    }
    feed(speakerMonitoringPacket({1.0f}, {1.0f}, true, 0, 0, 0.5f, 0.5f, 0.5f), 1);
    // 0.5 * 0.5 * 0.5 is 0.125, about -18.06 dB. That lies below the -12 dB shown for a factor of
    // zero, so a small non-zero product is not cut off there.
    EXPECT_NEAR(meters.limiterMeter(1)->level(), 20 * std::log10(0.125), 1e-3) << "the product of the three factors";
}

TEST_F(DeviceMeterWidgetTest, MalformedPacketsAreIgnored)
{
    QObject::connect(&device, &Zan::Device::receivedMonitoringData, &meters, &DeviceMeterWidget::displayMonitoringData);
    feed(speakerMonitoringPacket({0.5f}, {0.5f}, true, 10), 0);
    // The accepted packet leaves -6.02 dB here. The bad packets for component 0 that carry an
    // output level have 1.0, so taking one over would raise the meter to 0 dB.
    const double before = meters.outputMeter(0)->level();
    struct Case
    {
        QByteArray packet;
        int component;
        const char *warning;
    };
    const Case cases[] = {
        {speakerMonitoringPacket({1.0f}, {}, true), 0, "Received Zan::MonitoringData has no input or output levels. Ignoring."},
        {speakerMonitoringPacket({1.0f}, {1.0f}, false), 0, "Received Zan::MonitoringData has no SpeakerSummary extension."},
        {speakerMonitoringPacket({1.0f}, {1.0f}, true), 20, "Received Zan::MonitoringData for component out of range:"},
        {speakerMonitoringPacket({1.0f}, {1.0f}, true), -1, "Received Zan::MonitoringData for component out of range:"},
    };
    for (const Case &c : cases) {
        // A new capture per case, so that a warning from an earlier case cannot satisfy a later
        // one.
        LogCapture log;
        feed(c.packet, c.component);
        EXPECT_TRUE(log.has(QtWarningMsg, {c.warning})) << c.warning << " / " << log.text().toStdString();
        EXPECT_EQ(meters.outputMeter(0)->level(), before);
    }
}

TEST_F(DeviceMeterWidgetTest, ColumnsFollowTheComponentCount)
{
    // Without this isVisible() would be false for all children, whatever the column count.
    meters.show();
    meters.setNComponentsVisible(4);
    for (int c = 0; c < DeviceMeterWidget::MaxComponents; ++c)
        EXPECT_EQ(meters.outputMeter(c)->isVisible(), c < 4) << c;
    EXPECT_TRUE(meters.inputMeter()->isVisible());
    int shownCaptions = 0;
    for (const QLabel *caption : meters.findChildren<QLabel *>())
        shownCaptions += caption->isVisible();
    // 17 captions: four for each of the four visible columns and one more outside them.
    EXPECT_EQ(shownCaptions, 1 + 4 * 4);
}
