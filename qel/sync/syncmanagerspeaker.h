#pragma once

#include "qel/sync/syncmanagerbase.h"
#include "zan/preset/devicespecmini.h"

#include <QPointer>

namespace Zan {
class PresetListSyncer;
class SubmitPresetRequest;
} // namespace Zan

namespace Qel {

// The sync manager of loudspeakers with built-in DSP: mirrors the device's active preset, keeps the
// name, the input priority levels and the preset list in sync, stores and recalls presets and writes
// the mirrored preset back. No crossover catalogue, live syncer or master gain.
class SyncManagerSpeaker : public SyncManagerBase
{
    Q_OBJECT

public:
    SyncManagerSpeaker(Zan::DPreset *preset, Zan::Device *device, QObject *parent = nullptr);
    ~SyncManagerSpeaker() override;

    void resyncPreset(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    const Zan::PresetDescription *userPresetDescription() const override;
    QVector<LinkCategory> supportedCategories() const override;
    QString presetNamingSuggestion() const override;
    Zan::AbstractRequest *submitNewPreset(std::unique_ptr<Zan::DPreset> preset) override;
    // Only the input priority levels are sent; a plain input type sends nothing (null).
    Zan::AbstractRequest *submitUserInput(std::variant<Zan::UserInputType, Zan::InputSelectPlus> input) override;
    void resyncPresetList() override;

    Zan::AbstractRequest *syncPresetToDevice();
    // Recalls a stored preset quietly unless the active preset changed meanwhile.
    void connectToSilentRecall(Zan::SubmitPresetRequest *request) override;

public slots:
    void onDeviceDataChanged();

protected:
    // New presets do not go to user slots.
    bool storesUserPresets() const override;
    void onNameWritten() override;
    // Edits reach the device only with the whole preset: those made since it was last written or read
    // are written by a resync of the active preset instead of being read over.
    Zan::AbstractRequest *writeMirroredPreset() override { return syncPresetToDevice(); }
    bool hasUnsentPresetEdits() const override { return m_unsentEdits; }

private:
    void maybeSetDevDataLinkStateInSync();
    void noteLocalEdit();

    Zan::Device *m_device;
    Zan::PresetListSyncer *m_syncer;
    Zan::DeviceSpecMini m_spec;
    QPointer<Zan::AbstractRequest> m_inputRequest;
    QPointer<Zan::AbstractRequest> m_presetListRequest;
    bool m_unsentEdits = false;
    bool m_mirrorsDevice = false;
};

} // namespace Qel
