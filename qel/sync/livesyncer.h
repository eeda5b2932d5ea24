#pragma once

#include "zan/live/livecommand.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QList>
#include <QObject>

#include <chrono>

class QTimer;

namespace Zan {
class AbstractRequest;
class Device;
class DPreset;
} // namespace Zan

namespace Qel {

// Keeps a connected device's running DSP settings in step with its in-memory preset while the user
// edits it: live-capable edits are queued by address and, 120 ms after the first, sent as groups of
// version-2 live commands; structure changes go out at once. Live command groups the device notifies
// are written into the preset without being echoed back.
class LiveSyncer : public QObject
{
    Q_OBJECT

public:
    enum State { Inactive = 0, InSync = 1, Syncing = 2 };
    Q_ENUM(State)
    enum Reason { Failure = 0, ResyncRequired = 1, Regular = 2 };
    Q_ENUM(Reason)

    struct DirtyAddr
    {
        Zan::TIAddr addr;
        Zan::ChangeType changeType = Zan::ChangeType::Add;
        bool isStructureChange = false;
        Zan::TIAddr childAddr;

        bool operator==(const DirtyAddr &o) const
        {
            return addr == o.addr && isStructureChange == o.isStructureChange
                && (!isStructureChange || changeType == o.changeType) && childAddr == o.childAddr;
        }
    };

    static constexpr std::chrono::milliseconds DefaultBatchInterval{120};
    // Single commands travel together up to this many.
    static constexpr int MaxCommandsPerGroup = 10;

    LiveSyncer(Zan::DPreset *preset, Zan::Device *device, QObject *parent = nullptr);
    ~LiveSyncer() override;

    State state() const { return m_state; }
    // Going inactive, however it happens, drops the queued edits: only setActive(true), after the
    // owner has transferred the whole preset, makes the syncer live again.
    void setActive(bool active);
    void setState(State state, Reason reason);
    void fail(Reason reason);
    void abortAllPendingCmds();
    // Diagnostics: a live command the device is expected to refuse.
    void sendBrokenMsg();

    void setBatchInterval(std::chrono::milliseconds interval);
    const QList<DirtyAddr> &dirtyAddrs() const { return m_dirtyAddrs; }
    // A local edit could not go live since the preset was last transferred whole: the device lacks it
    // until the whole preset is written (setActive(true) after a transfer clears it).
    bool hasUnsentEdits() const { return m_unsentEdits; }
    int pendingRequestCount() const { return m_pendingRequests.size(); }

public slots:
    void onPresetValueChanged(const Zan::TIAddr &addr);
    void onPresetStructureChanged(const Zan::TIAddr &addr, Zan::ChangeType changeType, const Zan::TIAddr &childAddr);
    void syncAllDirtyAddrs();
    void onLiveCmdGroupReceived(const Zan::LiveCmdGroup &group);

signals:
    void syncStateChanged(Qel::LiveSyncer::State state, Qel::LiveSyncer::Reason reason);

private:
    void sendLiveCmds(const Zan::LiveCmdGroup &group);
    bool mayDelayRecompute(const Zan::TIAddr &addr) const;
    void adaptQueueAfterRemoveOf(const Zan::TIAddr &removed);
    void applyRemoteCommand(const Zan::LiveCmd &cmd);
    void goInactive(Reason reason);

    Zan::DPreset *m_preset;
    Zan::Device *m_device;
    State m_state = Inactive;
    QList<DirtyAddr> m_dirtyAddrs;
    QList<Zan::AbstractRequest *> m_pendingRequests;
    QTimer *m_batchTimer;
    bool m_applyingRemoteChange = false;
    bool m_unsentEdits = false;
};

} // namespace Qel
