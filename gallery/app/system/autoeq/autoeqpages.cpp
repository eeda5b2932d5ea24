// The auto-EQ parameter page with a subsystem of two bands and its curves, idle and while the
// subsystem computes its model curve.

#include "app/system/autoeq/modelcurvewidget.h"
#include "gallery/app/gallery.h"
#include "gallery/app/system/autoeq/autoeqgallerycurves.h"

#include "qel/autoeq/autoeqcurvesource.h"
#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/projectoperations.h"
#include "support/persistentobjectaccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureInterface>

#include <cmath>

namespace {


// Curves at once, or never while held.
class GalleryCurveSource : public Qel::AutoEqCurveSource
{
public:
    // Each call leaves its interface in the list, and the future returned shares its state. With
    // hold set the future stays started at 40 of 100, which keeps the subsystem computing for as
    // long as the picture needs.
    QFuture<Qel::Kep::AutoEqCurves> computeAutoEqCurves(const Qel::AutoEqObject *) override
    {
        pending.append(QFutureInterface<Qel::Kep::AutoEqCurves>());
        QFutureInterface<Qel::Kep::AutoEqCurves> &f = pending.last();
        f.reportStarted();
        f.setProgressRange(0, 100);
        f.setProgressValue(40);
        // Read at the time of the call: changing hold later does not finish a computation already
        // handed out.
        if (!hold) {
            f.reportResult(exampleAutoEqCurves());
            f.reportFinished();
        }
        return f.future();
    }
    // Ends the held computations, which would otherwise stay running for whoever still has their
    // futures.
    ~GalleryCurveSource() override
    {
        for (auto &f : pending) {
            f.reportCanceled();
            f.reportFinished();
        }
    }
    // Keeps the interfaces reachable after the call, so that the destructor can end them.
    QVector<QFutureInterface<Qel::Kep::AutoEqCurves>> pending;
    bool hold = false;
};


} // namespace

CORVANA_GALLERY_PAGES("autoeq")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    // Declared before the manager, whose model gets its address in init, so it is destroyed after
    // it.
    GalleryCurveSource source;
    const Qel::ScenarioDbManager::Ptr manager =
        Qel::makeTemporaryDbManager(&repository, nullptr, [](Qel::ScenarioDbManager &m) {
            Qel::buildScenarioModels(m);
            auto *autoEqs = new Qel::AutoEqsModel(&m);
            m.addModel(autoEqs);
            m.connectModel(autoEqs);
        });
    auto *autoEqs = manager->part<Qel::AutoEqsModel>();
    autoEqs->init(&source);
    Qel::AutoEqObject *subsystem = autoEqs->autoEqObject(0);
    Qel::writeText(*subsystem, QStringLiteral("name"), QStringLiteral("Main L/R"));
    Qel::writeText(*subsystem, QStringLiteral("low_cut_off_freq"), 60.0);
    Qel::writeText(*subsystem, QStringLiteral("slope_db_octave"), -1.0);
    subsystem->setBiquads({{Zan::BiquadParam{120.0, Zan::EqLowShelf12, 0.7, 3.0}, true},
                           {Zan::BiquadParam{3000.0, Zan::EqBell, 1.4, -2.0}, true}});
    // Interest is registered and the loop turned before the page exists, so the idle picture
    // already has its curves.
    subsystem->registerInterest();
    runEventsFor(100);
    ModelCurveWidget page(manager.get());
    page.setAutoEq(subsystem);
    gallery.save(&page, QStringLiteral("model-curve-idle"), QSize(1011, 552));
    // A new computation keeps the curves shown until it ends.
    source.hold = true;
    // hold has to be set before this call, because the source decides on it when the computation
    // is asked for.
    subsystem->triggerSrcCurveUpdate();
    runEventsFor(100);
    gallery.save(&page, QStringLiteral("model-curve-computing"), QSize(1011, 552));
    // The held computation is still open here; the source's destructor ends it.
    subsystem->unregisterInterest();
}
