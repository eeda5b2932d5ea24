#pragma once

#include "qel/sync/livesyncer.h"
#include "qel/sync/syncmanagerbase.h"

#include <QElapsedTimer>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace Zan {
class ModelConfigRepo;
class PresetListSyncerAmp2;
class SubmitPresetRequest;
class TreeItemDescription;
class XoverPresetInfoList;
} // namespace Zan

namespace Qel {

class GlobalPresetContext;

// The sync manager of the logical-channel amplifiers: mirrors the device's active preset (read,
// write, store in new slots, recall), pushes live edits through its live syncer, keeps the preset's
// context in step with the device's identity, deletes crossover presets, writes the device name and
// reports the device's uptime.
class SyncManagerAmp2 : public SyncManagerBase
{
    Q_OBJECT

public:
    struct Uptime
    {
        std::chrono::seconds current{0};
        std::chrono::seconds total{0};

        Uptime operator+(std::chrono::seconds d) const { return {current + d, total + d}; }
    };

    // Gives the elapsed milliseconds of a monotonic clock; tests step it by hand.
    using Clock = std::function<qint64()>;

    SyncManagerAmp2(Zan::DPreset *preset, Zan::Device *device, const Zan::ModelConfigRepo *repo,
                    QObject *parent = nullptr);
    ~SyncManagerAmp2() override;

    void resyncPreset(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    const Zan::PresetDescription *userPresetDescription() const override;
    QVector<LinkCategory> supportedCategories() const override;
    QString presetNamingSuggestion() const override;
    Zan::AbstractRequest *submitNewPreset(std::unique_ptr<Zan::DPreset> preset) override;
    // This family takes no input selection here: nothing is sent.
    Zan::AbstractRequest *submitUserInput(std::variant<Zan::UserInputType, Zan::InputSelectPlus> input) override;
    void updateSyncLevelHook() override;
    void resyncPresetList() override;
    void resyncXoverPresetInfoList() override;

    const Zan::XoverPresetInfoList &xoverPresetInfoList() const;
    void deleteXovers(const QVector<Zan::PresetInfoList::Index> &indices, std::function<void()> onSuccess,
                      std::function<void()> onFailure);
    Zan::AbstractRequest *syncPresetToDevice();
    void submitNewPresetAndRecall(std::unique_ptr<Zan::DPreset> preset);
    void registerExternalSyncRequest(Zan::AbstractRequest *request, double weight);
    Uptime uptime() const;
    void overwriteCurrentPreset();
    void connectToSilentRecall(Zan::SubmitPresetRequest *request) override;
    const Zan::TreeItemDescription *itemDescriptionByTag(const QString &tag) const;
    void notifyPresetSyncBegin() override;
    void notifyPresetSyncFinish();
    void notifyPresetSyncFail(bool unreadable);
    void updatePresetSyncState();
    void updateContextMini();
    Zan::AbstractRequest *submitNewPresetInternal(std::unique_ptr<Zan::DPreset> preset);

    LiveSyncer *liveSyncer() const { return m_liveSyncer; }
    // Tests replace the monotonic clock the uptime reads.
    void setClock(Clock clock);

signals:
    void xoverPresetInfoListChanged();

public slots:
    void updateBufferFromDeviceData();
    void updateUptimes();
    void updateXoverListSyncState();
    void onSyncerStateChanged(Qel::LiveSyncer::State state, Qel::LiveSyncer::Reason reason);

protected:
    LiveSyncer *presetLiveSyncer() const override { return m_liveSyncer; }
    Zan::AbstractRequest *writeMirroredPreset() override { return syncPresetToDevice(); }
    LinkCategory rawPresetCategory(bool userPreset) const override;

private:
    LinkState activePresetStateFromSyncer() const;
    void setActivePresetFromSyncer();
    void plainTransferFailure();
    void onOnlineStateChanged();
    qint64 now() const;

    Zan::Device *m_device;
    Zan::PresetListSyncerAmp2 *m_syncer;
    LiveSyncer *m_liveSyncer;
    std::shared_ptr<GlobalPresetContext> m_context;
    QVector<QPointer<Zan::AbstractRequest>> m_eraseRequests;
    QPointer<Zan::AbstractRequest> m_recallStateRequest;
    QPointer<Zan::AbstractRequest> m_presetListRequest;
    qint64 m_uptimeAtReport = 0;
    qint64 m_totalAtReport = 0;
    Clock m_clock;
    qint64 m_reportAtMs = 0;
    std::optional<qint64> m_offlineAtMs;
    bool m_presetSyncing = false;
    bool m_presetUnreadable = false;
};

} // namespace Qel
