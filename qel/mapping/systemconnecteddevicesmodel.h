#pragma once

#include "qel/sync/abstractconnecteddevicesmodel.h"

#include <QList>
#include <QPointer>

namespace Qel {

class DeviceManager;
class DeviceMapper;
class DspLibrary;
class ScenarioConfiguration;
class ScenarioDbManager;
class SpeakerLibrary;

// Every device the device manager announced, with whether and how it can join the open scenario, and
// the operation that adds one. Rows keep the order the devices were first seen; a device that goes
// offline stays, a destroyed one leaves. Owns the scenario's device mapper.
class SystemConnectedDevicesModel : public AbstractConnectedDevicesModel
{
    Q_OBJECT

public:
    // The numbers are read by other views (the identify dialog enables Ready and SpecialDevice).
    enum IdentificationStatus {
        Ready = 0,
        NoDdd = 1,
        SpecialDevice = 2,
        FirmwareTooOld = 4,
        Installed = 5,
    };

    SystemConnectedDevicesModel(DeviceManager *deviceManager, ScenarioDbManager *dbManager,
                                const ScenarioConfiguration *configuration, QObject *parent = nullptr);
    ~SystemConnectedDevicesModel() override;

    DeviceMapper *mapper() const { return m_mapper; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    IdentificationStatus identificationStatus(Zan::Device *device) const;
    // Adds the row's device to the scenario; false, with a log line, for a row that is not Ready.
    bool addRowToDb(int row);

    int rowForDevice(Zan::Device *device) const override;
    // Null for a row outside the table.
    Zan::Device *deviceForRow(int row) const override;

public slots:
    void onDeviceInitialized(Zan::Device *device);
    void onDeviceOnlineStateChanged(Zan::Device *device);
    void onDeviceDataReceived(Zan::Device *device);

private:
    void emitRowChanged(int row);
    void emitAllRowsChanged();
    void dropDestroyedDevices();

    DeviceMapper *m_mapper;
    DeviceManager *m_deviceManager;
    const DspLibrary *m_dspLibrary;
    const SpeakerLibrary *m_speakerLibrary;
    // Guarded: a destroyed device reads as null before its row goes, so no signal in between reaches it.
    QList<QPointer<Zan::Device>> m_devices;
};

} // namespace Qel
