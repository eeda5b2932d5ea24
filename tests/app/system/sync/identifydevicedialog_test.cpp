/*
 * Tests the dialog that links a project object to one of the connected devices. The fixture adds
 * objects to the devices model and mock devices to the connected model; the dialog is then built
 * over both and read through its table, labels and OK button. Its rows depend on the object's kind
 * and on each device's status, so the tests wait for the connected model before they build the
 * dialog they check. Accepting writes the chosen device's unique id into the object, from which
 * the mapper makes the link.
 */
#include "app/system/sync/identifydevicedialog.h"

#include "qel/preset/deviceaudiodescription.h"
#include "support/deviceids.h"
#include "syncfixture.h"
#include "support/persistentobjectaccess.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>

namespace {

class IdentifyDeviceDialogTest : public SyncTest
{
protected:
    // addDspAmplifier() returns an id and not a row, so the object is fetched through rowById().
    // Leaving out the uid gives the object a default-constructed one, as for an object not yet
    // linked to a device.
    Qel::AmplifierObject *addAmp(const QString &name, Zan::DeviceUniqueId uid = Zan::DeviceUniqueId())
    {
        const int id = devices->addDspAmplifier(MappingDevices::JovType, uid, 2, Zan::VendorId(0x31), name,
                                                Zan::PresetInfoList::ActiveIndex);
        return qobject_cast<Qel::AmplifierObject *>(devices->deviceObject(devices->rowById(id)));
    }
    // Waits for the preset list syncer as well as the row, because a test passes the syncer on to
    // build the expected preset text.
    Qel::JovMockDevice *module(Zan::DeviceUniqueId uid, const QString &name)
    {
        Qel::JovMockDevice *made = addDevice(MappingDevices::makeJovModule(uid, name));
        EXPECT_TRUE(waitFor([&] { return connected->rowForDevice(made) >= 0 && made->presetListSyncer(); }));
        return made;
    }
    // Turns a row into one string from column 0, column 3 and the enabled flag of column 0, for
    // example "Stage | Installed | disabled", so that a failed comparison shows the whole table.
    static QStringList rows(const IdentifyDeviceDialog &dialog)
    {
        const QAbstractItemModel *model = dialog.findChild<QTableView *>(QStringLiteral("deviceTable"))->model();
        QStringList made;
        for (int row = 0; row < model->rowCount(); ++row)
            made << model->index(row, 0).data().toString() + " | " + model->index(row, 3).data().toString() + " | "
                        + (model->flags(model->index(row, 0)) & Qt::ItemIsEnabled ? "enabled" : "disabled");
        return made;
    }
    static QString text(const IdentifyDeviceDialog &dialog, const char *name)
    {
        return dialog.findChild<QLabel *>(QLatin1String(name))->text();
    }
    static bool okEnabled(const IdentifyDeviceDialog &dialog)
    {
        return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
    }
};

} // namespace

TEST_F(IdentifyDeviceDialogTest, PreselectsTheDeviceNamedLikeTheObjectAndMapsIt)
{
    Qel::AmplifierObject *amp = addAmp(QStringLiteral(" Stage "));
    module(0xFFFF0301_uid, QStringLiteral("Other"));
    // Connected second on purpose: if the name did not match, the first enabled row, "Other",
    // would be chosen instead.
    Qel::JovMockDevice *stage = module(0xFFFF0302_uid, QStringLiteral("Stage"));
    IdentifyDeviceDialog dialog(connected.get(), amp);
    EXPECT_EQ(rows(dialog), (QStringList{"Other | Ready | enabled", "Stage | Ready | enabled"}));
    ASSERT_EQ(dialog.selectedDevice(), stage) << "named like the object, blanks aside";
    // Blanks are ignored just for the match; the label keeps the name as the object has it.
    EXPECT_EQ(text(dialog, "projectNameLabel"), " Stage ");
    EXPECT_EQ(text(dialog, "devNameLabel"), "Stage");
    EXPECT_EQ(text(dialog, "devPresetLabel"),
              Qel::deviceAudioDescription(stage->presetListSyncer(), QStringLiteral("(Unnamed Preset)")));
    EXPECT_TRUE(okEnabled(dialog));

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The id is stored by the time accept() returns, while the mapper picks the device up later,
    // so the next check waits.
    EXPECT_EQ(Qel::readText(*amp, QStringLiteral("dsp.unique_id")).toUInt(), 0xFFFF0302u);
    EXPECT_TRUE(waitFor([&] { return mapper->physicalDeviceForObject(amp) == stage; }));
}

TEST_F(IdentifyDeviceDialogTest, DisabledRowsAreSkippedAndNothingIsChosenWithoutAnEnabledOne)
{
    Qel::AmplifierObject *amp = addAmp(QStringLiteral("Stage"));
    // Holding the id of the module below makes that module Installed, and so its row is disabled.
    addAmp(QStringLiteral("Taken"), Zan::DeviceUniqueId(0xFFFF0302));
    module(0xFFFF0302_uid, QStringLiteral("Stage"));
    // Each poll builds a new dialog and reads its rows. value(0) gives an empty string while there
    // is no row, so the poll simply goes on instead of reading out of range.
    ASSERT_TRUE(waitFor([&] { return rows(IdentifyDeviceDialog(connected.get(), amp)).value(0).contains("Installed"); }));
    {
        IdentifyDeviceDialog dialog(connected.get(), amp);
        EXPECT_EQ(rows(dialog), QStringList{"Stage | Installed | disabled"});
        EXPECT_EQ(dialog.selectedDevice(), nullptr) << "a disabled row named like the object does not count";
        EXPECT_FALSE(okEnabled(dialog));
        // With no device chosen, the device side shows dashes while the project side is still
        // filled in.
        EXPECT_EQ(text(dialog, "devNameLabel"), "---");
        EXPECT_EQ(text(dialog, "devPresetLabel"), "---");
        EXPECT_EQ(text(dialog, "projectPresetLabel"), "nice preset");
    }
    // The disabled row 0 has the object's name and "Spare" does not, so this choice comes from the
    // fallback to an enabled row.
    Qel::JovMockDevice *free = module(0xFFFF0303_uid, QStringLiteral("Spare"));
    IdentifyDeviceDialog dialog(connected.get(), amp);
    EXPECT_EQ(dialog.selectedDevice(), free) << "the first enabled row";
}

TEST_F(IdentifyDeviceDialogTest, ASpeakerListsOnlyDevicesOfItsComponents)
{
    module(0xFFFF0301_uid, QStringLiteral("Module"));
    const int id = devices->addSpeakerSystemCluster(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("acme.line.sys")),
                                                    DsdId::IdType<DsdId::ClusterSetupPhantom>(QStringLiteral("o")),
                                                    QStringLiteral("Left"), Zan::DeviceUniqueId(0));
    auto *system = devices->deviceObject(devices->rowById(id));
    beam = addDevice(MappingDevices::makeBeamDevice(BeamUid, QStringLiteral("Array")));
    // The same kind of device with a different setup, {3}; it must be left out just like the
    // module, which is no beam device at all.
    addDevice(MappingDevices::makeBeamDevice(Zan::DeviceUniqueId(BeamUid.value() + 1), QStringLiteral("Other model"), {3}));
    // With all three devices connected, the single row below must come from the dialog's filter
    // and not from a device that is still missing.
    ASSERT_TRUE(waitFor([&] { return connected->rowCount() == 3; }));
    IdentifyDeviceDialog dialog(connected.get(), system);
    EXPECT_EQ(rows(dialog), QStringList{"Array | Ready | enabled"});
    EXPECT_EQ(dialog.selectedDevice(), beam);
    EXPECT_EQ(text(dialog, "projectPresetLabel"), "(UI State)");
}

// Neither side reads blank when nothing is named: a module that has recalled no preset and an amplifier
// whose active preset the device's list does not name both read "(Unnamed Preset)".
TEST_F(IdentifyDeviceDialogTest, NamelessPresetsReadAsUnnamed)
{
    Qel::AmplifierObject *amp = addAmp(QStringLiteral("Stage"));
    Qel::JovMockDevice *stage = module(0xFFFF0302_uid, QStringLiteral("Stage"));
    IdentifyDeviceDialog dialog(connected.get(), amp);
    // Must hold before the labels are read, because without a chosen device the device label would
    // show "---".
    ASSERT_EQ(dialog.selectedDevice(), stage);
    EXPECT_EQ(text(dialog, "projectPresetLabel"), "(Unnamed Preset)");
    EXPECT_EQ(text(dialog, "devPresetLabel"), "(Unnamed Preset)");
}
