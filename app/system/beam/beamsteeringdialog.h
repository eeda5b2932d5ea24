#pragma once

#include "qel/beam/momtypes.h"

#include <QDialog>

#include <memory>

namespace Qel {
class BeamLoudspeakerSystemObject;
class BeamsteeringAlgoMom;
class BeamsteeringArray;
class ScenarioDbManager;
} // namespace Qel

// Computes the beam-steering filters of one beam-steered array of the scenario. Modeless and reused:
// each showForLoudspeaker attaches another array.
class BeamsteeringDialog : public QDialog
{
    Q_OBJECT

public:
    // What the LED shows: filters off, being computed, matching the settings, or not.
    enum State : int { Off = 0, Computing = 1, InSync = 2, OutOfSync = 3 };
    Q_ENUM(State)

    BeamsteeringDialog(Qel::ScenarioDbManager *manager, QWidget *parent);
    ~BeamsteeringDialog() override;

    void showForLoudspeaker(Qel::BeamLoudspeakerSystemObject *system);
    // Null detaches.
    void setLoudspeaker(Qel::BeamLoudspeakerSystemObject *system);

    State state() const;
    bool isDirty() const;
    // The array the views show; null before the first build.
    std::shared_ptr<const Qel::BeamsteeringArray> array() const;
    const Qel::BeamsteeringAlgoMom *optimiser() const;
    Qel::Mom::OptimizerParams optimizerParamsUi() const;
    Qel::Mom::VirtualAreas virtualAreas() const;
    Qel::Mom::Quality currentQuality() const;
    int currentDistributionType() const;

public slots:
    void accept() override;
    void reject() override;

private:
    struct Private;

    void connectForm();
    void setQualityUI(Qel::Mom::Quality quality);
    void setContrastPrioUI(int value);
    void setState(State state);
    void markOutOfSync();
    void updateStateIndicator();
    void updateOkayButtonState();
    void updateTitle();
    void updateNonEligibleAreasLabel();
    void updateDistributionPlotActive();
    bool hasSilentAreas() const;
    void updateContrastPrioIfNeeded();
    void syncSimpleParamsToAlgo();
    void syncOptimParamsToUI();
    void syncAreaSelectionToAlgo();
    void syncSpeakerObjStateToUI();
    void syncAlgoStateToUi();
    void updateBusyText();
    void onCancelRequested();
    void updateBeamsteeringArray();
    void actuallyUpdateBeamsteeringArray();
    void onArrayWatcherFinished();
    void onQualityEdited();
    void onContrastValueChanged();
    void onAdvancedParamChanged();
    void onAdvancedFirParamChanged();
    void onRunOptimizerClicked();
    void onRunFirizationClicked();
    void onResetBeamClicked();
    void onComputationFinished();
    void onComputationCancelled();
    void onObjectChanged(const QString &key);
    void refreshViews();
    void loadBeamBlobFromObjPreset();
    void saveBeamBlobToObjPreset();
    // Filters, record and filter state into the attached object's preset; false (after one message)
    // when the preset refused a value.
    bool syncToObjPreset();

    std::unique_ptr<Private> d;
};
