#include "qel/sync/syncmanagerbase.h"

#include "qel/logging.h"
#include "qel/sync/requestguards_p.h"
#include "zan/devices/device.h"
#include "zan/devices/simplecommandrequest.h"

namespace Qel {

SyncManagerBase::SyncManagerBase(Zan::Device *device, QObject *parent)
    : AbstractSyncManager(parent), m_device(device), m_pulser(new Zan::ConnectionPulser(device, device))
{
    connect(m_pulser, &Zan::ConnectionPulser::connectionStateChanged, this,
            [this](Zan::ConnectionPulser::ConnectionState state) { updatePulserLinkState(state); });
    connect(m_device, &Zan::Device::onlineStateChanged, this, &SyncManagerBase::resyncPulser);
}

SyncManagerBase::~SyncManagerBase() = default;

void SyncManagerBase::updateSyncLevelHook() {}

void SyncManagerBase::resyncXoverPresetInfoList() {}

bool SyncManagerBase::mayTakeOver() const
{
    return m_pulser->mayTakeOver();
}

void SyncManagerBase::stopConnection()
{
    m_pulser->stopPulsing();
}

void SyncManagerBase::updateSyncLevel()
{
    m_monitoringPeriod = interestCount(Monitoring) > 0 ? MonitoringPeriodWanted : 0;
    m_pulser->setMonitoringPeriod(Zan::ConnectionPulser::Hundredths(quint32(m_monitoringPeriod)));
    updateSyncLevelHook();
    updateMonitoringLinkState();
}

Zan::AbstractRequest *SyncManagerBase::takeOver()
{
    return m_pulser->startPulsing(m_pulsePeriod, m_connectionModeTimeout, true);
}

void SyncManagerBase::resyncCategory(LinkCategory category)
{
    switch (category) {
    case Connection: resyncPulser(); break;
    case PresetList: resyncPresetList(); break;
    case DeviceData: resyncDeviceData(); break;
    case XoverPresetInfoList: resyncXoverPresetInfoList(); break;
    case ActivePreset: resyncPreset([] {}, [] {}); break;
    case Monitoring: break; // follows Connection
    }
}

int SyncManagerBase::monitoringPeriod() const
{
    return m_monitoringPeriod;
}

void SyncManagerBase::setPulseTimings(std::chrono::milliseconds period, std::chrono::milliseconds connectionModeTimeout)
{
    m_pulsePeriod = period;
    m_connectionModeTimeout = connectionModeTimeout;
}

void SyncManagerBase::updatePulserLinkState(Zan::ConnectionPulser::ConnectionState state)
{
    switch (state) {
    case Zan::ConnectionPulser::Connected: setLinkState(Connection, LinkState::InSync); break;
    case Zan::ConnectionPulser::Connecting: setLinkState(Connection, LinkState::Syncing); break;
    default: resetAllLinkStates(); break;
    }
    updateMonitoringLinkState();
}

void SyncManagerBase::resyncPulser()
{
    if (m_device->isOnline() && !m_pulser->isConnected())
        m_pulser->startPulsing(m_pulsePeriod, m_connectionModeTimeout, false);
}

void SyncManagerBase::updateMonitoringLinkState()
{
    if (interestCount(Monitoring) > 0)
        setLinkState(Monitoring, currentLinkStateForCategory(Connection));
    else
        setLinkState(Monitoring, LinkState::OutOfSync);
}

bool SyncManagerBase::joinRunningPresetTransfer(Zan::AbstractRequest *retrieval, Zan::AbstractRequest *submission,
                                                const std::function<void()> &onSuccess,
                                                const std::function<void()> &onFailure)
{
    using RequestGuards::isRunning;
    using RequestGuards::stateName;
    if (isRunning(retrieval)) {
        qCDebug(lcSync) << "resyncPreset is ongoing in state" << stateName(retrieval);
        connect(retrieval, &Zan::AbstractRequest::finished, this, [this, onSuccess, onFailure] {
            if (currentLinkStateForCategory(ActivePreset) == LinkState::InSync)
                onSuccess();
            else
                onFailure();
        });
        connect(retrieval, &Zan::AbstractRequest::failed, this, onFailure);
        return true;
    }
    if (isRunning(submission)) {
        qCDebug(lcSync) << "presetSubmit is ongoing in state" << stateName(submission);
        connect(submission, &Zan::AbstractRequest::finished, this, onSuccess);
        connect(submission, &Zan::AbstractRequest::failed, this, onFailure);
        return true;
    }
    return false;
}

} // namespace Qel
