/*
 * Gives side view tests a scenario, an optional simulation and the view, and lets them act on the
 * view as a user would. A test writes to the scenario's objects with place(), the view under test
 * shows them, and viewPixel() turns a plot point into the pixel that mouse() sends to the view.
 * SetUp makes no view: a test calls makeView() before choosePlane(), viewPixel(), mouse() or
 * key(), and makeSimulation() before makeView(), since the view takes the simulation pointer when
 * it is built. TearDown drops the view before the scenario whose manager it was given.
 */
#pragma once

// The side view over the filled scenario with every object moved far off the plane first, so that a test
// places only what it looks at; with a simulation of two pistons when a test asks for one.

#include "app/system/views/sideviewplotcontrol.h"
#include "app/system/views/sideviewwidget.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/simulation.h"
#include "zan/futures/futurehelpers.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"
#include "support/pistonspeakers.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>

#include <qwt_plot_canvas.h>

#include <memory>

class SideViewFixture : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Qt needs the type registered by name before it can carry it in a queued signal.
        qRegisterMetaType<Qel::Kep::UiMode>();
        // Numbers formatted with the default locale get a decimal point on every machine, which
        // tests that compare label texts rely on.
        QLocale::setDefault(QLocale::c());
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        devices = scenario->manager().part<Qel::DevicesModel>();
        ASSERT_NE(listeners, nullptr);
        ASSERT_NE(devices, nullptr);
        // The count runs on through both loops, so no two objects share a spot: the first goes to
        // (1000, 1000), the next to (1100, 1100). It is raised in the second write of each pair,
        // which gives x and y the same value.
        int k = 0;
        for (int id : scenario->filled().positions + scenario->filled().areas) {
            Qel::writeText(*listener(id), QStringLiteral("pos_x"), 1000.0 + 100.0 * k);
            Qel::writeText(*listener(id), QStringLiteral("pos_y"), 1000.0 + 100.0 * k++);
        }
        for (int id : {scenario->filled().lineArray, scenario->filled().cluster, scenario->filled().beamArray}) {
            Qel::writeText(*system(id), QStringLiteral("ls.pos_x"), 1000.0 + 100.0 * k);
            Qel::writeText(*system(id), QStringLiteral("ls.pos_y"), 1000.0 + 100.0 * k++);
        }
    }

    void TearDown() override
    {
        view.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    // A two-piston system built at once; the simulation is on.
    void makeSimulation()
    {
        simulation = new Qel::Simulation(&scenario->manager(), &scenario->manager());
        // Set before the rebuild is triggered, so that the rebuild gets the two pistons; the
        // future is ready from the start and nothing has to be computed.
        simulation->setSystemBuilder([] {
            Qel::AudioSystemRoutingBuilder::ExtendedSystem built;
            built.system = PistonSpeakers::twoSpeakers();
            return AsyncFuture::makeReadyFuture(built);
        });
        simulation->setFreqBand(Zan::LogFrequencySet(9, -16, 3));
        simulation->setActive(true);
        simulation->triggerRebuildAudioSystem();
        // Being ready is not enough: the audio system must also hold its one result. An ASSERT in
        // a helper leaves the helper only, and the calling test runs on with the failure noted.
        ASSERT_TRUE(waitFor([&] { return simulation->isReady() && simulation->getAudioSystem().resultCount() == 1; }));
    }

    void makeView()
    {
        view = std::make_unique<SideViewWidget>(&scenario->manager(), simulation);
        view->resize(900, 500);
        view->show();
        // The canvas gets its real size from the layout once the view is shown, and viewPixel()
        // depends on that size.
        ASSERT_TRUE(waitFor([&] { return view->canvas()->width() > 100; }));
    }

    // Chooses a row of the plane selector (-1: nothing).
    void choosePlane(int row) { view->plotControl()->planeSelector()->setCurrentIndex(row); }

    Qel::AbstractPersistentObject *listener(int id) const { return listeners->object(listeners->rowById(id)); }
    Qel::ListenerAreaObject *area(int k) const
    {
        // k counts within the filled scenario's list of areas; listener() takes the id found
        // there.
        return qobject_cast<Qel::ListenerAreaObject *>(listener(scenario->filled().areas[k]));
    }
    Qel::ListenerPosition *position(int k) const
    {
        return qobject_cast<Qel::ListenerPosition *>(listener(scenario->filled().positions[k]));
    }
    Qel::LoudspeakerSystemObject *system(int id) const
    {
        return qobject_cast<Qel::LoudspeakerSystemObject *>(devices->object(devices->rowById(id)));
    }
    Qel::LoudspeakerSystemObject *lineArray() const { return system(scenario->filled().lineArray); }

    // The prefix is "ls." for loudspeaker systems and empty for listener positions and areas. The
    // four values are written one after the other, not as one change.
    static void place(Qel::AbstractPersistentObject *object, const QString &prefix, double x, double y, double z,
                      double phiDeg)
    {
        Qel::writeText(*object, prefix + QStringLiteral("pos_x"), x);
        Qel::writeText(*object, prefix + QStringLiteral("pos_y"), y);
        Qel::writeText(*object, prefix + QStringLiteral("pos_z"), z);
        Qel::writeText(*object, prefix + QStringLiteral("dir_phi"), phiDeg);
    }

    // The view pixel of a plot point (d, z).
    QPoint viewPixel(const QPointF &p) const
    {
        // The maps give pixels of the canvas, while mouse() wants those of the view, hence the
        // step to the parent. Rounding to whole pixels shifts the point by up to half a pixel.
        const QPointF canvasPx(view->canvasMap(QwtPlot::xBottom).transform(p.x()),
                               view->canvasMap(QwtPlot::yLeft).transform(p.y()));
        return view->canvas()->mapToParent(canvasPx.toPoint());
    }

    void mouse(QEvent::Type type, const QPoint &viewPos, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // Qt reports no button as the cause of a move; the held ones are in buttons. The default
        // therefore makes a move part of a left drag, and a plain hover needs Qt::NoButton.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, viewPos, view->mapToGlobal(viewPos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }

    void key(QEvent::Type type, int k)
    {
        QKeyEvent event(type, k, Qt::NoModifier);
        // Keys go to the window and not to the view; while the view has no parent the two are the
        // same widget.
        QApplication::sendEvent(view->window(), &event);
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::DevicesModel *devices = nullptr;
    // Null until makeSimulation() is called, and makeView() passes it on as it is.
    Qel::Simulation *simulation = nullptr;
    std::unique_ptr<SideViewWidget> view;
};
