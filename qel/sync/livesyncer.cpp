/*
 * Carries edits both ways between a preset and its device. Local change signals pass a relevance
 * check and land in m_dirtyAddrs; the batch timer, or a structure change at once, empties that
 * queue through syncAllDirtyAddrs() into requests that stay in m_pendingRequests until they finish
 * or fail. Commands from the device are written into the preset under m_applyingRemoteChange,
 * which silences the local slots. An edit that cannot go live, a failed request, an unusable
 * notification or a preset about to change makes the syncer inactive, and both directions are then
 * ignored until it is activated again.
 */
#include "qel/sync/livesyncer.h"

#include "qel/logging.h"
#include "qel/preset/livemodecmdgroup.h"
#include "qel/preset/livemoderelevance.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/liverequest.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QMetaEnum>
#include <QTimer>

namespace Qel {

namespace {

QString changeName(Zan::ChangeType change)
{
    switch (change) {
    case Zan::ChangeType::Add: return QStringLiteral("Add");
    case Zan::ChangeType::Remove: return QStringLiteral("Remove");
    case Zan::ChangeType::Other: return QStringLiteral("Other");
    }
    return QString();
}

const char *yesNo(bool b)
{
    return b ? "true" : "false";
}

// What the device's special value in a container command asks for.
enum SpecialValue : quint32 { RemoveChild = 0, AppendChild = 1, ResyncPreset = 2 };

} // namespace

LiveSyncer::LiveSyncer(Zan::DPreset *preset, Zan::Device *device, QObject *parent)
    : QObject(parent), m_preset(preset), m_device(device), m_batchTimer(new QTimer(this))
{
    // Registration lets syncStateChanged carry both enums through queued connections.
    qRegisterMetaType<Qel::LiveSyncer::State>();
    qRegisterMetaType<Qel::LiveSyncer::Reason>();
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(DefaultBatchInterval);
    connect(preset, &Zan::DPreset::valueChanged, this, &LiveSyncer::onPresetValueChanged);
    connect(preset, &Zan::DPreset::structureChanged, this, &LiveSyncer::onPresetStructureChanged);
    connect(preset, &Zan::DPreset::presetAboutToChange, this, [this] { setState(Inactive, Regular); });
    connect(m_batchTimer, &QTimer::timeout, this, &LiveSyncer::syncAllDirtyAddrs);
    // Only a directly connected device is listened to; for other kinds the syncer works in the
    // sending direction alone.
    if (auto *direct = qobject_cast<Zan::DirectlyConnectedDevice *>(device))
        connect(direct, &Zan::DirectlyConnectedDevice::liveCmdGroupReceived, this, &LiveSyncer::onLiveCmdGroupReceived);
}

LiveSyncer::~LiveSyncer() = default;

void LiveSyncer::setActive(bool active)
{
    // Cleared on activation only: switching off keeps the flag, so the owner can still see that
    // the device lacks an edit.
    if (active)
        m_unsentEdits = false;
    setState(active ? InSync : Inactive, Regular);
}

void LiveSyncer::setState(State state, Reason reason)
{
    // Runs before the comparison with the current state, so a repeated call with Inactive still
    // empties the queue.
    if (state == Inactive) {
        // Edits queued for a preset that is no longer live would otherwise go out later and lift
        // the state while the device lacks the refused edit.
        m_dirtyAddrs.clear();
        m_batchTimer->stop();
    }
    if (state == m_state)
        return;
    m_state = state;
    emit syncStateChanged(state, reason);
}

void LiveSyncer::goInactive(Reason reason)
{
    setState(Inactive, reason);
}

void LiveSyncer::fail(Reason reason)
{
    abortAllPendingCmds();
    goInactive(reason);
}

void LiveSyncer::abortAllPendingCmds()
{
    // Iterates over a copy, because an abort that reports failure removes its request from
    // m_pendingRequests and can re-enter this method. The contains() check then skips requests
    // that such a nested call has already dealt with.
    const QList<Zan::AbstractRequest *> pending = m_pendingRequests;
    for (Zan::AbstractRequest *request : pending) {
        if (m_pendingRequests.contains(request))
            request->abort();
    }
    m_dirtyAddrs.clear();
    m_batchTimer->stop();
}

void LiveSyncer::setBatchInterval(std::chrono::milliseconds interval)
{
    m_batchTimer->setInterval(interval);
}

void LiveSyncer::onPresetValueChanged(const Zan::TIAddr &addr)
{
    // Changes written by applyRemoteCommand() arrive here too; sending them would echo the
    // device's own commands back to it.
    if (m_state == Inactive || m_applyingRemoteChange)
        return;
    const bool canHandle = isLiveModeRelevantV(addr, m_device->deviceData());
    qCDebug(lcSync) << addr.toString() << "changed, canHandle:" << yesNo(canHandle);
    if (!canHandle) {
        // Set before going inactive, so a slot on syncStateChanged already finds hasUnsentEdits()
        // true.
        m_unsentEdits = true;
        goInactive(Regular);
        return;
    }
    // Only the address is queued, as the command is built from the preset at sending time. Five
    // changes of one gain within a batch thus make one entry and send the last value.
    const DirtyAddr entry{addr, Zan::ChangeType::Add, false, {}};
    if (!m_dirtyAddrs.contains(entry))
        m_dirtyAddrs.append(entry);
    setState(Syncing, Regular);
    // A running timer is not restarted. During a continuous drag the batch therefore still goes
    // out one interval after its first edit instead of waiting for the drag to end.
    if (!m_batchTimer->isActive())
        m_batchTimer->start();
}

void LiveSyncer::onPresetStructureChanged(const Zan::TIAddr &addr, Zan::ChangeType changeType,
                                          const Zan::TIAddr &childAddr)
{
    if (m_state == Inactive || m_applyingRemoteChange)
        return;
    const bool canHandle = isLiveModeRelevantS(addr, changeType, childAddr, m_device->deviceData());
    qCDebug(lcSync) << addr.toString() << "structureChanged:" << changeName(changeType) << childAddr.toString()
                    << ", canHandle:" << yesNo(canHandle);
    if (!canHandle) {
        m_unsentEdits = true;
        goInactive(Regular);
        return;
    }
    if (changeType == Zan::ChangeType::Remove)
        adaptQueueAfterRemoveOf(addr.descendant(childAddr));
    m_dirtyAddrs.append({addr, changeType, true, childAddr});
    m_batchTimer->stop();
    syncAllDirtyAddrs();
}

void LiveSyncer::adaptQueueAfterRemoveOf(const Zan::TIAddr &removed)
{
    if (removed.isEmpty())
        return;
    m_dirtyAddrs.erase(std::remove_if(m_dirtyAddrs.begin(), m_dirtyAddrs.end(),
                                      [&](const DirtyAddr &e) {
                                          return !e.isStructureChange && e.addr.isDescendantOf(removed);
                                      }),
                       m_dirtyAddrs.end());
    const Zan::TIAddr parent = removed.parent();
    // The removed item's own step: its siblings behind it move one place up.
    const int level = removed.level() - 1;
    const QString &tag = removed.last().first; // compared with the steps of addresses, as a text
    const int removedIndex = removed.last().second;
    // Renumbers by the step at the removed item's level. If index 2 was removed, an entry with
    // index 5 and the same tag there becomes 4 and keeps its deeper steps, while index 1 stays as
    // it is.
    for (DirtyAddr &entry : m_dirtyAddrs) {
        if (!entry.addr.isDescendantOf(parent) || entry.addr.level() <= level)
            continue;
        const Zan::TIAddr::Step step = entry.addr.at(level);
        if (step.first == tag && step.second > removedIndex) {
            Zan::TIAddr renumbered = entry.addr.upToLevel(level + 1).sibling(step.second - 1);
            entry.addr = renumbered.descendant(entry.addr.relativeFromLevel(level + 1));
        }
    }
}

// Tells whether more work is queued under the same EQ parent. The caller has already taken addr
// itself out of the queue, so with three value edits queued under one EQ the answers are true,
// true, false, and the last command does not delay the recompute.
bool LiveSyncer::mayDelayRecompute(const Zan::TIAddr &addr) const
{
    // An address of fewer than two steps has no parent step to look at.
    if (addr.level() < 2)
        return false;
    const Zan::TIAddr parent = addr.parent();
    if (parent.last().first != Zan::EqTag)
        return false;
    return std::any_of(m_dirtyAddrs.begin(), m_dirtyAddrs.end(),
                       [&](const DirtyAddr &e) { return e.addr.isDescendantOf(parent); });
}

void LiveSyncer::syncAllDirtyAddrs()
{
    Zan::LiveCmdGroup accumulated;
    const auto flush = [&] {
        if (!accumulated.isEmpty()) {
            sendLiveCmds(accumulated);
            accumulated.clear();
        }
    };
    while (!m_dirtyAddrs.isEmpty()) {
        const DirtyAddr entry = m_dirtyAddrs.takeFirst();
        // Checked before the next entry is encoded: once ten commands have accumulated, they leave
        // as their own group.
        if (accumulated.size() >= MaxCommandsPerGroup)
            flush();
        if (entry.isStructureChange) {
            qCDebug(lcSync) << "Preparing cmd for" << entry.addr.toString() << changeName(entry.changeType)
                            << yesNo(!entry.childAddr.isEmpty());
            // Value commands accumulated so far come from earlier queue entries, so they are sent
            // first to keep the order of the queue.
            flush();
            sendLiveCmds(buildLiveModeCmdGroupS(entry.addr, entry.changeType, entry.childAddr, m_preset));
            continue;
        }
        const bool delay = mayDelayRecompute(entry.addr);
        qCDebug(lcSync) << "Preparing cmd for" << entry.addr.toString() << "delayRecompute=" << yesNo(delay) << "...";
        const LiveModeCmdGroup group = buildLiveModeCmdGroupV(entry.addr, m_preset, delay);
        // Such a group must not share a request with others; the flush keeps it behind the
        // commands queued before it.
        if (group.sendAlone) {
            flush();
            sendLiveCmds(group.cmds);
        } else {
            accumulated += group.cmds;
        }
    }
    flush();
}

void LiveSyncer::sendLiveCmds(const Zan::LiveCmdGroup &group)
{
    qCDebug(lcSync) << "Sending group of" << group.size() << "cmds";
    // An inactive syncer is not lifted to Syncing by sending, as can happen through
    // sendBrokenMsg().
    if (m_state == InSync)
        setState(Syncing, Regular);
    Zan::SimpleCommandRequest *request = nullptr;
    try {
        request = Zan::buildV2LiveRequest(m_device, group);
    } catch (const Zan::Exception &e) {
        qCWarning(lcSync) << "Cannot build live request:" << e.message();
        fail(Failure);
        return;
    }
    // Listed and connected before send(), so that the handlers find the request however early it
    // ends.
    m_pendingRequests.append(request);
    connect(request, &Zan::AbstractRequest::finished, this, [this, request, group] {
        qCDebug(lcSync) << Zan::printV2LiveCmdGroup(group) << "finished";
        m_pendingRequests.removeOne(request);
        // Only a live syncer waiting for its edits becomes in sync: an inactive one stays inactive
        // until its owner has transferred the whole preset.
        if (m_pendingRequests.isEmpty() && m_state == Syncing && m_dirtyAddrs.isEmpty())
            setState(InSync, Regular);
        // Reached for each finished group, even if the syncer has become inactive in the meantime.
        if (Zan::PresetListSyncer *syncer = m_device->presetListSyncer())
            syncer->notifyActivePresetSmudged();
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this, request, group](Zan::AbstractRequest::FailureReason reason) {
        qCDebug(lcSync) << Zan::printV2LiveCmdGroup(group) << "FAILED, reason:" << int(reason);
        // Taken out first, so that the following abort reaches only the other requests and not the
        // one that has just failed.
        m_pendingRequests.removeOne(request);
        abortAllPendingCmds();
        goInactive(Failure);
    });
    request->send();
}

void LiveSyncer::onLiveCmdGroupReceived(const Zan::LiveCmdGroup &group)
{
    if (m_state == Inactive)
        return;
    if (m_state == Syncing)
        qCDebug(lcSync) << "Received LiveCmdGroup while" << m_dirtyAddrs.size() << "CmdsQueued...";
    for (const Zan::LiveCmd &cmd : group) {
        // The flag covers exactly one command. It relies on the preset emitting its change signals
        // during the write, before the flag is reset.
        m_applyingRemoteChange = true;
        applyRemoteCommand(cmd);
        m_applyingRemoteChange = false;
    }
}

void LiveSyncer::applyRemoteCommand(const Zan::LiveCmd &cmd)
{
    const Zan::TIAddr addr = Zan::addressFromMsg(cmd.first);
    if (addr.isEmpty()) {
        qCWarning(lcSync) << "Notification for unknown addr:" << addr.toString() << "Losing sync.";
        fail(Failure);
        return;
    }
    const QString &tag = addr.last().first;
    const Zan::TreeItemDescription *description = m_preset->itemDescriptionByTag(tag);
    const quint32 value = cmd.first.value;
    // For a tag whose description has children, the value is an operation and not data: 0 with
    // index 3 removes child 3 of that tag, while 1 creates a new child and ignores the index.
    if (description && !description->children().isEmpty()) {
        try {
            Zan::TreeItem *parent = m_preset->itemForAddress(addr.parent());
            switch (value) {
            case RemoveChild: parent->removeChild(parent->child(tag, addr.last().second)); break;
            case AppendChild: parent->createChild(tag); break;
            case ResyncPreset:
                // The device asks for a full transfer, so single commands still under way are
                // dropped and the owner learns the reason through ResyncRequired.
                abortAllPendingCmds();
                goInactive(ResyncRequired);
                break;
            default:
                qCWarning(lcSync) << "Unsupported SpecialVal" << value << "for" << addr.toString();
                fail(Failure);
                break;
            }
        } catch (const Zan::TreeItemError &e) {
            qCWarning(lcSync) << "Failed processing EQ notification:" << e.message();
            fail(Failure);
        }
        return;
    }
    if (!m_preset->hasAddress(addr)) {
        qCWarning(lcSync) << "Notification for unknown addr:" << addr.toString() << "Losing sync.";
        fail(Failure);
        return;
    }
    try {
        if (cmd.first.carriesString()) {
            const QByteArray &payload = cmd.second;
            // The text ends at the first zero byte, so "Main" followed by padding gives "Main";
            // without a zero byte the whole payload is used.
            const int end = payload.indexOf('\0');
            m_preset->writeValue(addr, QString::fromLatin1(end < 0 ? payload : payload.left(end)), true);
        } else {
            m_preset->itemForAddress(addr)->setDataFromBinaryImported(int(value));
        }
    } catch (const Zan::IllegalItemData &e) {
        qCDebug(lcSync) << "Received liveCmd contained illegal value:" << e.message();
        fail(Failure);
    } catch (const Zan::TreeItemError &e) {
        qCWarning(lcSync) << "Notification for unknown addr:" << addr.toString() << "Losing sync." << e.message();
        fail(Failure);
    }
}

void LiveSyncer::sendBrokenMsg()
{
    qCWarning(lcSync) << "Throwing a spanner in the works...";
    const std::optional<Zan::LiveCmd> cmd = Zan::buildV2LiveCmdFromValue(
        Zan::TIAddr{Zan::DeviceTag, Zan::GainTag, Zan::InputTag}, 666, false);
    // Nothing is sent if no command could be built. A refusal takes the normal failure path, which
    // drops queued edits and makes the syncer inactive.
    if (cmd)
        sendLiveCmds({*cmd});
}

} // namespace Qel
