#pragma once

#include "qel/mapping/abstractmappeddevice.h"
#include "qel/sync/abstractsyncmanager.h"
#include "zan/common/userinputtype.h"

#include <QPointer>
#include <QVector>

namespace Zan {
class TIAddr;
}

namespace Qel {

class AmplifierObject;
class SyncManagerAmp;

// The mapped device of a scenario DSP amplifier whose presets patch a factory base preset. Four sync
// areas (name, preset, input, master gain), each synchronised in the direction the user chooses;
// while in sync, preset edits are mirrored live both ways.
class MappedAmplifier : public AbstractMappedDevice
{
    Q_OBJECT

public:
    enum Area { NameArea = 0, PresetArea = 1, InputArea = 2, GainArea = 3 };

    MappedAmplifier(AmplifierObject *amplifier, DeviceMapper *mapper);
    ~MappedAmplifier() override;

    AmplifierObject *databaseAmp() const;
    // The sync manager's preset; null without one.
    Zan::DPreset *physicalPreset() const;

    void sync(Kep::SyncDirection name, Kep::SyncDirection preset, Kep::SyncDirection input, Kep::SyncDirection gain);

    // One area each; nothing when it agrees already.
    void syncNameToDevice();
    void syncNameToApplication();
    void syncInputToDevice();
    void syncInputToApplication();
    void syncGainToDevice();
    void syncGainToApplication();
    void syncPresetToApplication();
    void syncBasePresetToDevice();

    void syncAllRelevantPresetChangesToDevice();
    void syncAllRelevantPresetChangesToDeviceNow();
    void checkAndUpdateSyncState();
    void setStateToInSyncIfDone();
    // The device preset fits the base preset of the installed DSP definition.
    bool isPhysicalPresetCompatToInstalledDdd() const;
    bool hasRelevantChangesPending() const { return m_relevantChangesPending; }

    // The input settings offered: the bound device's, else those of the amplifier's DSP definition.
    QVector<Zan::UserInputType> availableInputTypes() const;

    int nSyncAreas() const override { return 4; }
    bool isAreaInSync(int area) const override;

protected:
    void syncPresetUpInternal() override;
    void onPhDevDataChanged() override;
    void onPhDevActivePresetChanged() override;
    void onSyncerStateChanged() override;
    void syncDbDevChangeToPh(const QString &key) override;
    void disableSync() override;
    bool setSyncer(AbstractSyncManager *syncer) override;
    void notifySyncerInSync() override;

private:
    void onDbPresetValueChanged(const Zan::TIAddr &address);
    void onDbPresetChanged();
    void onPhPresetValueChanged(const Zan::TIAddr &address);
    void writePendingChangesOfTheSync();
    bool isLinkInSync() const;
    bool isMirroring() const;
    double deviceGainDb() const;

    bool m_syncing = false;
    bool m_relevantChangesPending = false;
    bool m_applyingDeviceChange = false;
    QPointer<AmplifierObject> m_amplifier;
    QPointer<SyncManagerAmp> m_syncer;
    SyncInterest m_syncInterest;
};

} // namespace Qel
