#include "app/system/beam/beamsteeringdialog.h"

#include <QLabel>
#include <QVBoxLayout>

// Placeholder until the optimiser's dialog lands: it says so instead of pretending to steer.
BeamsteeringDialog::BeamsteeringDialog(Qel::ScenarioDbManager *, QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Beam steering is not supported in this build yet."), this));
}

BeamsteeringDialog::~BeamsteeringDialog() = default;

void BeamsteeringDialog::showForLoudspeaker(Qel::BeamLoudspeakerSystemObject *system)
{
    setLoudspeaker(system);
    if (isHidden() || isMinimized())
        showNormal();
    raise();
}

void BeamsteeringDialog::setLoudspeaker(Qel::BeamLoudspeakerSystemObject *) {}

void BeamsteeringDialog::accept()
{
    QDialog::accept();
}

void BeamsteeringDialog::reject()
{
    QDialog::reject();
}
