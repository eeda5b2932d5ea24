#pragma once

#include "qel/mapping/mirroredmappeddevice.h"
#include "zan/common/userinputtype.h"

#include <QPointer>
#include <QVector>

namespace Zan {
class TIAddr;
}

namespace Qel {

class AmplifierObject;

// The mapped device of a scenario DSP amplifier whose presets patch a factory base preset. Four sync
// areas (name, preset, input, master gain), each synchronised in the direction the user chooses;
// while in sync, preset edits are mirrored live both ways.
class MappedAmplifier : public MirroredMappedDevice<SyncManagerAmp>
{
    Q_OBJECT

public:
    enum Area { NameArea = 0, PresetArea = 1, InputArea = 2, GainArea = 3 };

    MappedAmplifier(AmplifierObject *amplifier, DeviceMapper *mapper);
    ~MappedAmplifier() override;

    AmplifierObject *databaseAmp() const;

    void sync(Kep::SyncDirection name, Kep::SyncDirection preset, Kep::SyncDirection input, Kep::SyncDirection gain);

    // One area each; nothing when it agrees already.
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
    void notifySyncerInSync() override;

private:
    void mirrorToDevice(const Zan::TIAddr &address) override;
    void writePendingChangesOfTheSync();
    bool isLinkInSync() const;
    double deviceGainDb() const;

    bool m_relevantChangesPending = false;
    QPointer<AmplifierObject> m_amplifier;
};

} // namespace Qel
