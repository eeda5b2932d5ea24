// The beam-steering windows on a coded piston array: the side view over the views' gallery scenario
// (the rectangle a sound area, the sector silent, a virtual floor), the directivity plot normalised to the axis and
// to the maximum, and the optimiser analyser after a short optimisation of one sound and one silent
// stretch.

#include "app/system/beam/beamsteeringareamodel.h"
#include "app/system/beam/beamsteeringsideview.h"
#include "app/system/beam/directivityplot.h"
#include "app/system/beam/directivityplotcontol.h"
#include "app/system/beam/mom2analyser.h"
#include "app/system/kit/audienceinsightofspeakermodel.h"
#include "gallery/app/gallery.h"
#include "gallery/app/system/views/galleryscenario.h"

#include "qel/beam/beamsteeringalgomom.h"
#include "support/beampistonarray.h"

#include <QComboBox>
#include <QEventLoop>
#include <QTimer>

namespace {

void optimiseBriefly(Qel::BeamsteeringAlgoMom &optimiser)
{
    Qel::Mom::OptimizerParams params;
    params.nFreqNodes = 5;
    params.goPopulation = 40;
    optimiser.setOptimizerParams(params);
    optimiser.setAreas({{{5.0, 0.0, 1.2}, {30.0, 0.0, 1.2}, 0.0, 3.0}}, {{{-8.0, 0.0, 1.2}, {-2.0, 0.0, 1.2}, 1.0}});
    optimiser.setBeamsteeringArray(BeamPistons::array());
    QEventLoop loop;
    QObject::connect(&optimiser, &Qel::BeamsteeringAlgoMom::computationFinished, &loop, &QEventLoop::quit);
    QObject::connect(&optimiser, &Qel::BeamsteeringAlgoMom::computationFailed, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    optimiser.runOptimizer();
    loop.exec();
}

} // namespace

CORVANA_GALLERY_PAGES("system/beam")
{
    {
        ViewsGallery::GalleryScenario scenario;
        AudienceInSightOfSpeakerModel inSight(scenario.listeners);
        inSight.setSpeakerObject(scenario.system);
        BeamsteeringAreaModel areas(&inSight, scenario.listeners);
        if (areas.rowCount() > 1)
            areas.setData(areas.index(1, 1), QVariant::fromValue(Qel::Mom::Silence));
        BeamsteeringSideView view;
        view.resize(900, 420);
        view.show();
        view.init(&areas);
        view.setVirtAreas({{{0.0, 1.0, 0.0}, {40.0, 1.0, 0.0}}});
        view.setLoudspeaker(scenario.system, std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::steeredArray()));
        ViewsGallery::waitUntil([&view] { return view.watcher().isFinished(); }, 60000);
        QCoreApplication::processEvents();
        gallery.save(&view, QStringLiteral("sideview"), QSize(900, 420));
    }
    {
        DirectivityPlot plot;
        plot.resize(900, 420);
        plot.show();
        plot.setBeamsteeringArray(BeamPistons::steeredArray());
        gallery.save(&plot, QStringLiteral("directivity-axis"), QSize(900, 420));
        plot.control()->findChild<QComboBox *>()->setCurrentIndex(1);
        gallery.save(&plot, QStringLiteral("directivity-maximum"), QSize(900, 420));
    }
    {
        Qel::BeamsteeringAlgoMom optimiser;
        Mom2Analyser before(&optimiser);
        gallery.save(&before, QStringLiteral("analyser-empty"), QSize(914, 550));
        optimiseBriefly(optimiser);
        Mom2Analyser analyser(&optimiser);
        analyser.show();
        gallery.save(&analyser, QStringLiteral("analyser-optimised"), QSize(914, 550));
    }
}
