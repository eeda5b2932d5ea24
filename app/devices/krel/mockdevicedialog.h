#pragma once

// "Virtual Device Manager": builds simulated amplifiers of the logical-channel family, hands them to the
// device manager as found devices and switches them on- and offline. The dialog owns them: they go with
// it, and the device manager drops them.

#include <QDialog>

#include <memory>

class QLineEdit;
class QListView;
class QPushButton;

namespace Qel {
class DCRUniversal;
class DeviceManager;
class FirmwareRepositoryUniversal;
class MockDeviceFactory;
class MockDeviceListModel;
} // namespace Qel

namespace KrelCon {

class MockDeviceDialog : public QDialog
{
    Q_OBJECT
public:
    // The firmware repository gives the devices' firmware version: the newest it holds for them.
    MockDeviceDialog(const Qel::DCRUniversal *repository, Qel::DeviceManager *deviceManager,
                     const Qel::FirmwareRepositoryUniversal *firmwareRepository, QWidget *parent = nullptr);
    ~MockDeviceDialog() override;

    Qel::MockDeviceListModel *model() const { return m_model; }

    void updateFactory();
    void buildMockDevice();
    void toggleMockDevice();

private:
    std::unique_ptr<Qel::MockDeviceFactory> m_factory;
    Qel::DeviceManager *m_deviceManager;
    const Qel::FirmwareRepositoryUniversal *m_firmwareRepository;
    Qel::MockDeviceListModel *m_model;
    QListView *m_deviceListView;
    QPushButton *m_toggleOnlineButton;
    QLineEdit *m_nameEdit;
    QPushButton *m_buildButton;
};

} // namespace KrelCon
