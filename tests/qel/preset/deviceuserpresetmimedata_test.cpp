/*
 * Checks the drag payload for user presets that lie on a device. The fixture gives a test device a
 * type, a vendor and a name, and puts a recording syncer on top of it from which each payload is
 * built. One test reads everything back while the syncer lives, the other destroys the syncer
 * first, which shows what the payload keeps itself and what it looks up through the syncer.
 */
#include "qel/preset/deviceuserpresetmimedata.h"

#include "support/deviceids.h"
#include "support/presetlistsyncerfixture.h"

#include <memory>

namespace {

using Index = Zan::PresetInfoList::Index;

class DevicePayload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Zan::tDeviceData record;
        record.typeId = 176_dti;
        record.vendorId = Zan::VendorId(49);
        Zan::DeviceData data(record);
        data.setName(QStringLiteral("Stage Left"));
        device.data = data;
    }

    // The syncer is built with this device's address, so the device is declared first: it is then
    // constructed before the syncer and destroyed after it.
    TestDevice device;
    std::unique_ptr<RecordingSyncer> syncer = std::make_unique<RecordingSyncer>(&device);
};

TEST_F(DevicePayload, CarriesTheSlotsAndTheDeviceIdentity)
{
    const QVector<Index> dragged{Index(3, true, 0), Index(7, true, 1)};
    const Qel::DeviceUserPresetMimeData payload(syncer.get(), dragged);
    EXPECT_FALSE(payload.hasLocalPresets());
    EXPECT_EQ(payload.sourceSyncer(), syncer.get());
    EXPECT_EQ(payload.presetIdxs(), dragged);
    EXPECT_TRUE(payload.localPresets().isEmpty());
    EXPECT_EQ(payload.deviceSpecMini(), (Zan::DeviceSpecMini{Zan::VendorId(49), Zan::DeviceTypeId(176), {}}));
    EXPECT_TRUE(payload.text().startsWith(QStringLiteral("Presets on \"Stage Left\":"))) << qPrintable(payload.text());
    EXPECT_TRUE(payload.technicalNameSrc().contains(QStringLiteral("Stage Left")));
    // Recognised by the cast receivers use, not by a format.
    EXPECT_NE(qobject_cast<const Qel::UserPresetMimeData *>(&payload), nullptr);
    EXPECT_TRUE(payload.formats().contains(QStringLiteral("text/plain")));
}

TEST_F(DevicePayload, ASyncerGoneBeforeTheDropLeavesNoSource)
{
    const Qel::DeviceUserPresetMimeData payload(syncer.get(), {Index(3, true, 0)});
    // The payload outlives its syncer here, as when a device vanishes in mid-drag. The source
    // pointer must turn null instead of dangling, and the technical name goes with it.
    syncer.reset();
    EXPECT_EQ(payload.sourceSyncer(), nullptr);
    EXPECT_EQ(payload.technicalNameSrc(), QString());
    // The identity stays what it was when the drag began.
    EXPECT_EQ(payload.deviceSpecMini().deviceTypeId, 176_dti);
}

} // namespace
