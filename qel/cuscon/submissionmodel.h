#pragma once

#include "zan/devices/abstractrequest.h"
#include "zan/protocol/deviceerror.h"

#include <QAbstractTableModel>
#include <QHash>

#include <memory>
#include <vector>

namespace Zan {
class CusConDefinition;
class Device;
class DPreset;
class DeviceRequest;
struct CusConValues;
} // namespace Zan

namespace Qel {
class DeviceTypeExpert;
} // namespace Qel

namespace Qel::Cus {

class DeviceSyncer;
class Manager;

// Installs a controller definition on chosen devices and shows the progress, one row per device. An
// installation runs in up to three phases of requests that run side by side: the definition, the removal of
// the controller's old version, the initial values. Each phase ends with one signal, emitted when its last
// request ended; the caller starts the next operation only then. A request that is not its device's open
// request (one of an earlier run that ends late) is ignored.
class SubmissionModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum DevState { DevInProgress = 0, DevSucceeded = 1, DevFailed = 2 };
    enum Column { ColDevice = 0, ColType = 1, ColConnection = 2, ColFirmware = 3, ColState = 4, NColumns };

    struct ExtendedDevState
    {
        bool definitionSent = false;
        bool oldVersionRemoved = false;
        DevState state = DevInProgress;
        Zan::AbstractRequest::FailureReason failureReason = Zan::AbstractRequest::Aborted;
        // A request failure was recorded for the device.
        bool reached = false;
        Zan::DeviceError deviceError;
    };

    SubmissionModel(Manager *manager, std::shared_ptr<const DeviceTypeExpert> typeExpert, QObject *parent = nullptr);
    ~SubmissionModel() override;

    void submitToDevices(std::vector<Zan::Device *> devices, std::shared_ptr<const Zan::CusConDefinition> definition);
    void removeOldVersion(DeviceSyncer *oldSyncer);
    void submitValues(const Zan::CusConValues &values);
    // Sends the definition again to every device that did not succeed.
    void tryFinishSubmit();
    // Erases an incompletely installed controller through its syncer, once the manager knows it.
    void tryTriggerTidyUp();

    // Appends the device as last row unless listed; only called inside a model reset.
    void registerDevice(Zan::Device *device);

    DevState deviceState(Zan::Device *device) const;
    int nDevicesSuccess() const;
    int nInstalled() const;
    int nReplaced() const;
    int nRemoved() const;
    bool areAllDevicesOnline() const;
    int phase() const { return m_phase; }
    const std::vector<Zan::Device *> &devices() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public slots:
    void updateOnlineStateForDevice(Zan::Device *device);
    void onRequestFinished(Zan::DeviceRequest *request);
    void onRequestFailed(Zan::DeviceRequest *request, Zan::AbstractRequest::FailureReason reason);
    void checkFinished();

signals:
    void submissionFinished();
    void submissionFailed();
    void submissionFailedPartially();
    void removeOldVersionFinished();
    void removeOldVersionFailed();
    void valueSubmissionFinished();
    void valueSubmissionFailed();
    void deviceOnlineStateChanged();

private:
    void track(Zan::Device *device, Zan::DeviceRequest *request);
    Zan::Device *deviceOfOpenRequest(const Zan::DeviceRequest *request) const;
    void notifyStateCell(Zan::Device *device);
    int rowOf(const Zan::Device *device) const;
    void forgetDevice(QObject *device);
    QString stateText(const ExtendedDevState &state) const;
    // The chosen states of the values' mute controls, into the channels of the device's preset.
    void writeMutes(const Zan::CusConValues &values, const Zan::Device *device, Zan::DPreset *preset) const;

    Manager *m_manager;
    std::shared_ptr<const DeviceTypeExpert> m_typeExpert;
    std::shared_ptr<const Zan::CusConDefinition> m_definition;
    std::vector<Zan::Device *> m_rows;
    QHash<Zan::Device *, Zan::DeviceRequest *> m_openRequests;
    QHash<Zan::Device *, ExtendedDevState> m_states;
    int m_phase = 0;
};

} // namespace Qel::Cus
