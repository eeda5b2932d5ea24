// The shared preset choice of a device and the take-over question.

#include "app/common/deviceselectors.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "zan/preset/dpreset.h"
#include "support/app/apptest.h"
#include "support/waitfor.h"
#include "zan/devices/presetlistsyncer.h"

namespace {

class DeviceSelectorsTest : public AppTest
{
};

TEST_F(DeviceSelectorsTest, NoDeviceOrNoListOffersNothing)
{
    EXPECT_TRUE(JovSharedUi::selectableIdxsForDevice(nullptr).isEmpty());
    EXPECT_TRUE(JovSharedUi::selectableNamesForDevice(nullptr).isEmpty());
}

TEST_F(DeviceSelectorsTest, ListedPresetsAreOfferedInOrder)
{
    Qel::JovMockDevice *device = addJovDevice(154, QStringLiteral("Jov One"));
    const std::unique_ptr<Zan::DPreset> preset = device->getLivePresetClone();
    for (int k = 0; k < 3; ++k)
        device->addPreset(preset.get(), k == 2);
    ASSERT_TRUE(waitFor([&] { return device->presetListSyncer() != nullptr; }));
    device->presetListSyncer()->resyncPresetList();
    ASSERT_TRUE(waitFor([&] { return device->presetListSyncer()->presetList().data().size() >= 3; }, 10000));
    const Zan::PresetInfoList &list = device->presetListSyncer()->presetList();
    QList<Zan::PresetInfoList::Index> listed;
    for (const auto &entry : list.rawList(0))
        listed.append(entry.index);
    EXPECT_EQ(JovSharedUi::selectableIdxsForDevice(device), listed);
    EXPECT_EQ(JovSharedUi::selectableNamesForDevice(device), list.names());
}

TEST_F(DeviceSelectorsTest, TakeOverOnlyOnItsButton)
{
    const struct {
        bool close;
        const char *answer;
        bool taken;
    } cases[] = {{false, "Take Over", true}, {false, "Cancel", false}, {true, nullptr, false}};
    Qel::Amp2MockDevice *device = addAmp2Device(QStringLiteral("Krel One"));
    for (const auto &c : cases) {
        if (c.close)
            prompter.close();
        else
            prompter.answer(QLatin1String(c.answer));
        EXPECT_EQ(Kos::askIfDeviceTakeOver(device, nullptr), c.taken) << (c.answer ? c.answer : "closed");
    }
    ASSERT_EQ(prompter.shown.size(), 3);
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Information);
    EXPECT_EQ(prompter.shown.first().title.toStdString(), "Take Over Connection to \"Krel One\"");
    EXPECT_EQ(prompter.shown.first().text.toStdString(),
              "\"Krel One\" is currently engaged with another control unit. Do you want to take over its connection?");
}

} // namespace
