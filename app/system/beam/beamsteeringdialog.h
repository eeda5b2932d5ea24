#pragma once

#include <QDialog>

namespace Qel {
class BeamLoudspeakerSystemObject;
class ScenarioDbManager;
} // namespace Qel

// Computes the beam-steering filters of one beam-steered array of the scenario. Modeless and reused:
// each showForLoudspeaker attaches another array.
class BeamsteeringDialog : public QDialog
{
    Q_OBJECT

public:
    BeamsteeringDialog(Qel::ScenarioDbManager *manager, QWidget *parent);
    ~BeamsteeringDialog() override;

    void showForLoudspeaker(Qel::BeamLoudspeakerSystemObject *system);
    // Null detaches.
    void setLoudspeaker(Qel::BeamLoudspeakerSystemObject *system);

public slots:
    void accept() override;
    void reject() override;
};
