// The beam-steering windows on a coded piston array: the directivity plot normalised to the axis and
// to the maximum, and the optimiser analyser after a short optimisation of one sound and one silent
// stretch.

#include "app/system/beam/directivityplot.h"
#include "app/system/beam/directivityplotcontol.h"
#include "app/system/beam/mom2analyser.h"
#include "gallery/app/gallery.h"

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
