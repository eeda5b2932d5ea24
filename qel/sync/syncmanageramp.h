#pragma once

#include "qel/sync/livesyncer.h"
#include "qel/sync/syncfail.h"
#include "qel/sync/syncmanagerbase.h"

#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace Zan {
class PresetListSyncer;
class SubmitPresetRequest;
} // namespace Zan

namespace Qel {

class UserPresetContext;

// The sync manager of the Jov DSP amplifiers. The device's active preset is mirrored as a user preset
// over its base preset; master gain and mute (coalesced over 100 ms), the user input and the name
// travel as device data; new presets are stored over their base preset.
class SyncManagerAmp : public SyncManagerBase
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultMasterGainInterval{100};

    SyncManagerAmp(Zan::DPreset *preset, Zan::Device *device, QObject *parent = nullptr);
    ~SyncManagerAmp() override;

    void resyncPreset(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    const Zan::PresetDescription *userPresetDescription() const override;
    QVector<LinkCategory> supportedCategories() const override;
    QString presetNamingSuggestion() const override;
    Zan::AbstractRequest *submitNewPreset(std::unique_ptr<Zan::DPreset> preset) override;
    // Only the user input type is sent; the input priority levels are not this family's (null).
    Zan::AbstractRequest *submitUserInput(std::variant<Zan::UserInputType, Zan::InputSelectPlus> input) override;
    Zan::AbstractRequest *selectPresetInternal(Zan::PresetInfoList::Index idx) override;
    void resyncPresetList() override;
    void resyncDeviceData() override;

    void submitMasterGainMute(double gainDb, bool mute);
    // Throws Zan::IllegalDeviceName before anything is aborted or sent. Unlike the other families the
    // running reload stays, no verification is awaited and a failure is reported by syncFailed.
    void submitName(const QString &name) override;
    Zan::AbstractRequest *resyncPresetToDevice();
    void submitNewPresetAndRecall(std::unique_ptr<Zan::DPreset> preset);
    void overwriteCurrentPreset();
    void connectToSilentRecall(Zan::SubmitPresetRequest *request) override;
    void updateBasePreset(std::unique_ptr<Zan::DPreset> basePreset, const Zan::DPreset *livePreset,
                          Zan::PresetInfoList::Index baseIdx);
    void updateContextMini();
    void sendBrokenMsg();

    LiveSyncer *liveSyncer() const { return m_liveSyncer; }
    double masterGainDb() const { return m_gainDb; }
    bool mute() const { return m_mute; }
    Zan::UserInputType userInput() const { return m_userInput; }
    void setMasterGainInterval(std::chrono::milliseconds interval);

signals:
    void userInputChanged(Zan::UserInputType input);
    void masterGainChanged(double gain, bool mute);
    void syncFailed(Qel::SyncFail errorCode, Zan::AbstractRequest::FailureReason reason);

public slots:
    void updateBufferFromDeviceData();
    void updatePresetIndex();
    void updatePresetSyncState();
    void notifyCurrentPresetChange() override;
    void notifyPresetSyncBegin() override;
    void notifyPresetSyncFinish();
    void notifyPresetSyncFail();
    void maybeSetDevDataLinkStateInSync();
    void sendMasterGainNow();

protected:
    LiveSyncer *presetLiveSyncer() const override { return m_liveSyncer; }
    Zan::AbstractRequest *writeMirroredPreset() override { return resyncPresetToDevice(); }

private:
    LinkState mappedSyncerState() const;
    Zan::SubmitPresetRequest *watchNewPreset(Zan::AbstractRequest *request);

    Zan::Device *m_device;
    Zan::PresetListSyncer *m_syncer;
    std::shared_ptr<UserPresetContext> m_context;
    LiveSyncer *m_liveSyncer;
    QTimer *m_masterGainTimer;
    bool m_presetSyncing = false;
    double m_gainDb = 0.0;
    bool m_mute = true;
    Zan::UserInputType m_userInput = Zan::UserInputType(0);
    QPointer<Zan::AbstractRequest> m_inputRequest;
    QPointer<Zan::AbstractRequest> m_masterGainRequest;
    QPointer<Zan::AbstractRequest> m_recallStateRequest;
    QPointer<Zan::AbstractRequest> m_presetListRequest;
};

} // namespace Qel
