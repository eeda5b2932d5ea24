// The start window's definition files and project uploads: opening a device definition file with its
// checks, uploading it, the designer's project or dropped crossover presets to a device, and browsing
// the crossover presets of a file or of the built-in library.

#include "app/start/startuploads.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/common/kepconfig.h"
#include "app/common/prompter.h"
#include "app/designer/document/presetmanager.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "app/logging.h"
#include "app/start/dddcompatibility.h"
#include "qel/devices/correctedhardwarefeatures.h"
#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectschema.h"
#include "qel/project/projectsettings.h"
#include "qel/speakers/dsddddfacadebuiltinlib.h"
#include "qel/speakers/dsddddfacadedddfile.h"
#include "qel/speakers/dsddddfacadedsdfile.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "app/common/systemmodule.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "qel/sync/projectdeviceuploader.h"
#include "qel/project/xoverpresetmimedata.h"
#include "zan/device/devicedata.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/common/exception.h"
#include "zangui/scaling/widgethelpers.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Lower case, because openDsdOrDddInternal compares it with the lowered file name; the texts show
// it in capitals through dddKind.
const QString DddSuffix = QStringLiteral("ddd");
// Uploading and browsing each remember their own last file; creating a demo device shares the key
// of the upload.
const QString UploadFileKey = QStringLiteral("dddUploadFnam");
const QString BrowseFileKey = QStringLiteral("dddBrowseFnam");
// The model id of a definition file that belongs to no model; openDddInternal refuses such a file.
constexpr quint16 NoModelId = 0xFFFF;

QString dddKind()
{
    return DddSuffix.toUpper();
}

QString settingOrDesktop(const QString &key)
{
    // The stored value is a file path, which makes the dialog open in that file's folder; before
    // the first choice it opens on the desktop.
    return QSettings().value(key, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).toString();
}

DddDescription describe(const Qel::ProjectSettings *settings)
{
    DddDescription d;
    // Without settings the description keeps its default values.
    if (!settings)
        return d;
    // Vendor numbers above 255 are held at 255: 300 becomes 255, 7 stays 7.
    d.identity.vendorId = Zan::VendorId(std::min<int>(int(settings->vendorId()), 255));
    d.identity.deviceTypeId = settings->deviceTypeId();
    d.identity.modelIds = {settings->modelId()};
    d.fullModelId = settings->fullModelId();
    d.modelName = settings->modelName();
    return d;
}

DddDescription describe(const Zan::Device *device)
{
    // The values must follow the order of the members of DddDescription: identity, full model id,
    // model name. The device must not be null.
    return {Zan::deviceSpecMini(device), Zan::fullModelId(device), Zan::modelName(device->deviceDataExtension(), 0)};
}

} // namespace

StartUploads::StartUploads(QWidget *window, Qel::DCRUniversal *repository,
                           const std::shared_ptr<Qel::DbManager> &projectDb, PresetManager *presetManager,
                           Qel::ScenarioConfiguration *configuration, Qel::ScenarioDbManager *scenarioDb,
                           Qel::FirmwareRepositoryUniversal *firmware, DemoDeviceController *demoDevices,
                           DeviceOverviewModel *table, FirmwareUpdateUIHelper *firmwareFlows,
                           AbstractConWindowFactory *controllerWindows, SystemModule *system,
                           const std::function<QAbstractItemModel *()> &connectedDevices, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_repository(repository)
    , m_projectDb(projectDb)
    , m_presetManager(presetManager)
    , m_configuration(configuration)
    , m_scenarioDb(scenarioDb)
    , m_firmware(firmware)
    , m_demoDevices(demoDevices)
    , m_firmwareFlows(firmwareFlows)
    , m_controllerWindows(controllerWindows)
    , m_system(system)
    , m_connectedDevices(connectedDevices)
{
    // The table is needed here alone and is not kept. Its rows ask for uploads by signal, and the
    // slots test the entry and its device again, since a row may have no device.
    DeviceOverviewModel *m = table;
    connect(m, &DeviceOverviewModel::uploadDddRequested, this, &StartUploads::uploadDdd);
    connect(m, &DeviceOverviewModel::uploadDeveloperProjectRequested, this, &StartUploads::uploadDeveloperProject);
    connect(m, &DeviceOverviewModel::uploadSelectionRequested, this, &StartUploads::uploadSelection);
    connect(m, &DeviceOverviewModel::updatePresetLibRequested, this, &StartUploads::updatePresetLib);
    connect(m, &DeviceOverviewModel::uploadPresetLibRequested, this, &StartUploads::uploadReadOnlyPresetLib);
    // The dialog sits behind a function member, so it can be replaced. A cancelled dialog gives an
    // empty name, which the open methods answer with null and no box.
    chooseFileToOpen = [](QWidget *parent, const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };
}

// Opens a definition file read-only and hands it out after it passed three checks in turn: file
// state, signature, model id. Each refusal shows its own box and gives null, so a caller that gets
// null just returns.
std::unique_ptr<const Qel::DbManager> StartUploads::openDddInternal(const QString &file)
{
    if (file.isEmpty())
        return nullptr;
    // Remembered before the checks, so the next dialog starts at this file even if it is refused.
    // A definition file opened for browsing comes through here too and sets the same key.
    QSettings().setValue(UploadFileKey, file);
    std::unique_ptr<Qel::DbManager> db = Qel::DbManager::makeReadonlyDbManager(m_repository, file);
    // A database that could not be made counts as state -1. That misses the version branch, which
    // uses db, and ends in the general refusal after it.
    const Qel::DbManager::FileState state = db ? db->fileState() : Qel::DbManager::FileState(-1);
    if (state == Qel::DbManager::FileState(5)) {
        // Each arg call fills the lowest marker left: %1 the file name, %2 its version, %3 the
        // supported version; the last call fills %4 to %6 at once. Changing the order of the calls
        // would mix up the text.
        Prompter::current().tell(
            m_window, Prompter::Icon::Critical, tr("%6 Not Readable").replace(QLatin1String("%6"), dddKind()),
            tr("<p>The selected %6 cannot be read by this software version:</p><ul><li>%6 version of \"%1\": "
               "%2</li><li>%6 version supported by this software: %3</li></ul><p>Please update %4 %5 in order to be "
               "able to open the %6.</p>")
                .arg(QFileInfo(file).fileName().toHtmlEscaped())
                .arg(db->getFileVersion())
                .arg(Qel::UserDddVersion)
                .arg(QCoreApplication::organizationName(), QCoreApplication::applicationName(), dddKind()));
        return nullptr;
    }
    if (state != Qel::DbManager::Okay) {
        Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("%1 Not Readable").arg(dddKind()),
                                 tr("Sorry, but I cannot read the selected %1.").arg(dddKind()));
        qCDebug(lcApp) << "Tried to open invalid DDD, fnam=" << file << ", fileState" << int(state);
        return nullptr;
    }
    if (!db->verifyDddSignature()) {
        Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("%1 Corrupt").arg(dddKind()),
                                 tr("The signature of the %1 file could not be verified.").arg(dddKind()));
        qCDebug(lcApp) << "Blocked upload: corrupt signature in" << file;
        return nullptr;
    }
    // Callers read projectSettings() without a test of their own and rely on this one. The null
    // test must stay in front of the model id.
    if (!db->projectSettings() || db->projectSettings()->modelId() == NoModelId) {
        Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("DDD Corrupt"),
                                 tr("The DDD file is not assigned to a valid model id."));
        qCDebug(lcApp) << "Blocked upload: corrupt model id in" << file;
        return nullptr;
    }
    return db;
}

std::unique_ptr<Qel::DsdDddFacade> StartUploads::openDsdOrDddInternal(const QString &file)
{
    if (file.isEmpty())
        return nullptr;
    std::unique_ptr<Qel::DsdDddFacade> facade;
    try {
        // The ending of the name decides, in either case of letters: "Amp.DDD" is opened as a
        // device definition, and a name with another ending goes to the speaker definition reader.
        if (file.toLower().endsWith(DddSuffix)) {
            std::unique_ptr<const Qel::DbManager> db = openDddInternal(file);
            // The refusal was shown already.
            if (!db)
                return nullptr;
            // The facade takes over the database, which is therefore not used here afterwards.
            facade = Qel::DsdDddFacade::fromDddFile(std::move(db), m_configuration->speakerLibraryModel());
        } else {
            facade = Qel::DsdDddFacade::fromDsdFile(m_repository, file);
        }
    } catch (const Zan::DuplicateInfoException &) {
        Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("Preset Library Invalid"),
                                 tr("The file %1 contains duplicate presets.").arg(file));
        return nullptr;
    }
    // Reached without a facade when the reader itself gave none, so a file already refused does
    // not bring up a second box.
    if (!facade)
        Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("No Speaker Presets Found"),
                                 tr("The file %1 does not contain speaker presets that are readable by this application "
                                    "version.")
                                     .arg(file));
    return facade;
}

// Chooses a file, opens it with its checks, compares it with the device, sees to the firmware and
// then uploads. Each step can end the upload, and nothing is sent to the device before all have
// passed.
void StartUploads::uploadDdd(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    const QString file = chooseFileToOpen(m_window, tr("Upload %1 to \"%2\"").arg(dddKind(), device->name()),
                                          settingOrDesktop(UploadFileKey),
                                          tr("Device Definition Data (*.%1)").arg(DddSuffix));
    std::unique_ptr<const Qel::DbManager> db = openDddInternal(file);
    if (!db)
        return;
    const DddDescription ddd = describe(db->projectSettings());
    const DddDescription target = describe(device);
    const quint32 missing = missingHardwareFeatures(quint32(db->projectSettings()->requiredHwFeatures()),
                                                    Qel::correctedHardwareFeatures(device));
    // No lines means compatible. This comes before the firmware step, so that nobody updates a
    // device for a file it cannot take.
    const QStringList lines = dddIncompatibilityLines(target, ddd, missing, dddKind());
    if (!lines.isEmpty()) {
        Prompter::current().tell(
            m_window, Prompter::Icon::Critical, tr("%1 incompatible with \"%2\"").arg(dddKind(), device->name()),
            tr("\n\t\t\t\t\t  <p>The selected DDD is not compatible with \"%1\":</p>\n\t\t\t\t\t  ")
                    .arg(device->name().toHtmlEscaped())
                + ZanGui::toHtmlUl(lines));
        qCDebug(lcApp).noquote() << QStringLiteral("Blocking incompatible upload: dev = %1 (%2), %6 = %3 (%4), missing "
                                                   "features: 0b%5")
                                        .arg(target.fullModelId, target.modelName, ddd.fullModelId, ddd.modelName,
                                             featureBits(missing), DddSuffix);
        return;
    }
    // The condition passed in says when the firmware is good enough, hence the negation. A false
    // result ends the upload.
    if (!m_firmwareFlows->requireFirmware(
            device,
            [](const Zan::Device *d) { return !Qel::ProjectDeviceUploader::isFirmwareUpdateNeeded(d->deviceData()); },
            tr("Before uploading a %2 to \"%1\", the firmware on the device needs to be updated.")
                .arg(device->name(), dddKind()),
            false))
        return;
    // The upload takes shared ownership, so the database moves into a shared pointer; db is null
    // from here on.
    std::shared_ptr<const Qel::AbstractPresetDb> shared(std::move(db));
    // This device type gets the crossover presets of the file, the others go through the general
    // upload.
    if (device->deviceData().typeId() == Qel::Dti::KrelAmp)
        Qel::ProjectDeviceUploader::tryUploadXovers(shared, device, m_window);
    else
        Qel::ProjectDeviceUploader::tryUpload(shared, device, false, m_window);
}

void StartUploads::uploadDeveloperProject(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    // Here the user may skip the update and go on, whereas uploadDdd stops when its firmware step
    // is not met.
    if (Qel::ProjectDeviceUploader::isFirmwareUpdateNeeded(device->deviceData())) {
        Prompter::Box box;
        box.icon = Prompter::Icon::Information;
        box.title = tr("Firmware Update Recommended");
        box.text = tr("The current firmware on \"%1\" doesn't support all features needed by our software. This means "
                      "that uploading the project without firmware update may lead to malfunction. Therefore, we strongly "
                      "recommend updating the firmware first.")
                       .arg(device->name());
        box.buttons = {{tr("Update Firmware Now (Recommended)"), Prompter::Role::Accept},
                       {tr("Skip the update - I know what I'm doing!"), Prompter::Role::Action},
                       {tr("Cancel"), Prompter::Role::Reject}};
        // The answer is the index of the button in box.buttons: 0 updates, 1 skips, and another
        // value, such as 2 for Cancel, ends the upload. Reordering the buttons means changing
        // these cases.
        switch (Prompter::current().show(m_window, box)) {
        case 0:
            // An update that does not succeed ends the upload too.
            if (!m_firmwareFlows->guidedFirmwareUpdate(device))
                return;
            break;
        case 1:
            break;
        default:
            return;
        }
    }
    // Read now, while the device is known to exist, and copied into the callback.
    const bool crossovers = device->deviceData().typeId() == Qel::Dti::KrelAmp;
    // Becomes null when the device is deleted, for instance when it vanishes while the user is
    // still being asked about unsaved changes. The callback tests it before use.
    QPointer<Zan::Device> guarded(device);
    // The upload reads the project database, so it waits in the callback until the changes to the
    // working preset have been dealt with. Uploading directly after this call could send the old
    // state.
    m_presetManager->writeWorkingPresetChangesToDbIfNeeded([this, guarded, crossovers] {
        if (!guarded)
            return;
        if (crossovers)
            Qel::ProjectDeviceUploader::tryUploadXovers(m_projectDb, guarded, m_window);
        else
            Qel::ProjectDeviceUploader::tryUpload(m_projectDb, guarded, true, m_window);
    });
}

void StartUploads::uploadSelection(const ManagerDeviceEntry *entry, const Qel::XoverPresetMimeData *data)
{
    // The presets come from the database named by the dropped data, which need not be the open
    // project's.
    if (entry && entry->device() && data)
        Qel::ProjectDeviceUploader::tryUploadSelectedXovers(data->sourceDb(), data->presetIds(), entry->device(), m_window);
}

void StartUploads::browseDddFromFile()
{
    if (!m_controllerWindows)
        return;
    // The arguments fill %1 and %3 wherever they occur, so the first filter covers both kinds of
    // file and the next two one kind each; ";;" separates them.
    const QString file = chooseFileToOpen(
        m_window, tr("Browse %1").arg(dddKind()), settingOrDesktop(BrowseFileKey),
        tr("All (*.%1 *.%3);;Device Definition Data (*.%1);;%2 (*.%3)")
            .arg(DddSuffix, Config::Kep::SpeakerDefinitionFileDescription, Config::Kep::SpeakerDefinitionFileSuffix));
    std::shared_ptr<Qel::DsdDddFacade> facade = openDsdOrDddInternal(file);
    if (!facade)
        return;
    m_controllerWindows->showDddBrowser(facade, m_window);
    // Remembered after the browser was asked to show the file, so a cancelled or refused choice
    // leaves the last good one in place.
    QSettings().setValue(BrowseFileKey, file);
}

void StartUploads::browseDddLib()
{
    // The shared pointer is built with an empty owner: it points to the library but counts no
    // references and deletes nothing. An ordinary shared pointer would destroy the library when
    // the last browser lets go of it.
    if (m_controllerWindows)
        // The scenario configuration owns the library and outlives every browser.
        m_controllerWindows->showDddBrowser(
            std::shared_ptr<Qel::DsdDddFacade>(std::shared_ptr<void>(), m_configuration->dsdDddFacadeBuiltInLib()),
            m_window);
}

void StartUploads::updatePresetLib(const ManagerDeviceEntry *entry)
{
    // The controller windows are an optional module; without them, or without a device, the
    // request does nothing.
    if (entry && entry->device() && m_controllerWindows)
        m_controllerWindows->openPresetLibSingleDeviceUpdate(entry->device(), m_window);
}

void StartUploads::uploadReadOnlyPresetLib(const ManagerDeviceEntry *entry)
{
    if (entry && entry->device() && m_controllerWindows)
        m_controllerWindows->openPresetLibSingleDeviceUpload(entry->device(), m_window);
}

void StartUploads::createDemoDeviceFromDdd()
{
    const QString file = chooseFileToOpen(m_window, tr("Create Demo Device from %1").arg(dddKind()),
                                          settingOrDesktop(UploadFileKey),
                                          tr("Device Definition Data (*.%1)").arg(DddSuffix));
    const std::unique_ptr<const Qel::DbManager> db = openDddInternal(file);
    if (!db)
        return;
    // Asked after opening, because the type is known from the file's settings, which
    // openDddInternal has made sure exist.
    if (db->projectSettings()->deviceTypeId() == Qel::Dti::KrelAmp) {
        Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("%1 Unsupported").arg(dddKind()),
                                 tr("Cannot create Demo Device from this type of %1.").arg(dddKind()));
        return;
    }
    // A failure while the demo device is made must not escape into the event loop that called this
    // method, so it is logged and shown.
    try {
        // The controller gets a bare pointer, while the database is destroyed when this method
        // returns; it must not keep the pointer.
        m_demoDevices->injectDdd(db.get());
    } catch (const std::exception &e) {
        qCDebug(lcApp) << "Failed to inject user-provided DDD:" << e.what();
        Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("Error Creating Demo Device"),
                                 tr("Failed to create a demo device from \"%1\".").arg(file));
    }
}

void StartUploads::batchPresetLibUpdate()
{
    // An empty result means that the firmware collection has no preset library; the number is
    // needed again for the title of the upload.
    const std::optional<int> version = m_firmware->versionNumberPresetLib(0);
    if (!version) {
        qCCritical(lcApp) << "No preset lib available";
        Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("Operation not supported"),
                                 tr("No preset lib available for this type of device."));
        return;
    }
    if (!m_system)
        return;
    const QString file = m_firmware->filenamePresetLib(0);
    const Qel::ScenarioDbManager::Ptr library = Qel::makeReadonlyDbManagerForFnam(*m_scenarioDb, file);
    // -1 stands for a library that could not be opened, 0 is the state accepted below.
    const int state = library ? int(Qel::fileState(*library)) : -1;
    // The model is a part of the library and must not be used after it is released.
    auto *presets = library ? library->part<Qel::PresetsSystemModel>() : nullptr;
    // The log tells a library that did not open from one in an unusable state; the user gets the
    // same box for both.
    if (!library || state != 0 || !presets) {
        if (library)
            qCCritical(lcApp) << "Preset library" << file << "not useable, fileState:" << state;
        else
            qCCritical(lcApp) << "Preset library" << file << "could not be opened";
        Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("Application error"),
                                 tr("Updating preset failed due to an application error. Please contact your support."));
        return;
    }
    // The connected-devices model is asked for here, after the checks, so a refused run does not
    // build it. The library is held by a local pointer until this call returns, which keeps its
    // presets and scenario usable throughout.
    m_system->runReadOnlyLibUpload(presets, m_connectedDevices(), library->scenario(),
                                   tr("Install preset library version %1 on all selected devices:").arg(*version),
                                   true, m_window);
}
