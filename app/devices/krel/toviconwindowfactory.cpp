/*
 * Creates the controller windows and dialogs and hands them out as base class pointers. Most
 * dialogs pass through opened, which shows them and lets them delete themselves on closing; the
 * controller window stays alive when closed, and the virtual device dialog is made once and shown
 * again on request. Methods that get a general syncer or a device first narrow it to
 * SyncManagerAmp2, by assertion or by returning null.
 */
#include "app/devices/krel/toviconwindowfactory.h"

#include "app/devices/firmware/amp2presetlibuploaddialog.h"
#include "app/devices/krel/addchannelwizardkep.h"
#include "app/devices/krel/controllerwindow.h"
#include "app/devices/krel/dddbrowser.h"
#include "app/devices/krel/inputsettingsdialog.h"
#include "app/devices/krel/mockdevicedialog.h"
#include "app/devices/krel/outputsettingsdialog.h"
#include "app/logging.h"
#include "qel/devicetypeids.h"
#include "qel/speakers/devicetypeguessing.h"
#include "qel/speakers/dsddddfacade.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/presetprovidersma2.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/devices/device.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/tiaddr.h"

namespace {

// open() returns at once, so the caller gets a dialog that is still showing. It deletes itself
// when closed, so a pointer kept longer needs a QPointer. Being a template, it returns the
// dialog's own type.
template <class Dialog>
Dialog *opened(Dialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace

ToviConWindowFactory::ToviConWindowFactory(const Qel::ScenarioConfiguration *configuration,
                                           const Qel::Cus::Manager *customControllers,
                                           Qel::FirmwareRepositoryUniversal *firmware, Qel::DeviceManager *devices,
                                           FirmwareUpdateUIHelper *firmwareUpdate, QWidget *parent)
    : QObject(parent),
      m_configuration(configuration),
      m_firmware(firmware),
      m_customControllers(customControllers),
      m_devices(devices),
      m_firmwareUpdate(firmwareUpdate),
      m_mockDeviceDialog(new KrelCon::MockDeviceDialog(configuration->repository(), devices, firmware, parent))
{
}

// With a parent, the parent deletes the dialog, and deleting it here as well would take it away
// while the parent lives on.
ToviConWindowFactory::~ToviConWindowFactory()
{
    // Without a parent nothing else would delete the dialog and the devices it built.
    if (!m_mockDeviceDialog->parent())
        delete m_mockDeviceDialog;
}

AbstractControllerWindow *ToviConWindowFactory::buildController(Qel::AbstractSyncManager *syncer,
                                                                QAction *extraAction) const
{
    auto *manager = qobject_cast<Qel::SyncManagerAmp2 *>(syncer);
    Q_ASSERT(manager); // callers ask isDeviceSupported first
    auto *window = new KrelCon::ControllerWindow(m_configuration->repository(), manager, extraAction, this,
                                                 m_customControllers, m_configuration->speakerLibraryModel());
    // The sheet is copied into the window when it is built; a later setStyleSheet on the factory
    // does not reach windows that already exist.
    window->setStyleSheet(m_styleSheet);
    // Closing only hides the window, so whoever asked for it can show it again and is responsible
    // for deleting it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    return window;
}

QString ToviConWindowFactory::title(const Zan::Device *device) const
{
    return KrelCon::ControllerWindow::title(m_configuration->repository(), device);
}

bool ToviConWindowFactory::isFirmwareUpdateNeeded(const Zan::Device *device) const
{
    return KrelCon::ControllerWindow::isFirmwareUpdateNeeded(device->deviceData());
}

bool ToviConWindowFactory::isPresetLibUpdateNeeded(const Zan::Device *device) const
{
    return Qel::Kep::isPresetLibUpdateAvailable(device, m_configuration->defaultDsdPresetLib(), nullptr);
}

// The device type alone decides; the extension data is ignored. buildController relies on this
// answer for its cast.
bool ToviConWindowFactory::isDeviceSupported(const Zan::DeviceData &data, const Zan::DeviceDataExtension &) const
{
    return Zan::DeviceConfigRepo::deviceTypeId(data) == Qel::Dti::KrelAmp;
}

void ToviConWindowFactory::setStyleSheet(const QString &styleSheet)
{
    m_styleSheet = styleSheet;
}

bool ToviConWindowFactory::offersMockDeviceDialog() const
{
    return true;
}

// Wraps the sync manager in a preset provider and takes the same path as callers that bring their
// own provider.
QWidget *ToviConWindowFactory::openInputConfigDialog(Qel::AbstractSyncManager *syncer, QWidget *parent) const
{
    auto *manager = qobject_cast<Qel::SyncManagerAmp2 *>(syncer);
    Q_ASSERT(manager);
    return openInputConfigDialogForPresetProvider(std::make_unique<Qel::PresetProviderSma2>(manager), parent);
}

QWidget *ToviConWindowFactory::openInputConfigDialogForPresetProvider(std::unique_ptr<Qel::PresetProvider> provider,
                                                                      QWidget *parent) const
{
    return opened(new KrelCon::InputSettingsDialog(std::move(provider), parent));
}

QWidget *ToviConWindowFactory::openOutputConfigDialog(std::unique_ptr<Qel::PresetProvider> provider,
                                                      const Zan::XoverPresetInfoProvider &catalogue,
                                                      QWidget *parent) const
{
    return opened(new KrelCon::OutputSettingsDialog(std::move(provider), catalogue, Zan::TIAddr(), parent));
}

QWidget *ToviConWindowFactory::openSpeakerPresetSelectionKepDialog(std::unique_ptr<Qel::PresetProvider> provider,
                                                                   const Qel::SpPrSel::Mode &mode,
                                                                   std::shared_ptr<Qel::DsdDddFacade> facade,
                                                                   QWidget *parent) const
{
    auto *wizard = new KrelCon::AddChannelWizardKep(std::move(provider), mode, std::move(facade), parent);
    // A refused wizard is never opened, so it would never be closed and delete itself. It is
    // deleted here, along with the provider it was given, and callers must expect null.
    if (wizard->isRefused()) {
        delete wizard;
        return nullptr;
    }
    return opened(wizard);
}

QWidget *ToviConWindowFactory::openPresetLibSingleDeviceUpload(Zan::Device *device, QWidget *parent) const
{
    auto *manager = qobject_cast<Qel::SyncManagerAmp2 *>(m_devices->syncerForDevice(device));
    // The cast also yields null for a null syncer, so this covers both a device without a syncer
    // and one with a syncer of another class.
    if (!manager) {
        qCCritical(lcApp) << "openPresetLibSingleDeviceUpload: No SMA2 available for" << device->technicalName();
        return nullptr;
    }
    Kos::Sui::Amp2PresetLibUploadDialog *dialog =
        Kos::Sui::Amp2PresetLibUploadDialog::prepareUploadDialog(manager, m_configuration, parent);
    // Preparing may give no dialog; the null is passed on, so callers have to check for it.
    return dialog ? opened(dialog) : nullptr;
}

// Differs from the upload in that preparing the dialog also takes the firmware update helper. Null
// is returned in the same two cases.
QWidget *ToviConWindowFactory::openPresetLibSingleDeviceUpdate(Zan::Device *device, QWidget *parent) const
{
    auto *manager = qobject_cast<Qel::SyncManagerAmp2 *>(m_devices->syncerForDevice(device));
    if (!manager) {
        qCCritical(lcApp) << "openPresetLibSingleDeviceUpdate: No SMA2 available for" << device->technicalName();
        return nullptr;
    }
    Kos::Sui::Amp2PresetLibUploadDialog *dialog =
        Kos::Sui::Amp2PresetLibUploadDialog::prepareUpdateDialog(manager, m_configuration, m_firmwareUpdate, parent);
    return dialog ? opened(dialog) : nullptr;
}

void ToviConWindowFactory::showDddBrowser(std::shared_ptr<Qel::DsdDddFacade> facade, QWidget *parent) const
{
    // Shown with show() rather than opened, so it does not block its parent, and it deletes itself
    // on closing. The shared pointer is handed over, so the browser can hold its own share of the
    // facade.
    auto *browser = new KrelCon::DddBrowser(std::move(facade), parent);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->show();
}

void ToviConWindowFactory::showMockDeviceDialog() const
{
    // The one dialog from the constructor is reused, so its state lasts between calls; showNormal
    // also restores it if it was minimised.
    m_mockDeviceDialog->showNormal();
}
