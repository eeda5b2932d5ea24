#pragma once

#include "qel/sync/abstractsyncmanager.h"

#include "zan/devices/connectionpulser.h"

#include <QPointer>

#include <chrono>
#include <functional>

namespace Zan {
class DPreset;
class SubmitPresetRequest;
} // namespace Zan

namespace Qel {

class LiveSyncer;

// The common base of the family sync managers: binds a manager to its device and to a connection
// pulser that keeps the device in live mode, owns the Connection and Monitoring categories and turns
// a category resync into the family operation that serves it. Storing the mirrored preset in a new
// slot, sending raw presets and writing the device name work alike in every family; the families
// supply their part through the virtual hooks below.
class SyncManagerBase : public AbstractSyncManager
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultPulsePeriod{3000};
    static constexpr std::chrono::milliseconds DefaultConnectionModeTimeout{7000};
    // Units of 10 ms while somebody wants monitoring packets.
    static constexpr int MonitoringPeriodWanted = 10;

    // preset: the device's mirrored active preset (null for a manager without one).
    SyncManagerBase(Zan::Device *device, Zan::DPreset *preset = nullptr, QObject *parent = nullptr);
    ~SyncManagerBase() override;

    // The slot order below is part of the interface: keep it.
    virtual void updateSyncLevelHook();
    virtual void resyncPresetList() = 0;
    // Reloads a directly connected device's data; there is none to reload from another one.
    virtual void resyncDeviceData();
    virtual void resyncXoverPresetInfoList();

    Zan::Device *device() const override { return m_device; }
    bool mayTakeOver() const override;
    void stopConnection() override;
    void updateSyncLevel() override;
    Zan::AbstractRequest *takeOver() override;
    void resyncCategory(LinkCategory category) override;
    // Names the mirrored preset, stores it in a new slot and recalls it from there.
    Zan::AbstractRequest *submitCurrentAsNewPreset(const QString &name) override;
    Zan::AbstractRequest *submitNewRawPreset(const QVector<QByteArray> &blocks, bool userPreset) override;
    Zan::AbstractRequest *selectPresetInternal(Zan::PresetInfoList::Index idx) override;
    // Throws Zan::IllegalDeviceName before anything is aborted or sent.
    virtual void submitName(const QString &name);
    // The families' parts of storing the mirrored preset: what begins with it (nothing here) and what
    // follows once it is stored (nothing here).
    virtual void notifyPresetSyncBegin();
    virtual void connectToSilentRecall(Zan::SubmitPresetRequest *request);

    Zan::DPreset *preset() const { return m_preset; }

    // In units of 10 ms; 0 when no monitoring packets are asked for.
    int monitoringPeriod() const;
    Zan::ConnectionPulser *connectionPulser() const { return m_pulser; }

    // Tests shorten the pulses.
    void setPulseTimings(std::chrono::milliseconds period, std::chrono::milliseconds connectionModeTimeout);

    // Drops the running transfer of the active preset, either way.
    void cancelOngoingPresetSync();

public slots:
    // The device recalled another preset: no stored one is recalled after its upload, and the new active
    // preset is read while somebody watches it; else it is out of sync (the live syncer, if any, stops).
    virtual void notifyCurrentPresetChange();

protected:
    // Whether presets made from the mirrored one go to user slots (yes here).
    virtual bool storesUserPresets() const;
    // The category a raw preset submission syncs (the preset list here).
    virtual LinkCategory rawPresetCategory(bool userPreset) const;
    // A name write the device needs no verification for ended: the device data are in sync here.
    virtual void onNameWritten();
    // The family's live syncer and its write of the whole mirrored preset (none here): a resync of the
    // active preset writes the preset instead of reading it while local edits could not go live, and
    // lets queued live edits go out before it reads.
    virtual LiveSyncer *presetLiveSyncer() const;
    virtual Zan::AbstractRequest *writeMirroredPreset();
    // Whether the device lacks local edits until the whole preset is written (the live syncer says so here).
    virtual bool hasUnsentPresetEdits() const;

    void updatePulserLinkState(Zan::ConnectionPulser::ConnectionState state);
    void resyncPulser();
    void updateMonitoringLinkState();
    // Lets a preset resync join a preset transfer already under way instead of starting another: the
    // callbacks follow a running retrieval (success only when the active preset ends in sync) or else a
    // running submission. False when neither runs.
    bool joinRunningPresetTransfer(Zan::AbstractRequest *retrieval, Zan::AbstractRequest *submission,
                                   const std::function<void()> &onSuccess, const std::function<void()> &onFailure);

    // The device data requests every family watches.
    QPointer<Zan::AbstractRequest> m_nameRequest;
    QPointer<Zan::AbstractRequest> m_reloadRequest;
    // The transfers of the active preset, and whether a stored preset is recalled once uploaded.
    QPointer<Zan::AbstractRequest> m_presetSubmitRequest;
    QPointer<Zan::AbstractRequest> m_presetRetrieveRequest;
    bool m_recallAfterSubmit = false;

private:
    void resyncActivePreset();

    Zan::Device *m_device;
    Zan::DPreset *m_preset;
    Zan::ConnectionPulser *m_pulser;
    int m_monitoringPeriod = 0;
    std::chrono::milliseconds m_pulsePeriod = DefaultPulsePeriod;
    std::chrono::milliseconds m_connectionModeTimeout = DefaultConnectionModeTimeout;
};

} // namespace Qel
