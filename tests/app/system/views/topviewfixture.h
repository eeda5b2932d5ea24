#pragma once

// The top view in a window over a scenario fixture, driven by mouse events sent to its canvas (so that
// the picker sees them first, as with a real mouse) and by keys sent to the window.

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/topviewwidget.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/simulation.h"
#include "zan/futures/futurehelpers.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <qwt_plot_canvas.h>

class TopViewFixture : public AppTest
{
protected:
    void make(ScenarioFixture::Kind kind)
    {
        scenario = std::make_unique<ScenarioFixture>(kind);
        listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        devices = scenario->manager().part<Qel::DevicesModel>();
        simulation = new Qel::Simulation(&scenario->manager(), &scenario->manager());
        simulation->setSystemBuilder([] { return AsyncFuture::makeReadyFuture(Qel::Simulation::ExtendedSystem()); });
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        view = new TopViewWidget(&scenario->manager(), simulation, window.get());
        layout->addWidget(view);
        window->resize(900, 600);
        window->show();
        settle();
    }

    // Until the layout has followed the last change of the axes.
    static void settle() { QTest::qWait(10); }

    void TearDown() override
    {
        window.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    template <class T>
    T *listener(int id) const
    {
        return qobject_cast<T *>(listeners->listenerObject(listeners->rowById(id)));
    }
    Qel::LoudspeakerSystemObject *system(int id) const
    {
        return qobject_cast<Qel::LoudspeakerSystemObject *>(devices->object(devices->rowById(id)));
    }

    // The canvas pixel of a plan point.
    QPoint pixelOf(const QPointF &plan) const
    {
        return QPointF(view->canvasMap(QwtPlot::xBottom).transform(plan.x()),
                       view->canvasMap(QwtPlot::yLeft).transform(plan.y()))
            .toPoint();
    }
    // The plan point the view makes of a canvas pixel.
    QPointF planOf(const QPoint &pixel) const { return view->plotPoint(view->canvas()->mapToParent(pixel)); }
    // A plan point on a pixel, so that the view reads it back exactly.
    QPointF onPixel(const QPointF &plan) const { return planOf(pixelOf(plan)); }

    void mouse(QEvent::Type type, const QPoint &pixel, Qt::MouseButton button = Qt::NoButton,
               Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *canvas = view->canvas();
        const QPointF local(pixel);
        QMouseEvent event(type, local, canvas->mapTo(window.get(), pixel), canvas->mapToGlobal(pixel), button, buttons,
                          modifiers);
        QApplication::sendEvent(canvas, &event);
    }
    void hover(const QPoint &pixel, Qt::MouseButtons buttons = Qt::NoButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, pixel, Qt::NoButton, buttons, modifiers);
    }
    void press(const QPoint &pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void release(const QPoint &pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // Hover, press, a move on the way and the move to the end (button held).
    void dragTo(const QPoint &from, const QPoint &to)
    {
        hover(from);
        press(from);
        hover((from + to) / 2, Qt::LeftButton);
        hover(to, Qt::LeftButton);
    }
    // Removed as another window removes it: the object goes once the event loop runs.
    static void removeNow(Qel::AbstractPersistentObject *object)
    {
        object->remove();
        QTest::qWait(1);
    }
    // The view is under the mouse: the mode keys count.
    void pointerOver() { view->setAttribute(Qt::WA_UnderMouse, true); }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::DevicesModel *devices = nullptr;
    Qel::Simulation *simulation = nullptr;
    std::unique_ptr<QWidget> window;
    TopViewWidget *view = nullptr;
};
