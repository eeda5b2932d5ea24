#pragma once

#include "qel/sync/abstractsyncmanager.h"

#include "zan/devices/connectionpulser.h"

#include <chrono>
#include <functional>

namespace Qel {

// The common base of the family sync managers: binds a manager to its device and to a connection
// pulser that keeps the device in live mode, owns the Connection and Monitoring categories and turns
// a category resync into the family operation that serves it.
class SyncManagerBase : public AbstractSyncManager
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultPulsePeriod{3000};
    static constexpr std::chrono::milliseconds DefaultConnectionModeTimeout{7000};
    // Units of 10 ms while somebody wants monitoring packets.
    static constexpr int MonitoringPeriodWanted = 10;

    SyncManagerBase(Zan::Device *device, QObject *parent = nullptr);
    ~SyncManagerBase() override;

    // The slot order below is part of the interface: keep it.
    virtual void updateSyncLevelHook();
    virtual void resyncPresetList() = 0;
    virtual void resyncDeviceData() = 0;
    virtual void resyncXoverPresetInfoList();

    Zan::Device *device() const override { return m_device; }
    bool mayTakeOver() const override;
    void stopConnection() override;
    void updateSyncLevel() override;
    Zan::AbstractRequest *takeOver() override;
    void resyncCategory(LinkCategory category) override;

    // In units of 10 ms; 0 when no monitoring packets are asked for.
    int monitoringPeriod() const;
    Zan::ConnectionPulser *connectionPulser() const { return m_pulser; }

    // Tests shorten the pulses.
    void setPulseTimings(std::chrono::milliseconds period, std::chrono::milliseconds connectionModeTimeout);

protected:
    void updatePulserLinkState(Zan::ConnectionPulser::ConnectionState state);
    void resyncPulser();
    void updateMonitoringLinkState();
    // Lets a preset resync join a preset transfer already under way instead of starting another: the
    // callbacks follow a running retrieval (success only when the active preset ends in sync) or else a
    // running submission. False when neither runs.
    bool joinRunningPresetTransfer(Zan::AbstractRequest *retrieval, Zan::AbstractRequest *submission,
                                   const std::function<void()> &onSuccess, const std::function<void()> &onFailure);

private:
    Zan::Device *m_device;
    Zan::ConnectionPulser *m_pulser;
    int m_monitoringPeriod = 0;
    std::chrono::milliseconds m_pulsePeriod = DefaultPulsePeriod;
    std::chrono::milliseconds m_connectionModeTimeout = DefaultConnectionModeTimeout;
};

} // namespace Qel
