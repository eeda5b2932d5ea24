#include "qel/virtualdevices/mocklivemode.h"

#include "support/hexbytes.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

// Pulses: bytes 2-3 the time-out in ms, byte 4 the monitoring period in centiseconds.
TEST(MockLiveModeTest, pulsesKeepTheConnectionAndSetTheMonitoringPeriod)
{
    Qel::MockLiveMode live;
    QSignalSpy ticks(&live, &Qel::MockLiveMode::monitoringTick);
    live.processConnectionPulse(hex("0000" "2c01" "02")); // 300 ms, every 20 ms
    EXPECT_TRUE(live.isConnected());
    QTest::qWait(110);
    EXPECT_GE(ticks.count(), 3);

    // Period 0: no more ticks, the connection stays.
    live.processConnectionPulse(hex("0000" "2c01" "00"));
    const int stopped = ticks.count();
    QTest::qWait(60);
    EXPECT_EQ(ticks.count(), stopped);
    EXPECT_TRUE(live.isConnected());

    // Without a further pulse the time-out ends the connection and the ticks.
    live.processConnectionPulse(hex("0000" "3200" "02")); // 50 ms
    ASSERT_TRUE(live.isMonitoring());
    // A loaded machine may run the time-out late; it must still come, and end both.
    EXPECT_TRUE(waitFor([&] { return !live.isConnected(); }, 2000));
    EXPECT_FALSE(live.isMonitoring());
    const int afterTimeout = ticks.count();
    QTest::qWait(60);
    EXPECT_EQ(ticks.count(), afterTimeout);
}
