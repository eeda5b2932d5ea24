/*
 * Checks which mock device a factory builds from its current settings, with what data and under
 * which unique id. A factory keeps a device record that setDeviceTypeId changes and buildDevice
 * reads, so settings carry over from one build to the next. Unique ids come from a counter shared
 * by all factories, which is why the fixture resets it around each test.
 */
#include "qel/virtualdevices/mockdevicefactory.h"

#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "support/deviceids.h"
#include "support/projecttestsupport.h"
#include "zan/common/exception.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/mockcommunicator.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Resetting before a test makes the first id predictable, 0xFFFF0000; resetting afterwards keeps a
// test that moved the counter, such as to 0xFFFFFFFE, from affecting whatever runs next.
class MockDeviceFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { Qel::MockDeviceFactory::resetNextUid(); }
    void TearDown() override { Qel::MockDeviceFactory::resetNextUid(); }

    Qel::MockDeviceFactory factory{projectTestRepository()};
};

} // namespace

// Pins the values a device gets when nothing is set on the factory. It has no QObject parent, so
// the returned pointer is its only owner.
TEST_F(MockDeviceFactoryTest, defaultsBuildAJovModule)
{
    const auto device = factory.buildDevice(false);
    ASSERT_NE(dynamic_cast<Qel::JovMockDevice *>(device.get()), nullptr);
    const Zan::DeviceData data = device->deviceData();
    EXPECT_EQ(data.typeId(), 132_dti);
    EXPECT_EQ(data.name(), "Mock Device");
    EXPECT_EQ(quint8(data.vendorId()), 1);
    EXPECT_EQ(data.firmwareVersion(), Zan::FirmwareVersionNumber(0, 9, 10, 0));
    EXPECT_EQ(data.serial(), 12345);
    EXPECT_EQ(data.data().startupPreset, 255);
    EXPECT_EQ(device->uniqueId(), 0xFFFF0000_uid);
    EXPECT_EQ(device->mockCommunicator()->answerDelay(), std::chrono::milliseconds(500));
    EXPECT_EQ(device->parent(), nullptr);
}

TEST_F(MockDeviceFactoryTest, uniqueIdsCountUpOverFactoriesAndStopBeforeTheNoIdValue)
{
    Qel::MockDeviceFactory other(projectTestRepository());
    EXPECT_EQ(factory.buildDevice(false)->uniqueId(), 0xFFFF0000_uid);
    EXPECT_EQ(other.buildDevice(false)->uniqueId(), 0xFFFF0001_uid);

    // Moves the counter to the last id that may be given out, so the limit is reached with one
    // more build.
    Qel::MockDeviceFactory::resetNextUid(Zan::DeviceUniqueId(0xFFFFFFFE));
    EXPECT_EQ(factory.buildDevice(false)->uniqueId(), 0xFFFFFFFE_uid);
    // 0xFFFFFFFF is the value of a device without unique id: no device gets it.
    EXPECT_THROW(factory.buildDevice(false), Zan::Exception);
    // The second attempt shows that the counter stays exhausted after a failure and does not wrap
    // round to low ids.
    EXPECT_THROW(factory.buildDevice(false), Zan::Exception);
}

TEST_F(MockDeviceFactoryTest, deviceTypeDecidesFamilyAndMetaFlags)
{
    struct Case
    {
        Zan::DeviceTypeId type;
        int metaFlags;
        const char *family;
    };
    const Case cases[] = {{Zan::DeviceTypeId(176), 1, "amp2"}, {Zan::DeviceTypeId(273), 1, "bsa"}, {Zan::DeviceTypeId(130), 0, "jov"}, {Zan::DeviceTypeId(64), 0, "jov"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Sets a type with meta flags 1 first, so that types 130 and 64 pass only if the next call
        // really clears the flags and does not just leave a default of 0.
        factory.setDeviceTypeId(Zan::DeviceTypeId(273));
        factory.setDeviceTypeId(c.type);
        EXPECT_EQ(factory.deviceData().data().metaFlags, c.metaFlags);
        const auto device = factory.buildDevice(false);
        const QString family = dynamic_cast<Qel::Amp2MockDevice *>(device.get()) ? "amp2"
                               : dynamic_cast<Qel::BsaMockDevice *>(device.get()) ? "bsa"
                               : dynamic_cast<Qel::JovMockDevice *>(device.get()) ? "jov"
                                                                                   : "?";
        EXPECT_EQ(family, c.family);
    }
}

// Bit 0 of the hardware features is added to the built device's data only. If it were written to
// the factory's record, it would show up in the type 130 device built afterwards.
TEST_F(MockDeviceFactoryTest, amp2BuildReportsDanteWithoutChangingTheFactory)
{
    factory.setDeviceTypeId(Zan::DeviceTypeId(176));
    const auto amp2 = factory.buildDevice(false);
    EXPECT_TRUE(amp2->deviceData().hardwareFeatures() & 1);
    EXPECT_FALSE(factory.deviceData().hardwareFeatures() & 1);
    factory.setDeviceTypeId(Zan::DeviceTypeId(130));
    EXPECT_FALSE(factory.buildDevice(false)->deviceData().hardwareFeatures() & 1);
}

// Example bands start at 25 and triple each time: 25, 75, 225 and so on up to 18225 for band 6.
// Gains follow 10 * cos(i), so band 0 has 10 and band 1 about 5.4.
TEST_F(MockDeviceFactoryTest, exampleDataGivesSevenBandsOnTheFirstChannel)
{
    factory.setDeviceTypeId(Zan::DeviceTypeId(176));
    const auto device = factory.buildAmp2Device(true);
    const auto live = device->getLivePresetClone();
    EXPECT_EQ(live->nChildren(Zan::TIAddr::fromString("/device/input[0]"), Zan::EqTag), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const QString band = QStringLiteral("/device/input[0]/eq[%1]/").arg(i);
        // The tolerance is one percent of the frequency, as a fixed one would be too wide for 25
        // or too narrow for 18225.
        EXPECT_NEAR(live->readValue(Zan::TIAddr::fromString(band + "frequency")).toDouble(), 25.0 * std::pow(3.0, i),
                    25.0 * std::pow(3.0, i) * 0.01);
        EXPECT_NEAR(live->readValue(Zan::TIAddr::fromString(band + "gain")).toDouble(), 10.0 * std::cos(double(i)), 0.1);
    }
    EXPECT_EQ(live->readValue(Zan::TIAddr::fromString("/device/input[0]/name")).toString(), "Example Channel");

    // The example data is checked on the Amp2 device; for a Jov type the request must still yield
    // a device of the right family.
    factory.setDeviceTypeId(Zan::DeviceTypeId(130));
    EXPECT_NE(dynamic_cast<Qel::JovMockDevice *>(factory.buildDevice(true).get()), nullptr);
}
