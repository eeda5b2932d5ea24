// The shared preset choice of a device and the take-over question.

#include "app/common/deviceselectors.h"
#include "app/common/appstyleconfig.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/presetstructure.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "zangui/style/globalstyleparams.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "zan/preset/dpreset.h"
#include "support/app/apptest.h"
#include "support/waitfor.h"
#include "zan/devices/presetlistsyncer.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSignalSpy>

namespace {

// Adds nothing of its own: it gives the suite its name and passes on the mock devices and the
// scripted prompter of AppTest.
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
    // Adds three copies of the device's live preset, so the list has at least three entries whose
    // order can be compared.
    for (int k = 0; k < 3; ++k)
        device->addPreset(preset.get(), k == 2);
    // The syncer may not exist right after the device is added. ASSERT ends the test here if it
    // does not appear, because the next line dereferences it.
    ASSERT_TRUE(waitFor([&] { return device->presetListSyncer() != nullptr; }));
    device->presetListSyncer()->resyncPresetList();
    // The test waits for at least three entries, not exactly three, so presets the device already
    // had do not upset it.
    ASSERT_TRUE(waitFor([&] { return device->presetListSyncer()->presetList().data().size() >= 3; }, 10000));
    const Zan::PresetInfoList &list = device->presetListSyncer()->presetList();
    QList<Zan::PresetInfoList::Index> listed;
    for (const auto &entry : list.rawList(0))
        listed.append(entry.index);
    // Comparing whole lists checks the order as well as the contents, for the indexes here and for
    // the names in the next line.
    EXPECT_EQ(JovSharedUi::selectableIdxsForDevice(device), listed);
    EXPECT_EQ(JovSharedUi::selectableNamesForDevice(device), list.names());
}

TEST_F(DeviceSelectorsTest, TakeOverOnlyOnItsButton)
{
    // Only the confirming button counts as consent. Cancelling and closing the question must both
    // return false, so a device is not taken over by dismissing the dialog.
    const struct {
        bool close;
        const char *answer;
        bool taken;
    } cases[] = {{false, "Take Over", true}, {false, "Cancel", false}, {true, nullptr, false}};
    Qel::Amp2MockDevice *device = addAmp2Device(QStringLiteral("Krel One"));
    for (const auto &c : cases) {
        // The reply has to be set up before the call, whose return value depends on it. The
        // closing case has no answer text, which is why the failure message below picks another
        // word for it.
        if (c.close)
            prompter.close();
        else
            prompter.answer(QLatin1String(c.answer));
        EXPECT_EQ(Kos::askIfDeviceTakeOver(device, nullptr), c.taken) << (c.answer ? c.answer : "closed");
    }
    // Three calls must have produced three questions, which also makes it valid to read the first
    // one below.
    ASSERT_EQ(prompter.shown.size(), 3);
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Information);
    EXPECT_EQ(prompter.shown.first().title.toStdString(), "Take Over Connection to \"Krel One\"");
    EXPECT_EQ(prompter.shown.first().text.toStdString(),
              "\"Krel One\" is currently engaged with another control unit. Do you want to take over its connection?");
}


// The box every window shows a device's presets in: icons by who may change the preset, the modified
// active preset marked and selected, and no selection signal while it is filled.
class PresetSelectorTest : public DeviceSelectorsTest
{
protected:
    // The selector takes its icons from the shared style object, so the style is built before each
    // test, after the base fixture has set up its environment.
    void SetUp() override
    {
        DeviceSelectorsTest::SetUp();
        AppStyleConfig::initAndBuildStylesheet(nullptr);
    }

    // Returns the device once its preset list has been synced. The waits use EXPECT because ASSERT
    // needs a function returning void, while this one returns a pointer.
    Qel::JovMockDevice *deviceWithThreePresets()
    {
        Qel::JovMockDevice *device = addJovDevice(154, QStringLiteral("Jov One"));
        const std::unique_ptr<Zan::DPreset> preset = device->getLivePresetClone();
        for (int k = 0; k < 3; ++k)
            device->addPreset(preset.get(), k == 2);
        EXPECT_TRUE(waitFor([&] { return device->presetListSyncer() != nullptr; }));
        device->presetListSyncer()->resyncPresetList();
        EXPECT_TRUE(waitFor([&] { return device->presetListSyncer()->presetList().data().size() >= 3; }, 10000));
        return device;
    }
};

TEST_F(PresetSelectorTest, NullDeviceLeavesTheBoxEmpty)
{
    QComboBox box;
    // The old item shows that a null device clears the box instead of leaving it as it was.
    box.addItem(QStringLiteral("left over"));
    JovSharedUi::updatePresetSelector(nullptr, &box);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(PresetSelectorTest, ActivePresetIsSelectedAndMarkedOnlyWhenModified)
{
    Qel::JovMockDevice *device = deviceWithThreePresets();
    Zan::PresetListSyncer *syncer = device->presetListSyncer();
    const QList<Zan::PresetInfoList::Index> idxs = JovSharedUi::selectableIdxsForDevice(device);
    const QStringList names = JovSharedUi::selectableNamesForDevice(device);
    ASSERT_GE(idxs.size(), 3);
    const int last = idxs.size() - 1;
    // Each row gives the preset made active, whether it is modified, the row the box must select
    // and the mark expected there. Being active without changes selects the row but adds no mark.
    // The last row of the list is included to cover its end.
    const struct {
        int active; // -1: none set
        bool dirty;
        int current;
        const char *suffix;
    } cases[] = {{-1, false, -1, ""}, {1, false, 1, ""}, {1, true, 1, "*"}, {last, true, last, "*"}};
    for (const auto &c : cases) {
        const std::string label = "active " + std::to_string(c.active) + (c.dirty ? " modified" : "");
        // A negative entry cannot be looked up in the list, so the other branch activates an index
        // the list does not hold; the box must then select nothing.
        if (c.active >= 0)
            syncer->setActivePreset(idxs.at(c.active), idxs.at(c.active), c.dirty);
        else
            syncer->setActivePreset(Zan::PresetInfoList::Index(250, false, 0), {}, false); // not listed
        QComboBox box;
        // Adding the first item to an empty QComboBox normally makes it current and emits this
        // signal. The spy is connected before the box is filled, so a count of zero shows that
        // filling and selecting stay silent.
        QSignalSpy changed(&box, qOverload<int>(&QComboBox::currentIndexChanged));
        JovSharedUi::updatePresetSelector(device, &box);
        EXPECT_EQ(changed.count(), 0) << label;
        ASSERT_EQ(box.count(), idxs.size()) << label;
        EXPECT_EQ(box.currentIndex(), c.current) << label;
        for (int k = 0; k < box.count(); ++k) {
            // With row 1 active and modified, row 1 must read as its name followed by an asterisk
            // while the other rows show their bare names.
            const QString expected = names.at(k) + QLatin1String(k == c.active ? c.suffix : "");
            EXPECT_EQ(box.itemText(k).toStdString(), expected.toStdString()) << label;
            // The index stored with the item identifies the preset. The text cannot, since it may
            // carry the mark and names may repeat.
            EXPECT_EQ(box.itemData(k).value<Zan::PresetInfoList::Index>(), idxs.at(k)) << label;
        }
        EXPECT_EQ(JovSharedUi::selectableNamesForDevice(device), names) << "names never carry the mark";
    }
}

TEST_F(PresetSelectorTest, IconsTellUserPresetsFromFactoryOnes)
{
    Qel::JovMockDevice *device = deviceWithThreePresets();
    const auto structure =
        static_cast<Qel::PresetStructure>(Qel::DCRUniversal::presetStructure(device->deviceData()));
    // A flat preset list is shown without icons, as the beam steering test below checks, so this
    // test needs a device with another structure.
    ASSERT_NE(structure, Qel::FlatPresetList);
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    const qint64 smile = style->icon(QStringLiteral("smile32"), Zan::IconColourScheme::Button).cacheKey();
    const qint64 factory = style->icon(QStringLiteral("factory32"), Zan::IconColourScheme::Button).cacheKey();
    // Icons are told apart by cache key. If the two keys were equal, the comparison in the loop
    // would pass whichever icon was chosen.
    ASSERT_NE(smile, factory);
    QComboBox box;
    JovSharedUi::updatePresetSelector(device, &box);
    const QList<Zan::PresetInfoList::Index> idxs = JovSharedUi::selectableIdxsForDevice(device);
    bool sawUser = false, sawFactory = false;
    for (int k = 0; k < box.count(); ++k) {
        // The expected icon follows from the rule for who may modify a preset, not from the row's
        // position. The two flags record that both kinds occurred, since a list of one kind would
        // test only half of the choice.
        const bool user = Qel::isUserModifiablePreset(idxs.at(k), structure);
        (user ? sawUser : sawFactory) = true;
        EXPECT_EQ(box.itemIcon(k).cacheKey(), user ? smile : factory) << k;
    }
    EXPECT_TRUE(sawUser && sawFactory);
}

TEST_F(PresetSelectorTest, BeamSteeringDeviceOffersBankZeroWithoutIcons)
{
    Zan::MockDevice *device = addBsaDevice(QStringLiteral("Beam One"));
    // The device comes back as the general mock type, while cloning the live preset and adding
    // presets are called through the virtual device type. The cast is unchecked and relies on
    // addBsaDevice creating such a device.
    auto *virtualDevice = static_cast<Qel::VirtualDevice *>(device);
    const std::unique_ptr<Zan::DPreset> preset = virtualDevice->getLivePresetClone();
    for (int k = 0; k < 2; ++k)
        virtualDevice->addPreset(preset.get(), false);
    ASSERT_TRUE(waitFor([&] { return device->presetListSyncer() != nullptr; }));
    device->presetListSyncer()->resyncPresetList();
    ASSERT_TRUE(waitFor([&] { return device->presetListSyncer()->presetList().data().size() >= 2; }, 10000));
    ASSERT_EQ(Qel::DCRUniversal::presetStructure(device->deviceData()), Qel::FlatPresetList);
    // Counts the bank 0 entries straight from the synced list, so the expected number of rows does
    // not come from the selector being tested.
    int bankZero = 0;
    for (const auto &entry : device->presetListSyncer()->presetList().rawList(0))
        bankZero += entry.index.bank == 0 ? 1 : 0;
    QComboBox box;
    JovSharedUi::updatePresetSelector(device, &box);
    // With no entries in bank 0 the loop below would check nothing and the test would pass empty.
    ASSERT_GT(bankZero, 0);
    EXPECT_EQ(box.count(), bankZero);
    for (int k = 0; k < box.count(); ++k) {
        EXPECT_EQ(box.itemData(k).value<Zan::PresetInfoList::Index>().bank, 0) << k;
        EXPECT_TRUE(box.itemIcon(k).isNull()) << k;
    }
}

} // namespace
