#pragma once

#include <QAbstractListModel>

#include <memory>
#include <vector>

namespace Zan {
class MockDevice;
}

namespace Qel {

// Owns the virtual devices a user created and lists them by name, one row each in the order added.
// The device manager only points at them and drops each one when it is destroyed.
class MockDeviceListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit MockDeviceListModel(QObject *parent = nullptr);
    // Destroys the devices from the last row to the first.
    ~MockDeviceListModel() override;

    void addDevice(std::unique_ptr<Zan::MockDevice> device);
    // Still owned by the model; throws std::out_of_range for a row outside the list.
    Zan::MockDevice *deviceForRow(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::unique_ptr<Zan::MockDevice>> m_devices;
};

} // namespace Qel
