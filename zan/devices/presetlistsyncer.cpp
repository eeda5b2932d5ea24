/*
 * Keeps the last reported preset list and active preset of a device and turns positions in that
 * list into slots for the device's requests. Uploads to stored slots, erasures and reorders are
 * sent first and then handed to the register methods of the subclass, where a resync can be
 * arranged. A refreshed list is followed by a query for the active state, whose answer ends in
 * setActivePreset, as a recall notification does. Answers arrive through signals, so the state
 * read right after a call is still the old one.
 */
#include "zan/devices/presetlistsyncer.h"

#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/device.h"
#include "zan/devices/retrievepresetlistrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

namespace Zan {

namespace {
// Every component of a multi-component preset.
const std::optional<quint8> AllComponents;
constexpr int MaxStoredPosition = 254;
} // namespace

// Without a parent given the device becomes it, so the syncer is destroyed with the device.
PresetListSyncer::PresetListSyncer(Device *device, QObject *parent)
    : QObject(parent ? parent : device), m_device(device)
{
    connect(device, &Device::recallNotificationReceived, this,
            [this](PresetInfoList::Index active, PresetInfoList::Index base, bool dirty) {
                setActivePreset(active, base, dirty);
                // Emitted even when setActivePreset found no difference, so recalling the same
                // preset again is still announced.
                emit activePresetChanged();
            });
}

PresetListSyncer::~PresetListSyncer() = default;

AbstractRequest *PresetListSyncer::resyncAllPresetLists()
{
    return resyncPresetList();
}

void PresetListSyncer::notifyActivePresetReset()
{
    // The answer to this query is applied later: listeners of the signal below still read the
    // previous state.
    resyncActivePresetState();
    emit activePresetChanged();
}

SubmitPresetRequest *PresetListSyncer::submitPresetByPos(int pos, const DPreset *preset)
{
    return submitPresetToIdx(preset, m_presetList.presetIdx(pos), false);
}

SubmitPresetRequest *PresetListSyncer::submitNewPreset(const DPreset *preset, bool userPreset, bool skipResync)
{
    return submitPresetToIdx(preset, scheduleNewIdx(userPreset), skipResync);
}

SubmitPresetRequest *PresetListSyncer::submitNewRawPreset(const QVector<QByteArray> &parts, bool userPreset)
{
    return submitRawPresetToIdx(parts, scheduleNewIdx(userPreset), false);
}

SubmitPresetRequest *PresetListSyncer::submitRawPresetToIdx(const QVector<QByteArray> &parts,
                                                            PresetInfoList::Index slot, bool skipResync)
{
    SubmitPresetRequest *request = m_device->submitRawPresetToPresetIdx(parts, slot);
    // Called with whatever the device returned, so implementations have to expect null, as
    // onUploadEnded does.
    registerSubmitReq(request, skipResync);
    return request;
}

SubmitPresetRequest *PresetListSyncer::submitPresetToIdx(const DPreset *preset, PresetInfoList::Index slot,
                                                         bool skipResync)
{
    SubmitPresetRequest *request = m_device->submitPresetToPresetIdx(preset, slot);
    registerSubmitReq(request, skipResync);
    return request;
}

SubmitPresetRequest *PresetListSyncer::submitActivePreset(const DPreset *preset, bool userPreset)
{
    // The live position combined with the caller's userPreset. Only a finished upload marks the
    // active preset dirty; a failed one leaves the state alone.
    const PresetInfoList::Index slot(PresetInfoList::ActiveIndex.position, userPreset, 0);
    SubmitPresetRequest *request = m_device->submitPresetToPresetIdx(preset, slot);
    if (request)
        connect(request, &AbstractRequest::finished, this, &PresetListSyncer::notifyActivePresetSmudged);
    return request;
}

void PresetListSyncer::onUploadEnded(SubmitPresetRequest *request,
                                     std::function<void(const PresetInfoList::Index &)> reaction)
{
    if (!request)
        return;
    // Copied now, so that the reaction does not need the request when it runs.
    const PresetInfoList::Index slot = request->slot();
    connect(request, &AbstractRequest::finished, this, [slot, reaction] { reaction(slot); });
    connect(request, &AbstractRequest::failed, this, [slot, reaction] { reaction(slot); });
}

RetrievePresetRequest *PresetListSyncer::retrieveActivePreset(quint8 component)
{
    return retrievePresetByIdx(PresetInfoList::ActiveIndex, component);
}

RetrievePresetRequest *PresetListSyncer::retrievePresetByPos(int pos, quint8 component)
{
    // A position counts through the whole list for WholeDevice and within the one component
    // otherwise, so the same number can lead to different slots.
    const PresetInfoList::Index slot = component == AbstractHeader::WholeDevice
                                           ? m_presetList.presetIdx(pos)
                                           : m_presetList.presetIdxOnComponent(pos, component);
    return retrievePresetByIdx(slot, component);
}

RetrievePresetRequest *PresetListSyncer::retrievePresetByIdx(PresetInfoList::Index slot, quint8 component)
{
    return m_device->sendRetrievePresetRequest(slot, component);
}

RetrievePresetRequest *PresetListSyncer::retrieveMultiPresetByPos(int pos)
{
    return retrieveMultiPresetByIdx(m_presetList.presetIdx(pos));
}

RetrievePresetRequest *PresetListSyncer::retrieveActiveMultiPreset()
{
    return retrieveMultiPresetByIdx(PresetInfoList::ActiveIndex);
}

RetrievePresetRequest *PresetListSyncer::retrieveMultiPresetByIdx(PresetInfoList::Index slot)
{
    return m_device->sendRetrievePresetRequest(slot, AllComponents);
}

SimpleCommandRequest *PresetListSyncer::recallPresetByIdx(PresetInfoList::Index slot, PresetRecallFlags flags)
{
    SimpleCommandRequest *request = m_device->sendRecallRequest(slot, flags);
    // The state is queried after the recall was sent, so that the answer can show its effect.
    // PresetRecallQuiet holds back activePresetChanged, but not the activePresetReferenceChanged
    // that may follow from this answer.
    request->setFollowUpRequest(resyncActivePresetState());
    if (!flags.testFlag(PresetRecallQuiet))
        emit activePresetChanged();
    return request;
}

SimpleCommandRequest *PresetListSyncer::recallPresetByPos(int pos, PresetRecallFlags flags)
{
    // With 3 entries, positions 0 to 2 pass and 3 throws.
    if (pos < 0 || pos >= m_presetList.sizeOnComponent(0))
        throw PresetSlotOutOfRange(QStringLiteral("No preset at position %1 of %2").arg(pos).arg(technicalName()));
    return recallPresetByIdx(m_presetList.presetIdx(pos), flags);
}

SimpleCommandRequest *PresetListSyncer::erasePresetByIdx(PresetInfoList::Index slot, bool skipResync,
                                                         quint8 component)
{
    // The slot and component are captured by value, because the lambda may run after this method
    // has returned.
    auto *request = new SimpleCommandRequest(m_device, [slot, component](const AbstractDeviceCommandFactory *f) {
        return QList<DeviceCommand>{f->erasePresetCmd(slot, component)};
    });
    request->send();
    registerEraseReq(request, slot, skipResync);
    return request;
}

SimpleCommandRequest *PresetListSyncer::reorderPresets(const QList<int> &order, bool flag)
{
    QByteArray bytes;
    bytes.reserve(order.size());
    for (int value : order) {
        // Checked before a request exists, so a bad value leaves nothing sent; unchecked, 256
        // would shrink to the byte 0.
        if (value < 0 || value > MaxStoredPosition)
            throw PresetSlotOutOfRange(QStringLiteral("Preset order value %1 out of range for %2")
                                           .arg(value)
                                           .arg(technicalName()));
        bytes.append(char(value));
    }
    auto *request = new SimpleCommandRequest(
        m_device, [bytes, flag](const AbstractDeviceCommandFactory *f) { return f->reorderPresetsCmd(bytes, flag); });
    request->send();
    registerReorderReq(request);
    return request;
}

AbstractRequest *PresetListSyncer::resyncPresetList()
{
    auto *request = new RetrievePresetListRequest(m_device);
    // Recorded before sending, so that earlier requests count as overtaken from here on: if B
    // follows A, neither A's list nor its failure is passed on.
    m_latestListReq = request;
    connect(request, &AbstractRequest::finished, this, &PresetListSyncer::onPresetListRequestFinished);
    connect(request, &AbstractRequest::failed, this, [this, request] {
        if (request == m_latestListReq)
            emit presetListRetrievalFailed();
    });
    request->send();
    return request;
}

void PresetListSyncer::onPresetListRequestFinished()
{
    auto *request = qobject_cast<RetrievePresetListRequest *>(sender());
    if (!request || request != m_latestListReq)
        return;
    // List and version are stored before the signal, so that its listeners read the new values.
    // The active state is asked for last, to be placed in the new list.
    m_presetList = request->presetInfoList();
    m_presetLibVersion = request->presetLibraryVersion();
    emit retrievedPresetList(m_device);
    resyncActivePresetState();
}

ActivePresetIdRequest *PresetListSyncer::resyncActivePresetState()
{
    ActivePresetIdRequest *request = m_device->sendActivePresetIdRequest();
    if (!request)
        return nullptr;
    connect(request, &AbstractRequest::finished, this, [this, request] {
        setActivePreset(request->activeIndex(), request->baseIndex(), request->isDirty());
    });
    m_ongoingActiveStateReq = request;
    return request;
}

void PresetListSyncer::notifyActivePresetSmudged()
{
    // Further edits of a dirty preset change nothing, so listeners hear only of the first one
    // until setActivePreset clears the flag.
    if (m_dirty)
        return;
    m_dirty = true;
    emit activePresetReferenceChanged(activePresetPosition(), true);
}

void PresetListSyncer::setActivePreset(PresetInfoList::Index active, PresetInfoList::Index base, bool dirty)
{
    // An unset optional equals no index, so the first report gets through whatever it holds.
    if (m_activePreset == active && m_activeBasePreset == base && m_dirty == dirty)
        return;
    m_activePreset = active;
    m_activeBasePreset = base;
    m_dirty = dirty;
    emit activePresetReferenceChanged(activePresetPosition(), dirty);
}

int PresetListSyncer::firstPositionOf(const std::optional<PresetInfoList::Index> &idx) const
{
    // An index that was never reported gives -1.
    return idx ? m_presetList.position(*idx) : -1;
}

int PresetListSyncer::activePresetPosition() const
{
    return firstPositionOf(m_activePreset);
}

int PresetListSyncer::activeBasePresetPosition() const
{
    return firstPositionOf(m_activeBasePreset);
}

int PresetListSyncer::startupPresetPosition() const
{
    // Worked out anew from the current device data on each call, with the slot named by the
    // subclass.
    return m_presetList.position(startupIdx(deviceData()));
}

ActivePresetIdRequest *PresetListSyncer::ongoingActivePresetStateReq() const
{
    return m_ongoingActiveStateReq.data();
}

Device *PresetListSyncer::device() const
{
    return m_device.data();
}

QString PresetListSyncer::technicalName() const
{
    // This and the accessors below use the device directly, so they need device() to be non-null.
    return QStringLiteral("PLS::") + m_device->technicalName();
}

QString PresetListSyncer::deviceName() const
{
    return m_device->name();
}

DeviceData PresetListSyncer::deviceData() const
{
    return m_device->deviceData();
}

DeviceDataExtension PresetListSyncer::deviceDataExtension() const
{
    return m_device->deviceDataExtension();
}

bool PresetListSyncer::isOnline() const
{
    return m_device->isOnline();
}

} // namespace Zan
