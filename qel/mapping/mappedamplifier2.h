#pragma once

#include "qel/mapping/mirroredmappeddevice.h"

#include <QPointer>

namespace Zan {
class AbstractRequest;
class TIAddr;
} // namespace Zan

namespace Qel {

class Amplifier2Object;
class PresetLibUploadRequest;
class ScenarioConfiguration;

// The mapped device of a logical-channel amplifier. Three sync areas: the name, the preset and the
// device's factory library of crossover presets, which is brought up to date from the scenario's
// speaker definitions; crossover presets the scenario preset needs and the device lacks go up before
// the preset. While in sync, preset edits are mirrored live both ways.
class MappedAmplifier2 : public MirroredMappedDevice<SyncManagerAmp2>
{
    Q_OBJECT

public:
    enum Area { NameArea = 0, PresetArea = 1, PresetLibArea = 2 };
    enum PhysicalPresetState { Usable = 0, Unreadable = 1, MissingSpeakerPresets = 2 };
    Q_ENUM(PhysicalPresetState)

    MappedAmplifier2(Amplifier2Object *amplifier, const ScenarioConfiguration *configuration, DeviceMapper *mapper);
    ~MappedAmplifier2() override;

    Amplifier2Object *databaseAmp() const;
    PhysicalPresetState physicalPresetState() const;

    void sync(Kep::SyncDirection name, Kep::SyncDirection preset);
    // Starts a factory library upload when the scenario's library is newer than the device's.
    void updatePresetLibIfNecessary();
    bool isPresetLibUpToDate() const;
    // Whether the bound device holds the factory library of the scenario's definitions; the version
    // texts are "-" on both sides for one that does not.
    bool takesDefinitionPresetLib() const;
    QString presetLibVersionTxtDevice() const;
    QString presetLibVersionTxtKep() const;
    // The running library upload of this object; null when none runs.
    PresetLibUploadRequest *presetLibUpload() const;
    // The last preset write this object started, while it runs.
    Zan::AbstractRequest *presetWrite() const;

    void syncPresetToApplication();
    // Uploads the crossover presets the device lacks, then writes the scenario preset.
    void syncPresetUpInternal_();

    int nSyncAreas() const override { return 3; }
    // Numbers other than the preset and the library area are the name area.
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
    void deriveFromAreas();

    QPointer<Amplifier2Object> m_amplifier;
    QPointer<PresetLibUploadRequest> m_presetLibUpload;
    QPointer<Zan::AbstractRequest> m_presetWrite;
    const ScenarioConfiguration *m_configuration;
};

} // namespace Qel
