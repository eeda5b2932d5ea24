#pragma once

#include "qel/scenario/beamdspchannels.h"
#include "qel/scenario/loudspeakersystemobject.h"

#include <memory>
#include <vector>

class QTimer;

namespace VykBin {
class PresetContext;
}

namespace Qel {

class FiltersetDescription;
class ListenerAreaObject;

// A loudspeaker system whose cabinets carry their own DSPs: it owns a preset with one output per DSP
// channel (filters, limiter, beam-steering FIR), stored in its dsp row and written back 100 ms after
// the last edit. It keeps the state of its beam filters (whether they still fit the scenario), the
// filterset its outputs come from, and whether the preset still agrees with the speaker definition.
class BeamLoudspeakerSystemObject : public LoudspeakerSystemObject
{
    Q_OBJECT

public:
    using DspPlus = Kep::DspPlus;
    using FiltersetId = Kep::FiltersetId;
    using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;

    // Loads the stored preset; throws ScenarioDataInconsistency for one that is unreadable or of
    // another type than the device's.
    BeamLoudspeakerSystemObject(DevicesModel *model, const QSqlRecord &record);
    ~BeamLoudspeakerSystemObject() override;

    int filterStateEff() const override;
    bool isPresetDsdCompatible() const override;
    bool hasXglcExport() const override;
    Zan::DPreset *preset() const override;
    QVector<quint16> multiComponentModelIds() const override;
    QString verifyPreset(const Zan::DPreset *preset) const override;
    void notifyPresetChange() override;
    void adaptToComponentNumber() override;
    bool validateExtras() const override;
    void notifyComponentChange(const QString &key) override;

    void initPreset();
    void syncPresetToDb();

    // Beam filters: Off for algorithm 3, UpToDate when the stored beam record was computed for this
    // scenario, else NotReproducible.
    void updateFilterStateFromPreset();
    // A listener area that the beam record uses changed or went away.
    void notifyAreaChange(const ListenerAreaObject *area);

    FiltersetId currentFiltersetId() const;
    FiltersetDescription currentFilterset() const;
    // Writes the id into the preset and rebuilds the outputs from the definition.
    void setFilterset(const FiltersetId &id);
    bool hasFiltersetRules() const;
    FiltersetId getFiltersetIdByRules() const;
    void resetToDefaultFilterset(bool useDefault);

    bool calculatePresetCompatibility() const;
    void updatePresetCompatibility();
    void setPresetDsdCompatible(bool compatible);
    // Definitions of these components were installed, replaced or removed.
    void notifyDsdChange(const QList<ComponentId> &componentIds);

    bool isDspOrderInverted() const;
    QVector<DspPlus> dspDescriptions() const;
    int nDsps() const;
    int nDspChannels() const;
    // Throws ScenarioDataInconsistency when the system has no DSP description.
    Kep::DspChannels dspChannels() const;
    double dspLatencyForChannel(int i) const;
    QVector<Kep::ChannelMappingEntry> channelMapping(bool sorted) const;
    std::vector<Mom::CfsPtrPlus> buildFlatOutFilters() const;
    void setDsdDefaultsOnPreset(Zan::DPreset *preset, bool firize) const;
    // The definition's defaults in the system's own preset; beam filters off.
    void adaptAndResetPresetOutputs();
    void updateCtxFromDspDescriptions(const QVector<DspPlus> &dsps);

protected:
    // Operations of the persistent-object base.
    void prepareForSaving() override;
    void prepareSetting(const QString &key, const QVariant &value) override;
    QVariant getCalculated(const QString &name) const override;
    QSet<QString> setCalculated(const QString &name, const QVariant &value) override;

private:
    QVector<SpeakerComponentDescription> componentDescriptions() const;

    Zan::DPreset *m_preset = nullptr;
    QTimer *m_writeBackTimer = nullptr;
    std::shared_ptr<VykBin::PresetContext> m_context;
    bool m_presetDsdCompatible = true;
};

} // namespace Qel
