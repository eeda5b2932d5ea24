#include "qel/preset/deviceaudiodescription.h"

#include "support/deviceids.h"
#include "synceddevice.h"

#include <gtest/gtest.h>

namespace {

using Index = Zan::PresetInfoList::Index;

} // namespace

TEST(DeviceAudioDescriptionTest, devicesThatHaveNotToldTheirActivePreset)
{
    EXPECT_EQ(Qel::deviceAudioDescription(nullptr, QStringLiteral("unnamed")), "?");
    // The factory builds no device of an unknown type.
    for (Zan::DeviceTypeId type : {176_dti, 273_dti, 132_dti}) {
        SCOPED_TRACE(type);
        const auto device = deviceOfType(type);
        ASSERT_NE(device->presetListSyncer(), nullptr);
        EXPECT_EQ(Qel::deviceAudioDescription(device->presetListSyncer(), QStringLiteral("unnamed")), "unnamed");
    }
}

TEST(DeviceAudioDescriptionTest, activePresetWithItsStateAndBase)
{
    const auto device = syncedDevice(Zan::DeviceTypeId(132), {QStringLiteral("Alpha"), QStringLiteral("Beta")});
    Zan::PresetListSyncer *syncer = device->presetListSyncer();
    ASSERT_EQ(syncer->presetList().names(), (QStringList{"Alpha", "Beta"}));

    const Index alpha(0, false, 0);
    const Index beta(1, false, 0);
    const struct
    {
        const char *name;
        Index active, base;
        bool dirty;
        const char *expected;
    } cases[] = {
        {"its own base", alpha, alpha, false, "Alpha"},
        {"modified", alpha, alpha, true, "Alpha*"},
        {"based on another", beta, alpha, false, "Beta (based on Alpha)"},
        {"modified and based on another", beta, alpha, true, "Beta* (based on Alpha)"},
        {"an index the list does not name", Index(7, false, 0), Index(7, false, 0), false, "unnamed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        syncer->setActivePreset(c.active, c.base, c.dirty);
        EXPECT_EQ(Qel::deviceAudioDescription(syncer, QStringLiteral("unnamed")), c.expected);
    }
}
