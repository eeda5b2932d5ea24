#pragma once

// The controller window and the configuration dialogs of the amplifiers with logical channels (device
// type 176), for windows that do not name their classes.

#include "app/common/abstractconwindowfactory.h"

#include <QObject>
#include <QString>

class FirmwareUpdateUIHelper;

namespace Qel {
class DeviceManager;
class FirmwareRepositoryUniversal;
class ScenarioConfiguration;
} // namespace Qel
namespace Qel::Cus {
class Manager;
}

namespace KrelCon {
class MockDeviceDialog;
}

class ToviConWindowFactory : public QObject, public AbstractConWindowFactory
{
    Q_OBJECT
public:
    // The virtual device dialog is made here, hidden, as a child of the parent (the factory's own without
    // a parent).
    ToviConWindowFactory(const Qel::ScenarioConfiguration *configuration, const Qel::Cus::Manager *customControllers,
                         Qel::FirmwareRepositoryUniversal *firmware, Qel::DeviceManager *devices,
                         FirmwareUpdateUIHelper *firmwareUpdate, QWidget *parent);
    ~ToviConWindowFactory() override;

    AbstractControllerWindow *buildController(Qel::AbstractSyncManager *syncer, QAction *extraAction) const override;
    QString title(const Zan::Device *device) const override;
    bool isFirmwareUpdateNeeded(const Zan::Device *device) const override;
    bool isPresetLibUpdateNeeded(const Zan::Device *device) const override;
    bool isDeviceSupported(const Zan::DeviceData &data, const Zan::DeviceDataExtension &extension) const override;
    void setStyleSheet(const QString &styleSheet) override;
    bool offersMockDeviceDialog() const override;
    QWidget *openInputConfigDialog(Qel::AbstractSyncManager *syncer, QWidget *parent) const override;
    QWidget *openInputConfigDialogForPresetProvider(std::unique_ptr<Qel::PresetProvider> provider,
                                                    QWidget *parent) const override;
    QWidget *openOutputConfigDialog(std::unique_ptr<Qel::PresetProvider> provider,
                                    const Zan::XoverPresetInfoProvider &catalogue, QWidget *parent) const override;
    // Null when the preset has no room for another channel (the wizard said so in a box).
    QWidget *openSpeakerPresetSelectionKepDialog(std::unique_ptr<Qel::PresetProvider> provider,
                                                 const Qel::SpPrSel::Mode &mode, std::shared_ptr<Qel::DsdDddFacade> facade,
                                                 QWidget *parent) const override;
    QWidget *openPresetLibSingleDeviceUpload(Zan::Device *device, QWidget *parent) const override;
    QWidget *openPresetLibSingleDeviceUpdate(Zan::Device *device, QWidget *parent) const override;
    void showDddBrowser(std::shared_ptr<Qel::DsdDddFacade> facade, QWidget *parent) const override;
    void showMockDeviceDialog() const override;

    KrelCon::MockDeviceDialog *mockDeviceDialog() const { return m_mockDeviceDialog; }

private:
    const Qel::ScenarioConfiguration *m_configuration;
    Qel::FirmwareRepositoryUniversal *m_firmware;
    const Qel::Cus::Manager *m_customControllers;
    Qel::DeviceManager *m_devices;
    FirmwareUpdateUIHelper *m_firmwareUpdate;
    KrelCon::MockDeviceDialog *m_mockDeviceDialog;
    QString m_styleSheet;
};
