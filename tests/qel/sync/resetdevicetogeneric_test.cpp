/*
 * Checks how a device is reset to the generic type, which takes two device-data writes in a fixed
 * order: first the model identity is cleared, then the type is changed to 135. A table lets
 * neither, the first or the second write fail and compares the commands counted, the resulting
 * record and the box shown. A further test closes the window while the first answer is still
 * outstanding.
 */
#include "qel/sync/projectdeviceuploader.h"

#include "qel/devices/extensionrecords.h"
#include "recordingprompter.h"
#include "support/deviceids.h"
#include "support/refusingdevice.h"
#include "support/logcapture.h"
#include "support/waitfor.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/preset/devicespecmini.h"

#include <gtest/gtest.h>

#include <QWidget>

using Zan::BasicHeader;
using Zan::DeviceError;
using Icon = Qel::UploadPrompter::Icon;

namespace {

// Vendor and features get values of their own here, so the tests can tell that a reset carries
// them over instead of falling back to defaults.
Zan::tDeviceData vendorSevenModule()
{
    Zan::tDeviceData r = JovDeviceFixture::record(Zan::DeviceTypeId(140));
    r.vendorId = Zan::VendorId(7);
    r.hardwareFeatures = 0x105;
    return r;
}

} // namespace

TEST(ResetDeviceToGenericTest, eachStepReportsItsOwnFailure)
{
    struct Case
    {
        const char *name;
        bool online;
        QList<RefusingJovDevice::Refusal> refusals;
        int deviceDataWrites; // commands the device answered or refused
        int typeAfter;
        bool modelCleared;
        QList<RecordingPrompter::Shown> shown;
    };
    const QString modelTimeout =
        "We couldn't get an answer from \"Mock Device\" to our request to reset the model information. Device "
        "type was left unchanged.";
    // Refusing occurrence 0 stops the reset after one command with everything unchanged. Refusing
    // occurrence 1 comes after the identity is already gone, and nothing is rolled back: the model
    // stays cleared while the type remains 140.
    const Case cases[] = {
        {"both accepted", true, {}, 2, 135, true, {}},
        {"no answer", false, {}, 0, 140, false,
         {{Icon::Warning, "Timeout Resetting Device To Generic", modelTimeout, "Ok", false}}},
        {"model identity refused as busy", true, {{BasicHeader::MsgDeviceData, 0, DeviceError::Busy}}, 1, 140, false,
         {{Icon::Warning, "Error Resetting Device To Generic",
           "\"Mock Device\" rejected our request to reset the model information. (BUSY)", "Ok", false}}},
        {"device type refused", true, {{BasicHeader::MsgDeviceData, 1, DeviceError::BadRequest}}, 2, 140, true,
         {{Icon::Warning, "Error Resetting Device To Generic",
           "\"Mock Device\" rejected our request to reset the device type. (BAD_REQUEST) ", "Ok", false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = refusingJovDevice(vendorSevenModule());
        device->refusals = c.refusals;
        device->setOnline(c.online);
        QWidget window;
        RecordingPrompter prompter;
        LogCapture quiet;
        Qel::ProjectDeviceUploader::resetDeviceToGeneric(device.get(), &window, &prompter);
        // A successful reset shows no box, so its end is seen by the type alone; a failing one is
        // over once its box appears.
        if (c.shown.isEmpty())
            ASSERT_TRUE(waitFor([&] { return device->deviceData().typeId() == 135_dti; }));
        else
            ASSERT_TRUE(waitFor([&] { return !prompter.shown.isEmpty(); }));
        QTest::qWait(20); // nothing further arrives
        EXPECT_EQ(device->counts.value(BasicHeader::MsgDeviceData), c.deviceDataWrites);
        EXPECT_EQ(device->deviceData().typeId().value(), c.typeAfter);
        // The module keeps its own vendor-serial flag: name and model id tell the cleared identity.
        const Zan::DeviceDataExtension ext = device->deviceDataExtension();
        // Both signs are needed for a cleared identity: an empty name and the model id 0xFFFF.
        EXPECT_EQ(Zan::modelName(ext, 0).isEmpty() && Zan::modelId(ext, 0) == 0xFFFF, c.modelCleared);
        // Vendor, serial and features are written back as they were.
        EXPECT_EQ(quint8(device->deviceData().vendorId()), 7);
        // The serial comes from the fixture's record, which vendorSevenModule() leaves as it is.
        EXPECT_EQ(device->deviceData().serial(), 12345);
        EXPECT_EQ(device->deviceData().hardwareFeatures(), 0x105u);
        // The loop below indexes the recorded boxes by the expected count, so the sizes must agree
        // first.
        ASSERT_EQ(prompter.shown.size(), c.shown.size());
        for (int i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(prompter.shown[i].icon, c.shown[i].icon);
            EXPECT_EQ(prompter.shown[i].title, c.shown[i].title);
            EXPECT_EQ(prompter.shown[i].text, c.shown[i].text);
            EXPECT_EQ(prompter.shown[i].button, c.shown[i].button);
        }
    }
}

TEST(ResetDeviceToGenericTest, aClosedWindowEndsTheResetSilently)
{
    auto device = refusingJovDevice(vendorSevenModule());
    // A refusal is used because an accepted reset shows no box anyway; the busy row above shows
    // that this one would bring up a warning if the window were still open.
    device->refusals = {{BasicHeader::MsgDeviceData, 0, DeviceError::Busy}};
    RecordingPrompter prompter;
    auto window = std::make_unique<QWidget>();
    Qel::ProjectDeviceUploader::resetDeviceToGeneric(device.get(), window.get(), &prompter);
    // Destroyed before the event loop runs again, so the refusal is handled when the window no
    // longer exists.
    window.reset();
    ASSERT_TRUE(waitFor([&] { return device->counts.value(BasicHeader::MsgDeviceData) == 1; }));
    QTest::qWait(20);
    EXPECT_TRUE(prompter.shown.isEmpty());
}
