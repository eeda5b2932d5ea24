/*
 * Opens a preset library as a read-only project database and hands its presets, with a model of
 * the one given device, to a modal dialog that does the upload. Two static entry points lead
 * there: one takes a file chosen by the user, the other the firmware repository's own file after a
 * firmware check and a version comparison. Both then show a wait cursor, check the database, build
 * the dialog and run it if the device has a row to upload. The database manager and the device
 * model are locals of the entry point and must outlast the dialog, which reaches them through
 * plain pointers.
 */
#include "app/system/presetlib/readonlylibuploadoutsidekepdialog.h"

#include "app/common/kepconfig.h"
#include "app/common/prompter.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/logging.h"
#include "app/system/presetlib/devicelibuploadmodel.h"
#include "app/system/presetlib/readonlylibfiltereduploadmodel.h"
#include "app/system/presetlib/readonlylibuploadform_p.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/devicetypeexpert.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/singleconnecteddevicemodel.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr quint8 InvalidLibraryVersion = 255;
constexpr Qel::PresetLibraryType BuiltInLibrary = 0;
const char LastFileKey[] = "presetLibFnam";

// One chooser serves the whole process. While it is empty the upload uses QFileDialog, so setting
// an empty function brings the normal file dialog back.
ReadOnlyLibUploadOutsideKepDialog::FileChooser &fileChooser()
{
    static ReadOnlyLibUploadOutsideKepDialog::FileChooser chooser;
    return chooser;
}

// Lets the free functions here look up their texts in the dialog class's translation context.
QString trDialog(const char *text)
{
    return ReadOnlyLibUploadOutsideKepDialog::tr(text);
}

void refuse(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, title, text);
}

// Restores the cursor however the opening ends.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        // Qt keeps override cursors on a stack, so a second pop could remove a cursor set
        // elsewhere. The exchange lets an early restore() and the later destructor pop one entry
        // between them.
        if (std::exchange(m_set, false))
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_set = true;
};

// The result is empty both for a device without a syncer and for a syncer that has no version to
// give; callers treat the two alike.
std::optional<quint8> installedVersion(const Zan::Device *device)
{
    const Zan::PresetListSyncer *syncer = device->presetListSyncer();
    return syncer ? syncer->presetLibVersion() : std::nullopt;
}

// What the update does, by the installed version v against the built-in one b.
struct UpdateAction
{
    QString action;
    QString instruction;
    // Empty when no confirmation is asked.
    QString relation;
};

UpdateAction updateActionFor(int builtIn, quint8 installed, const QString &deviceName)
{
    // This test has to come before the comparisons: the marker is 255, so against a built-in
    // version 12 it would otherwise count as a newer library and be offered a downgrade.
    if (installed == InvalidLibraryVersion)
        return {trDialog("Install"), trDialog("Install preset library version %1 on \"%2\":").arg(builtIn).arg(deviceName),
                QString()};
    // Built-in 12 against installed 9 gives an update from 9 to 12, with no question asked. The
    // device name is filled in last, so that a "%1" inside a name is not taken for a placeholder.
    if (builtIn > installed)
        return {trDialog("Update"),
                trDialog("Update preset library from version %1 to version %2 on \"%3\":")
                    .arg(installed)
                    .arg(builtIn)
                    .arg(deviceName),
                QString()};
    // From here on the relation is set, which makes the caller ask before it goes on.
    if (builtIn == installed)
        return {trDialog("Reinstall"),
                trDialog("Reinstall preset library version %1 on \"%2\":").arg(builtIn).arg(deviceName),
                trDialog("the same as")};
    // What remains is a built-in version below the installed one, such as 9 against 12.
    return {trDialog("Downgrade"),
            trDialog("Downgrade preset library from version %1 to version %2 on \"%3\":")
                .arg(installed)
                .arg(builtIn)
                .arg(deviceName),
            trDialog("older than")};
}

bool confirmUpdate(QWidget *parent, const UpdateAction &action, int builtIn, quint8 installed)
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Warning;
    box.title = trDialog("Preset Library %1").arg(action.action);
    box.text = trDialog("<p>The preset library (version %1) delivered with this software seems to be %2 the one "
                        "(version %3) installed on the device.</p><p>Are you sure you want to upload it?</p>")
                   .arg(builtIn)
                   .arg(action.relation)
                   .arg(installed);
    box.buttons = {{trDialog("Yes, %1").arg(action.action), Prompter::Role::Yes},
                   {trDialog("No, Cancel"), Prompter::Role::No}};
    // Index 1 is the "No" button, so the default answer leaves the device as it is. The comparison
    // with 0 below relies on "Yes" being first; whoever reorders the buttons must change both
    // numbers.
    box.defaultButton = 1;
    return Prompter::current().show(parent, box) == 0;
}

// The device on its own, with the expert over the configuration's speaker library.
struct SingleDevice
{
    // The model's initializer reads the expert, so the expert must stay declared before the model:
    // members are initialized in the order of their declaration.
    SingleDevice(Zan::Device *device, const Qel::ScenarioConfiguration *configuration)
        : expert(std::make_shared<Qel::Kep::DeviceTypeExpert>(configuration->speakerLib()))
        , model(device, expert)
    {
    }
    std::shared_ptr<const Qel::Kep::DeviceTypeExpert> expert;
    Qel::SingleConnectedDeviceModel model;
};

bool usable(const Qel::ScenarioDbManager::Ptr &manager)
{
    // The null test comes first because the state is read through the dereferenced pointer.
    return manager && Qel::fileState(*manager) == Qel::ScenarioDbManager::FileState::Okay;
}

void applicationError(QWidget *parent)
{
    refuse(parent, trDialog("Application error"),
           trDialog("Updating preset failed due to an application error. Please contact your support."));
}

} // namespace

void ReadOnlyLibUploadOutsideKepDialog::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

// Ends without a message if the user cancels the file choice; an unreadable file or one without
// presets for this device is reported instead of opening the dialog.
void ReadOnlyLibUploadOutsideKepDialog::carryOutPresetLibSingleDeviceUpload(
    Zan::Device *device, const Qel::ScenarioConfiguration *configuration, QWidget *parent)
{
    Q_ASSERT(device && configuration);
    QSettings settings;
    const QString start =
        settings.value(QLatin1String(LastFileKey), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
            .toString();
    const QString caption = tr("Upload Preset Lib to \"%1\"").arg(device->name());
    const QString filter = QStringLiteral("%1 (*.%2)").arg(Config::Kep::ProjectFileDescription, Config::Kep::ProjectFileSuffix);
    const QString file = fileChooser() ? fileChooser()(parent, caption, start, filter)
                                       : QFileDialog::getOpenFileName(parent, caption, start, filter);
    if (file.isEmpty())
        return;
    // Stored before the file is opened, so the next choice starts at this file even if it turns
    // out to be unreadable. A cancelled choice keeps the earlier entry.
    settings.setValue(QLatin1String(LastFileKey), file);

    WaitCursor cursor;
    // Declared before the manager and the dialog, and therefore destroyed after them; the dialog
    // holds a pointer to the model inside.
    SingleDevice single(device, configuration);
    const Qel::ScenarioDbManager::Ptr manager =
        Qel::makeReadonlyDbManager(configuration->repository(), configuration->dspLibrary(), file);
    if (!usable(manager)) {
        if (manager)
            qCDebug(lcApp) << "Failed to open preset lib project:" << int(Qel::fileState(*manager));
        else
            qCDebug(lcApp) << "Failed to open preset lib project:" << "no db";
        // The message box waits for the user, so the wait cursor has to go first.
        cursor.restore();
        refuse(parent, tr("Project Not Readable"), tr("The application failed to read the project file \"%1\".").arg(file));
        return;
    }
    ReadOnlyLibUploadOutsideKepDialog dialog(manager->part<Qel::PresetsSystemModel>(), &single.model,
                                             manager->scenario(), parent);
    cursor.restore();
    // The constructor has already matched the presets to the device, so the answer is known before
    // anything is shown.
    if (dialog.mayRunForAllDevices())
        dialog.exec();
    else
        refuse(parent, tr("No Presets for Device"),
               tr("The selected project file \"%1\" contains no preset for the selected device \"%2\".")
                   .arg(file, device->name()));
}

// Every check that can refuse or ask runs before the library is opened: built-in version,
// firmware, installed version, then the user's consent for a reinstall or downgrade.
void ReadOnlyLibUploadOutsideKepDialog::carryOutPresetLibSingleDeviceUpdate(
    Zan::Device *device, const Qel::ScenarioConfiguration *configuration,
    const Qel::FirmwareRepositoryUniversal *firmware, FirmwareUpdateUIHelper *firmwareUi, QWidget *parent)
{
    Q_ASSERT(device && configuration && firmware && firmwareUi);
    const std::optional<int> builtIn = firmware->versionNumberPresetLib(BuiltInLibrary);
    if (!builtIn) {
        qCWarning(lcApp) << "No preset lib available for" << device->technicalName();
        refuse(parent, tr("Operation not supported"), tr("No preset lib available for this type of device."));
        return;
    }
    // Firmware counts as sufficient here when the device reports a library version at all,
    // whatever its value.
    const auto reportsVersion = [](const Zan::Device *d) { return installedVersion(d).has_value(); };
    if (!firmwareUi->requireFirmware(device, reportsVersion,
                                     tr("A firmware update is needed in order to update the preset libary."), false))
        return;
    // Read after the firmware step, since a firmware update may be what makes the version
    // available. It can still be empty, and without it no action can be chosen.
    const std::optional<quint8> installed = installedVersion(device);
    if (!installed) {
        qCWarning(lcApp) << "No versioning info, despite FW update on" << device->technicalName();
        refuse(parent, tr("Preset Lib Update Failed"),
               tr("The preset lib update failed, because the current preset lib version could not be determined."));
        return;
    }
    const UpdateAction action = updateActionFor(*builtIn, *installed, device->name());
    // A first install or an update has an empty relation and passes without a question.
    if (!action.relation.isEmpty() && !confirmUpdate(parent, action, *builtIn, *installed))
        return;

    WaitCursor cursor;
    SingleDevice single(device, configuration);
    const QString file = firmware->filenamePresetLib(BuiltInLibrary);
    const Qel::ScenarioDbManager::Ptr manager =
        Qel::makeReadonlyDbManager(configuration->repository(), configuration->dspLibrary(), file);
    // The built-in file is not the user's choice, so a failure to open it is shown as an
    // application error, with the file name going to the log.
    if (!usable(manager)) {
        cursor.restore();
        qCCritical(lcApp) << "Preset library" << file << "could not be opened";
        applicationError(parent);
        return;
    }
    ReadOnlyLibUploadOutsideKepDialog dialog(manager->part<Qel::PresetsSystemModel>(), &single.model,
                                             manager->scenario(), parent);
    // Replaces the general upload texts set by the constructor with those of the chosen action,
    // before the dialog appears.
    dialog.setTexts(action.instruction, action.action);
    cursor.restore();
    if (dialog.mayRunForAllDevices()) {
        dialog.exec();
    } else {
        applicationError(parent);
        qCCritical(lcApp) << "Preset library" << file << "is not apt for" << device->technicalName();
    }
}

// The base class gets the default instruction and button text; the update path changes them later
// through setTexts().
ReadOnlyLibUploadOutsideKepDialog::ReadOnlyLibUploadOutsideKepDialog(const Qel::PresetsSystemModel *presets,
                                                                     Qel::AbstractConnectedDevicesModel *devices,
                                                                     const Qel::Scenario *scenario, QWidget *parent)
    : ReadOnlyLibUploadBase(presets, devices, scenario, QStringLiteral("ReadOnlyLibUploadOutsideKepDialog"), true,
                            tr("<html><head/><body><p>Upload of preset lib to device:</p></body></html>"), tr("Upload"),
                            parent)
{
    // A library that places two presets on one slot, or names a version no device can hold, is not written:
    // the summary says why.
    m_form->uploadButton->setEnabled(!m_snapshot.hasDuplicates() && m_referenceVersion.has_value());
}

ReadOnlyLibUploadOutsideKepDialog::~ReadOnlyLibUploadOutsideKepDialog() = default;

void ReadOnlyLibUploadOutsideKepDialog::setTexts(const QString &instruction, const QString &buttonText)
{
    m_form->instructionLabel->setText(instruction);
    m_form->uploadButton->setText(buttonText);
}

bool ReadOnlyLibUploadOutsideKepDialog::mayRunForAllDevices() const
{
    // The filtered model drops devices without presets, so equal row counts mean that none was
    // dropped. With the single device here that is 1 against 1, or 0 against 1 when the library
    // has nothing for it.
    return m_filtered->rowCount() == m_uploadModel->rowCount();
}

QModelIndexList ReadOnlyLibUploadOutsideKepDialog::rowsToUpload() const
{
    // Needs at least one filtered row. Both entry points see to that by calling
    // mayRunForAllDevices() before exec().
    return {m_filtered->index(0, 0)};
}

void ReadOnlyLibUploadOutsideKepDialog::showFinalReport()
{
    // A status without rows yields an empty value, so the report turns into a failure as soon as
    // one row is listed as failed.
    if (m_filtered->statusMap().value(DeviceLibUploadModel::UploadStatus::Failed).isEmpty())
        m_form->showReport(tr("Successfully uploaded Preset Lib"), false);
    else
        m_form->showReport(tr("<b>Upload failed</b>"), true);
}
