/*
 * Carries the settings between the form's widgets, the optimiser's parameters and the beam record
 * in the loudspeaker's preset. Loading decodes the record, fills the widgets and area types from
 * it and hands the parameters to the optimiser when the quality is Custom. Saving goes through
 * syncToObjPreset: the filters first, then a record gathered from the widgets, and last the filter
 * state, which tells how that went. The load and save helpers use the attached system unchecked,
 * so one must be attached before they are called.
 */
#include "app/system/beam/beamsteeringdialog.h"

// The dialog's settings panel and its beam record in the attached system's preset.

#include "app/common/prompter.h"
#include "app/logging.h"
#include "app/system/beam/beamsteeringdialog_p.h"
#include "qel/beam/beamblobreader.h"
#include "qel/beam/beamblobwriter.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/scenario/scenariohash.h"
#include "qel/speakers/presetwriters.h"
#include "qel/store/kepenums.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QSpinBox>

namespace {

const Zan::TIAddr BeamBlobAddress{Zan::DeviceTag, Zan::BeamBlobTag};
const Zan::TIAddr AlgorithmVersionAddress{Zan::DeviceTag, Zan::AlgorithmVersionTag};
const Zan::TIAddr AlgorithmIdAddress{Zan::DeviceTag, Zan::AlgorithmIdTag};

} // namespace

// Reads the widgets, not the optimiser, so it returns what the user sees even if that has not been
// handed over yet.
Qel::Mom::OptimizerParams BeamsteeringDialog::optimizerParamsUi() const
{
    const BeamsteeringDialogForm &ui = d->ui;
    Qel::Mom::OptimizerParams p;
    p.nBeams = ui.nBeamsSpinBox->value();
    p.order = ui.orderSpinBox->value();
    p.loudnessWeight = ui.volumeWeightingBox->value();
    p.silenceWeight = ui.silenceWeightingBox->value();
    p.sampleSpacing = ui.sampleSpacingBox->value();
    p.sampleSpacingMRad = ui.sampleSpacingMRadBox->value();
    p.inertiaWeight = ui.inertiaWeightingBox->value();
    // The switches given as literals here have no box, so a set that passes through the form comes
    // out with these values.
    p.frequencyWeighting = true;
    p.gaussAmplitude = ui.allowGaussBox->isChecked();
    p.useOneKHzTarget = true;
    p.localOptimization = true;
    p.nFreqNodes = ui.nFreqNodesSpinBox->value();
    p.notBelowFrequency = ui.notBelowFreqBox->value();
    p.relativePhase = ui.relPhaseBox->isChecked();
    p.useLegacyRef = ui.legacyRefBox->isChecked();
    p.goStrategy = ui.goStrategyBox->currentIndex();
    p.goPopulation = ui.populationBox->value();
    p.goReducedAnsatz = ui.goReducedBox->isChecked();
    // The box is what the user edits (and what selects "Custom..."): it must reach the optimiser.
    p.deParF = ui.dEParFBox->value();
    p.goInitBounds = ui.dEInitBoundsBox->value();
    p.itpStrategy = ui.freqInterpolationComboBox->currentIndex();
    p.tightenUlf = ui.tightenULFBox->isChecked();
    p.fixedGaussTaper = false;
    return p;
}

// The setters clamp to the range of a box: nBeams 12 would show as 10, and optimizerParamsUi would
// then read back 10. The guard does not nest: it is down on return even if the caller had raised
// it, and an early return in between would leave it up.
void BeamsteeringDialog::syncOptimParamsToUI()
{
    d->uiSyncGuard = true;
    const Qel::Mom::OptimizerParams &p = d->optimiser->params();
    BeamsteeringDialogForm &ui = d->ui;
    ui.nBeamsSpinBox->setValue(p.nBeams);
    ui.orderSpinBox->setValue(p.order);
    ui.volumeWeightingBox->setValue(p.loudnessWeight);
    ui.silenceWeightingBox->setValue(p.silenceWeight);
    ui.sampleSpacingBox->setValue(p.sampleSpacing);
    ui.sampleSpacingMRadBox->setValue(p.sampleSpacingMRad);
    ui.inertiaWeightingBox->setValue(p.inertiaWeight);
    ui.allowGaussBox->setChecked(p.gaussAmplitude);
    ui.nFreqNodesSpinBox->setValue(p.nFreqNodes);
    ui.notBelowFreqBox->setValue(p.notBelowFrequency);
    ui.relPhaseBox->setChecked(p.relativePhase);
    ui.legacyRefBox->setChecked(p.useLegacyRef);
    ui.goStrategyBox->setCurrentIndex(p.goStrategy);
    ui.populationBox->setValue(p.goPopulation);
    ui.goReducedBox->setChecked(p.goReducedAnsatz);
    ui.dEParFBox->setValue(p.deParF);
    ui.dEInitBoundsBox->setValue(p.goInitBounds);
    ui.freqInterpolationComboBox->setCurrentIndex(p.itpStrategy);
    ui.tightenULFBox->setChecked(p.tightenUlf);
    // The last five boxes are not filled from the parameters but get fixed values, and
    // optimizerParamsUi does not read them.
    ui.fTolBox->setValue(0.001);
    ui.xTolBox->setValue(0.0001);
    ui.deltaRelBox->setValue(0.05);
    ui.deltaAbsBox->setValue(0.01);
    ui.useRelSpxBox->setChecked(false);
    d->uiSyncGuard = false;
}

// ---- the preset ----

void BeamsteeringDialog::loadBeamBlobFromObjPreset()
{
    Qel::BeamLoudspeakerSystemObject *system = d->loudspeaker.data();
    const std::optional<Qel::Mom::BeamBlob> blob = Qel::Kep::tryExtractMomBeamBlob(system->preset());
    // Without a record nothing tells which settings made the stored filters, hence
    // NotReproducible.
    if (!blob) {
        qCDebug(lcApp) << "No beam-blob could be read, leaving UI state as is";
        system->setFilterState(Qel::Kep::FilterState::NotReproducible);
        return;
    }
    d->ui.muteCeiling->setChecked(blob->virtualAreas.muteCeiling);
    d->ui.muteFloor->setChecked(blob->virtualAreas.muteFloor);
    d->ui.muteWall->setChecked(blob->virtualAreas.muteWall);
    d->areas.setAreaTypeMap(std::map<int, Qel::Mom::AreaType>(blob->areaTypeMap.toStdMap()));
    // A record is saved with parameters for any quality, but they are applied for Custom alone.
    if (blob->quality == Qel::Mom::Custom) {
        d->optimiser->setOptimizerParams(blob->optimizerParams);
        syncOptimParamsToUI();
    }
    // Cleared first and raised again below just for a contrast of 0 to 4, the slider's range; a
    // record with -1 or 5 does not set the slider.
    d->contrastSetExplicitly = false;
    setQualityUI(blob->quality);
    if (blob->contrast >= 0 && blob->contrast <= 4) {
        setContrastPrioUI(blob->contrast);
        d->contrastSetExplicitly = true;
    }
    // findData gives -1 for a type the box does not offer, and the current choice then stays.
    const int distribution = d->ui.splDistributionBox->findData(blob->splDistribution);
    if (distribution >= 0)
        d->ui.splDistributionBox->setCurrentIndex(distribution);
}

void BeamsteeringDialog::saveBeamBlobToObjPreset()
{
    Qel::BeamLoudspeakerSystemObject *system = d->loudspeaker.data();
    Qel::Mom::BeamBlob blob;
    const std::map<int, Qel::Mom::AreaType> types = d->areas.areaTypeMap();
    blob.areaTypeMap = QMap<int, Qel::Mom::AreaType>(types);
    blob.splDistribution = currentDistributionType();
    blob.quality = currentQuality();
    blob.optimizerParams = optimizerParamsUi();
    blob.virtualAreas = virtualAreas();
    // Hashes the same area types that go into the record, so the two stay consistent.
    blob.scenarioHash = QByteArray::fromStdString(Qel::Mom::scenarioHash(*system, blob.areaTypeMap, *d->listeners));
    blob.contrast = d->ui.contrastSlider->value();
    Zan::DPreset *preset = system->preset();
    preset->writeValue(BeamBlobAddress, Qel::Kep::encodeMomBeamBlob(blob), false);
    preset->writeValue(AlgorithmVersionAddress, 5, false);
    // syncToObjPreset picks the filter state by the same test for Off; keep the two in step.
    preset->writeValue(AlgorithmIdAddress, d->state == Off ? 3 : 2, false);
}

bool BeamsteeringDialog::syncToObjPreset()
{
    // Without a system or a built array there is nothing to write: returns false with no message
    // and leaves the preset alone.
    Qel::BeamLoudspeakerSystemObject *system = d->loudspeaker.data();
    if (!system || !d->array)
        return false;
    // Both writes share one try: if the record fails after the filters went in, the preset holds
    // half of the pair, and the handler marks it.
    try {
        Qel::Kep::saveBeamFiltersToPreset(d->array.get(), system->preset());
        saveBeamBlobToObjPreset();
    } catch (const Zan::Exception &e) {
        qCWarning(lcApp) << "Beam filters not written:" << e.message();
        // What did reach the preset is not the record of a computation for this scenario.
        system->setFilterState(Qel::Kep::FilterState::NotReproducible);
        Prompter::current().tell(this, Prompter::Icon::Warning, tr("Beam Steering"),
                                 tr("The beam filters of %1 could not be written into its preset:\n%2")
                                     .arg(system->name(), e.message()));
        return false;
    }
    system->setFilterState(d->state == Off ? Qel::Kep::FilterState::Off : Qel::Kep::FilterState::UpToDate);
    return true;
}

