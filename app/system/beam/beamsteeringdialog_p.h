/*
 * Keeps the dialog's state behind one pointer, so that the public header needs none of these model
 * and widget types. The area model is built on the audience model, and the analyser works on the
 * same optimiser that the dialog drives.
 */
#pragma once

// What the beam-steering dialog holds: its models, the optimiser, the array and its build, timers,
// overlays, the form and the flags of its state.

#include "app/system/beam/beamsteeringareamodel.h"
#include "app/system/beam/beamsteeringdialog.h"
#include "app/system/beam/beamsteeringdialogform.h"
#include "app/system/beam/mom2analyser.h"
#include "app/system/kit/audienceinsightofspeakermodel.h"
#include "qel/beam/beamsteeringalgomom.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/widgets/extendedbusyanimation.h"
#include "zangui/widgets/progressanimation.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QVector>

struct BeamsteeringDialog::Private
{
    // Members initialise in the order of their declaration, whatever the order of this list:
    // listeners must come before audience, audience before areas, and optimiser before analyser,
    // since each is handed to the next.
    Private(Qel::ScenarioDbManager *manager, BeamsteeringDialog *dialog)
        : listeners(manager->part<Qel::ListenerObjectsModel>()), scenario(manager->scenario()),
          audience(listeners, dialog), areas(&audience, listeners, dialog), optimiser(new Qel::BeamsteeringAlgoMom(dialog)),
          analyser(new Mom2Analyser(optimiser, dialog->parentWidget())),
          busy(new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), dialog)),
          progress(new ZanGui::ProgressAnimation(dialog))
    {
    }

    Qel::ListenerObjectsModel *listeners;
    Qel::Scenario *scenario;
    AudienceInSightOfSpeakerModel audience;
    BeamsteeringAreaModel areas;
    Qel::BeamsteeringAlgoMom *optimiser;
    // Reads the optimiser: goes with the dialog, not with the parent it is shown over.
    QPointer<Mom2Analyser> analyser;
    // Reads null once the system has been deleted, which syncToObjPreset tests before it writes.
    QPointer<Qel::BeamLoudspeakerSystemObject> loudspeaker;
    QVector<QMetaObject::Connection> loudspeakerConnections;
    QFutureWatcher<std::shared_ptr<Qel::BeamsteeringArray>> arrayWatcher;
    std::shared_ptr<Qel::BeamsteeringArray> array;
    QTimer rebuildTimer;
    QTimer busyTextTimer;
    ZanGui::ExtendedBusyAnimation *busy;
    ZanGui::ProgressAnimation *progress;
    BeamsteeringDialogForm ui;
    bool dirty = true;
    State state = Off;
    bool arrayReady = false;
    bool contrastSetExplicitly = false;
    // Raised while syncOptimParamsToUI fills the boxes, whose setters signal a change just as an
    // edit would.
    bool uiSyncGuard = false;
};
