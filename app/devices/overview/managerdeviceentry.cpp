#include "app/devices/overview/managerdeviceentry.h"

#include "app/devices/overview/deviceoverviewmodel.h"
#include "zan/devices/device.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

using Signal = void (DeviceOverviewModel::*)(const ManagerDeviceEntry *);

struct ActionSpec
{
    ManagerDeviceEntry::ActionId id;
    const char *text;
    const char *icon;
    Signal signal;
};

// Every action that emits a plain request; the separators, the "Reset" entry, the controller toggle and
// the two erase actions are built apart.
const ActionSpec Plain[] = {
    {ManagerDeviceEntry::ShowDeviceInfo, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Device/Network Settings..."),
     "linedpaper32", &DeviceOverviewModel::showDeviceInfoRequested},
    {ManagerDeviceEntry::GuidedFirmwareUpdate, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Update Firmware..."),
     "wrench32", &DeviceOverviewModel::guidedFirmwareUpdateRequested},
    {ManagerDeviceEntry::GuidedFirmwareUpload, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Upload Custom Firmware..."),
     "wrench32", &DeviceOverviewModel::guidedFirmwareUploadRequested},
    {ManagerDeviceEntry::SwitchToFirmwareUpload,
     QT_TRANSLATE_NOOP("DeviceOverviewModel", "Switch to Firmware Update Mode"), "wrench32",
     &DeviceOverviewModel::switchToFirmwareUploadRequested},
    {ManagerDeviceEntry::UpdatePresetLib, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Update Preset Library..."),
     "upload32", &DeviceOverviewModel::updatePresetLibRequested},
    {ManagerDeviceEntry::UploadPresetLib, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Upload Custom Preset Lib..."),
     "upload32", &DeviceOverviewModel::uploadPresetLibRequested},
    {ManagerDeviceEntry::UploadDdd, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Upload %1..."), "upload32",
     &DeviceOverviewModel::uploadDddRequested},
    {ManagerDeviceEntry::UploadDeveloperProject, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Upload Designer Project"),
     "boxupload32", &DeviceOverviewModel::uploadDeveloperProjectRequested},
    {ManagerDeviceEntry::RefreshDevice, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Force Resync"), "exchange32",
     &DeviceOverviewModel::refreshDeviceRequested},
    {ManagerDeviceEntry::OpenVendorIdDialog, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Change Vendor Id..."), nullptr,
     &DeviceOverviewModel::openVendorIdDialogRequested},
    {ManagerDeviceEntry::OpenVendorDataDialog, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Send Vendor Data..."),
     nullptr, &DeviceOverviewModel::openVendorDataDialogRequested},
    {ManagerDeviceEntry::OpenModelInfoDialog, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Edit Model Info..."), nullptr,
     &DeviceOverviewModel::openModelInfoDialogRequested},
    {ManagerDeviceEntry::ResetLivePreset, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Reset Audio State"), nullptr,
     &DeviceOverviewModel::resetLivePresetRequested},
    {ManagerDeviceEntry::EraseCusCons, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Erase All Custom Controllers"),
     nullptr, &DeviceOverviewModel::eraseCusConsRequested},
    {ManagerDeviceEntry::ResetDevice, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Reset Device to Generic"), nullptr,
     &DeviceOverviewModel::resetDeviceRequested},
    {ManagerDeviceEntry::Reboot, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Reboot Device"), nullptr,
     &DeviceOverviewModel::rebootRequested},
    {ManagerDeviceEntry::ShowUserPresetManager, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Manage User Presets..."),
     "smile32", &DeviceOverviewModel::showUserPresetManagerRequested},
    {ManagerDeviceEntry::SendIdentify, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Identify Device"), "lightbulb32",
     &DeviceOverviewModel::sendIdentifyRequested},
    {ManagerDeviceEntry::Monitor, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Monitor Device..."), "monitor32",
     &DeviceOverviewModel::monitorRequested},
    {ManagerDeviceEntry::ReturnToEncoderSetting, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Return to Encoder Setting"),
     "leftturnarrow32", &DeviceOverviewModel::returnToEncoderSettingRequested},
    {ManagerDeviceEntry::EncoderSimulation, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Encoder Setting (DEMO)"),
     "wrench32", &DeviceOverviewModel::encoderSimulationRequested},
    {ManagerDeviceEntry::OpenInputConfiguration, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Configure"), nullptr,
     &DeviceOverviewModel::openInputConfigurationRequested},
    {ManagerDeviceEntry::DeviceDoctor, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Restore Device Consistency..."),
     "wrench32", &DeviceOverviewModel::deviceDoctorRequested},
    {ManagerDeviceEntry::SetPassword, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Set Device PIN..."), "lock32",
     &DeviceOverviewModel::setPasswordRequested},
    {ManagerDeviceEntry::RemovePassword, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Remove PIN Protection"), "unlock32",
     &DeviceOverviewModel::removePasswordRequested},
    {ManagerDeviceEntry::ToggleLockingState, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Lock Device Screen"), "lock32",
     &DeviceOverviewModel::toggleLockingStateRequested},
};

using A = ManagerDeviceEntry;
const A::ActionId MenuOrder[] = {A::ShowDeviceInfo,
                                 A::SendIdentify,
                                 A::ShowUserPresetManager,
                                 A::Monitor,
                                 A::RefreshDevice,
                                 A::ReturnToEncoderSetting,
                                 A::EncoderSimulation,
                                 A::Separator1,
                                 A::SetPassword,
                                 A::RemovePassword,
                                 A::ToggleLockingState,
                                 A::UpdatePresetLib,
                                 A::UploadPresetLib,
                                 A::UploadDdd,
                                 A::UploadDeveloperProject,
                                 A::Separator2,
                                 A::GuidedFirmwareUpdate,
                                 A::GuidedFirmwareUpload,
                                 A::SwitchToFirmwareUpload,
                                 A::DeviceDoctor,
                                 A::ResetMenu,
                                 A::Reboot,
                                 A::OpenVendorIdDialog,
                                 A::OpenVendorDataDialog,
                                 A::OpenModelInfoDialog};
const A::ActionId ResetOrder[] = {A::ResetLivePreset, A::EraseCusCons, A::ResetFlash, A::EraseFlash, A::ResetDevice};

QIcon styleIcon(const char *name);

} // namespace

ManagerDeviceEntry::ManagerDeviceEntry(Zan::Device *device, DeviceOverviewModel *model)
    : m_model(model)
    , m_device(device)
{
    Q_ASSERT(device && model);
    buildActions();
}

ManagerDeviceEntry::~ManagerDeviceEntry()
{
    // The submenu's parent is the model's parent widget, which may go first.
    delete m_resetMenu.data();
}

QString ManagerDeviceEntry::dddSuffix()
{
    return QStringLiteral("ddd").toUpper();
}

QList<QAction *> ManagerDeviceEntry::menuActions() const
{
    QList<QAction *> actions;
    for (ActionId id : MenuOrder)
        actions.append(action(id));
    return actions;
}

Zan::PresetListSyncer *ManagerDeviceEntry::presetListSyncer() const
{
    return m_device->presetListSyncer();
}

Qel::AbstractSyncManager *ManagerDeviceEntry::syncManager() const
{
    return m_model->syncerForDevice(m_device);
}

QSerialPortInfo ManagerDeviceEntry::portInfo() const
{
    return m_device->contactData().serialPort();
}

void ManagerDeviceEntry::buildActions()
{
    m_actions.resize(ActionCount);
    for (auto &made : m_actions)
        made = std::make_unique<QAction>();
    action(Separator1)->setSeparator(true);
    action(Separator2)->setSeparator(true);
    action(ResetMenu)->setText(DeviceOverviewModel::tr("Reset"));
    for (const ActionSpec &spec : Plain) {
        QAction *made = action(spec.id);
        made->setText(DeviceOverviewModel::tr(spec.text));
        if (spec.icon)
            made->setIcon(styleIcon(spec.icon));
        const Signal signal = spec.signal;
        QObject::connect(made, &QAction::triggered, m_model, [this, signal] { emit(m_model->*signal)(this); });
    }
    action(UploadDdd)->setText(action(UploadDdd)->text().arg(dddSuffix()));

    QAction *controller = action(ToggleController);
    controller->setCheckable(true);
    controller->setIcon(styleIcon("bargraph32"));
    QObject::connect(controller, &QAction::toggled, m_model,
                     [this](bool shown) { emit m_model->toggleControllerRequested(this, shown); });

    action(EraseFlash)->setText(DeviceOverviewModel::tr("Erase Flash"));
    QObject::connect(action(EraseFlash), &QAction::triggered, m_model,
                     [this] { emit m_model->eraseFlashRequested(this, false); });
    action(ResetFlash)->setText(DeviceOverviewModel::tr("Reset Flash"));
    QObject::connect(action(ResetFlash), &QAction::triggered, m_model,
                     [this] { emit m_model->eraseFlashRequested(this, true); });

    m_resetMenu = new QMenu(m_model->parentWidget());
    for (ActionId id : ResetOrder)
        m_resetMenu->addAction(action(id));
    action(ResetMenu)->setMenu(m_resetMenu);
}

namespace {

QIcon styleIcon(const char *name)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QLatin1String(name), Zan::IconColourScheme::Button) : QIcon();
}

} // namespace
