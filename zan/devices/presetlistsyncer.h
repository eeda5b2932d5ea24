#pragma once

#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/presetinfolist.h"
#include "zan/protocol/devicecommandflags.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace Zan {

class AbstractRequest;
class ActivePresetIdRequest;
class Device;
class DPreset;
class RetrievePresetListRequest;
class RetrievePresetRequest;
class SimpleCommandRequest;
class SubmitPresetRequest;

// A preset position or reorder value the device cannot address; thrown before anything is sent.
ZAN_PLAIN_EXCEPTION(PresetSlotOutOfRange, Exception)

// The program's view of one device's preset library: the list per component as last reported, the
// active preset, the preset it is based on, whether it was edited since its recall and the library
// version. Every preset operation goes through it so the family subclass can resync at the right
// moment. Operations return their request already sent.
class PresetListSyncer : public QObject
{
    Q_OBJECT
public:
    explicit PresetListSyncer(Device *device, QObject *parent = nullptr);
    ~PresetListSyncer() override;

    virtual AbstractRequest *resyncAllPresetLists();
    virtual PresetInfoList::Index startupIdx(const DeviceData &data) const = 0;
    virtual PresetInfoList::Index scheduleNewIdx(bool userPreset) = 0;
    virtual void registerEraseReq(SimpleCommandRequest *request, const PresetInfoList::Index &slot,
                                  bool skipResync) = 0;
    virtual void registerReorderReq(SimpleCommandRequest *request) = 0;
    virtual void registerSubmitReq(SubmitPresetRequest *request, bool skipResync) = 0;
    virtual void notifyFlashReset() = 0;
    virtual void notifyActivePresetReset();

    SubmitPresetRequest *submitPresetByPos(int pos, const DPreset *preset);
    SubmitPresetRequest *submitNewPreset(const DPreset *preset, bool userPreset, bool skipResync);
    SubmitPresetRequest *submitNewRawPreset(const QVector<QByteArray> &parts, bool userPreset);
    SubmitPresetRequest *submitRawPresetToIdx(const QVector<QByteArray> &parts, PresetInfoList::Index slot,
                                              bool skipResync);
    SubmitPresetRequest *submitPresetToIdx(const DPreset *preset, PresetInfoList::Index slot, bool skipResync);
    // Into the device's live preset (position 255); once stored it differs from its recalled
    // preset, so the active preset becomes dirty. Not registered with the family subclass.
    SubmitPresetRequest *submitActivePreset(const DPreset *preset, bool userPreset);

    RetrievePresetRequest *retrieveActivePreset(quint8 component);
    // Component 0xFE selects the slot by its position in the whole list.
    RetrievePresetRequest *retrievePresetByPos(int pos, quint8 component);
    RetrievePresetRequest *retrievePresetByIdx(PresetInfoList::Index slot, quint8 component);
    RetrievePresetRequest *retrieveMultiPresetByPos(int pos);
    RetrievePresetRequest *retrieveActiveMultiPreset();
    RetrievePresetRequest *retrieveMultiPresetByIdx(PresetInfoList::Index slot);

    SimpleCommandRequest *recallPresetByIdx(PresetInfoList::Index slot, PresetRecallFlags flags);
    // Throws PresetSlotOutOfRange for a position outside the first component's entries: recalling
    // the live slot instead would report success for something the caller did not ask for.
    SimpleCommandRequest *recallPresetByPos(int pos, PresetRecallFlags flags);

    SimpleCommandRequest *erasePresetByIdx(PresetInfoList::Index slot, bool skipResync, quint8 component);
    // One byte per entry; throws PresetSlotOutOfRange for a value outside 0..254 (255 names the
    // live preset) instead of sending a silently truncated order.
    SimpleCommandRequest *reorderPresets(const QList<int> &order, bool flag);

    // Only the newest list request's answer is applied: an overtaken one may carry an older list.
    AbstractRequest *resyncPresetList();
    ActivePresetIdRequest *resyncActivePresetState();
    void notifyActivePresetSmudged();
    void setActivePreset(PresetInfoList::Index active, PresetInfoList::Index base, bool dirty);

    const PresetInfoList &presetList() const { return m_presetList; }
    std::optional<PresetInfoList::Index> activePreset() const { return m_activePreset; }
    std::optional<PresetInfoList::Index> activeBasePreset() const { return m_activeBasePreset; }
    bool isDirty() const { return m_dirty; }
    int activePresetPosition() const;
    int activeBasePresetPosition() const;
    int startupPresetPosition() const;
    std::optional<quint8> presetLibVersion() const { return m_presetLibVersion; }
    // Null once that request is gone.
    ActivePresetIdRequest *ongoingActivePresetStateReq() const;
    QString technicalName() const;
    QString deviceName() const;
    DeviceData deviceData() const;
    DeviceDataExtension deviceDataExtension() const;
    bool isOnline() const;

    // Null from the moment the device starts being destroyed.
    Device *device() const;

signals:
    void presetListRetrievalFailed();
    void retrievedPresetList(Zan::Device *dev);
    void activePresetReferenceChanged(int pos, bool dirty);
    void activePresetChanged();

protected:
    // Runs reaction with the upload's slot once it ends, finished or failed alike.
    void onUploadEnded(SubmitPresetRequest *request, std::function<void(const PresetInfoList::Index &)> reaction);

private:
    void onPresetListRequestFinished();
    int firstPositionOf(const std::optional<PresetInfoList::Index> &idx) const;

    // Guarded: the syncer is a child of its device and still answers requests that end while the device's
    // children go (its transport fails what it had pending); by then the device is no longer one.
    QPointer<Device> m_device;
    PresetInfoList m_presetList;
    std::optional<PresetInfoList::Index> m_activePreset;
    std::optional<PresetInfoList::Index> m_activeBasePreset;
    std::optional<quint8> m_presetLibVersion;
    bool m_dirty = false;
    QPointer<ActivePresetIdRequest> m_ongoingActiveStateReq;
    QPointer<RetrievePresetListRequest> m_latestListReq;
};

} // namespace Zan
