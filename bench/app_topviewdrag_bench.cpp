// The SPL map of the top view following a loudspeaker dragged with the mouse, as a user drags it in the
// program: the program set up as main sets it up (Program::setUp), the system-design window opened from the
// start window with everything it builds (its editors, the rigging plot, the view tabs: side view,
// spectrum, delay alignment), over a scenario of 8 "RK Line"s (a grid and 4 tops each, 32 radiators) fed by
// two amplifiers, a 100 m x 50 m rectangle computed on the view's 200 x 200 grid (40,000 points), a
// 1/3-octave band, the simulation on. The second argument is the view tab shown below the top view:
// 0 the side view (the spectrum hidden behind it, as the window opens), 1 the spectrum (its curves
// recomputed on every move). The next gives the window's size: 0 as it opens on a 1920 x 1200 screen
// (1117 x 838; the offscreen screen would make it smaller), 1 enlarged to 1800 x 1100 ("canvas_w" and
// "canvas_h" give the top view's canvas); both grown with the program's scale (run with QT_FONT_DPI=192
// for scale 2: the window as on a screen of twice the pixels each way, the canvas 4 times the pixels). The GUI thread sleeps
// while no event waits (the moves come from a timer); the mouse events go to the canvas, so that the
// view's picker and move mode see them first.
//  - MoveToMap: one move of a system at rest, to the canvas's first paint of a full map's picture
//    ("map_ms" the median, target <= 50, "map_spread_ms" its spread; "map_frames" the median over a 60 Hz
//    frame; "built_ms", "mapped_ms" and "pictured_ms" the medians to the moved system's adoption, to the
//    map's end and to its picture's (the loop's turn that found it);
//    "longest_move_ms" the longest handling of the move event itself, the first after the press;
//    "refined_ms" the median to the map over the whole grid while the pointer rests, when the first
//    was a coarse one).
//  - Drag: 120 moves 16.7 ms apart; "maps_shown" counts full maps painted during the drag, "longest_gap_ms"
//    the longest wait for the next one from the drag's start to its end (target <= 100);
//    "side_maps_shown" the side view's maps painted meanwhile.
//  - Every run reports "longest_event_ms": the longest time the GUI thread spent on one event
//    (target <= 8), and "longest_event_cpu_ms" the longest CPU time of the GUI thread's own in one
//    (what is left when the machine's load keeps the thread waiting); a nested delivery ends the one it
//    is nested in. TOPDRAG_EVENTS=1 prints each move's longest event and the drag's stages.
//  - HandleDrag: the area's bottom handle dragged in modify mode as the system is in Drag (120 moves 16.7 ms
//    apart, 40 px back and forth): "maps_shown" and "longest_gap_ms" as there; "rest_map_ms" the median
//    time of one map of the area at rest, "maps_per_map_time" the maps shown per such time of the drag
//    (target >= 1) and "gap_map_times" the longest gap in such times (target <= 2); "maps_per_turn" and
//    "gap_turns" the same against the longer of that time and the moves' interval (a map per move is the
//    most the drag can show); "coarse_levels_ms" the median time of the levels alone of the drag's coarse
//    grid, from the request to their end; "side_maps_shown" the side view's maps painted meanwhile.
//  - Paint: one replot and paint of the view with the map shown ("paint_ms", target <= 4), and one after
//    new limits made the raster's colours anew ("new_raster_paint_ms", as after a new map); then the wait
//    for the picture in the new colours to be painted ("limits_to_picture_ms") and the longest event
//    meanwhile ("limits_longest_event_ms", "limits_longest_event_cpu_ms").
// Each row also gives the machine's load ("load1"), the core's clock at the row's end ("clock_ghz") and
// the pool's threads ("pool_threads"). TOPDRAG_EVENTS=1 also prints when each handle drag's maps were
// shown. Run inside a private network namespace (the device discovery binds to loopback).
#include "app/start/jovmanagerwindow.h"
#include "app/start/startmodules.h"
#include "app/system/views/listenerareaplotitem.h"
#include "app/system/views/mappingdata.h"
#include "app/system/views/listenercurve.h"
#include "app/system/views/sideviewwidget.h"
#include "app/system/views/spectrum.h"
#include "app/system/views/topviewwidget.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/simulation/simulation.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/response/logfrequencyset.h"
#include "zangui/scaling/scaler.h"

#include "builtinscenario.h"
#include "clockprobe.h"
#include "guibench.h"
#include "programbench.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <qwt_plot_canvas.h>
#include <qwt_plot_marker.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <ctime>

namespace {

using namespace bench;

constexpr int Systems = 8;
constexpr int TopsPerSystem = 4;
constexpr double MoveIntervalMs = 1000.0 / 60.0;
constexpr int DragMoves = 120;

double load1()
{
    double load = 0.0;
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

// The GUI thread's own CPU time (ns): on a loaded machine an event's wall time also holds the time the
// thread waited for a core.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The longest time the GUI thread spends on one event, in wall time and in its own CPU time: each delivery
// ends the one before it, and the loop going to sleep or the bench's turn of the loop ending ends the last.
class EventClock : public QObject
{
public:
    EventClock()
    {
        clock.start();
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] { close(); });
    }
    ~EventClock() override { qApp->removeEventFilter(this); }
    void reset()
    {
        longestNs = 0;
        longestCpuNs = 0;
        startNs = -1;
    }
    double longestMs() const { return longestNs / 1e6; }
    double longestCpuMs() const { return longestCpuNs / 1e6; }
    // What the longest event (wall time) was delivered to.
    QString longestWhat() const
    {
        return QStringLiteral("%1 (%2) event %3").arg(QString::fromLatin1(longest.className), longest.objectName).arg(longest.type);
    }
    // The bench's own loop turns without waiting: the time after the turn is no event's.
    void endTurn() { close(); }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        close();
        startNs = clock.nsecsElapsed();
        startCpuNs = threadCpuNs();
        current = {receiver->metaObject()->className(), receiver->objectName(), int(event->type())};
        return false;
    }

private:
    struct Delivery
    {
        const char *className = "";
        QString objectName;
        int type = 0;
    };
    void close()
    {
        if (startNs < 0)
            return;
        const qint64 wallNs = clock.nsecsElapsed() - startNs;
        if (wallNs > longestNs) {
            longestNs = wallNs;
            longest = current;
        }
        longestCpuNs = std::max(longestCpuNs, threadCpuNs() - startCpuNs);
        startNs = -1;
    }
    Delivery current;
    Delivery longest;
    QElapsedTimer clock;
    qint64 startNs = -1;
    qint64 startCpuNs = 0;
    qint64 longestNs = 0;
    qint64 longestCpuNs = 0;
};

// The longest events over a benchmark's runs, and what the longest went to.
struct LongestEvents
{
    void add(const EventClock &events)
    {
        if (std::getenv("TOPDRAG_EVENTS"))
            std::fprintf(stderr, "%.1f ms %s\n", events.longestMs(), qPrintable(events.longestWhat()));
        cpuMs = std::max(cpuMs, events.longestCpuMs());
        if (events.longestMs() > wallMs) {
            wallMs = events.longestMs();
            what = events.longestWhat();
        }
    }
    void report(benchmark::State &state, const char *name) const
    {
        state.counters["longest_event_ms"] = wallMs;
        state.counters["longest_event_cpu_ms"] = cpuMs;
        std::fprintf(stderr, "%s: the longest event went to %s\n", name, qPrintable(what));
    }
    double wallMs = 0.0;
    double cpuMs = 0.0;
    QString what;
};

// Maps as the canvas paints them: a map counts once a paint follows a new picture of it (the item
// pictures only full maps, coarse or refined). The watcher's future is not read here: on its end the item has already
// turned it to the map queued next.
class MapWatch : public QObject
{
public:
    MapWatch(ListenerAreaPlotItem *item, QWidget *canvas)
        : item(item)
        , canvas(canvas)
    {
        clock.start();
        canvas->installEventFilter(this);
        connect(item->futureWatcher(), &QFutureWatcherBase::finished, this, [this] { mappedMs.push_back(nowMs()); });
    }
    ~MapWatch() override { canvas->removeEventFilter(this); }
    // The paint times (ms on this clock) of the maps shown since the last call.
    std::vector<double> take() { return std::exchange(shownMs, {}); }
    // When maps ended since the last reset().
    const std::vector<double> &mapped() const { return mappedMs; }
    // Nothing counts from before.
    void reset()
    {
        shownMs.clear();
        mappedMs.clear();
        countedPictures = item->picturesMade();
    }
    double nowMs() const { return clock.nsecsElapsed() / 1e6; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && item->picturesMade() != countedPictures) {
            countedPictures = item->picturesMade();
            pendingPaint = true;
        }
        return false;
    }

public:
    // Called after the canvas's paint returned: the time it ended counts.
    void afterEvents()
    {
        if (pendingPaint) {
            pendingPaint = false;
            shownMs.push_back(nowMs());
        }
    }

private:
    ListenerAreaPlotItem *item;
    int countedPictures = 0;
    QWidget *canvas;
    QElapsedTimer clock;
    std::vector<double> mappedMs;
    bool pendingPaint = false;
    std::vector<double> shownMs;
};

// The side view's maps as its canvas paints them: a paint after a map ended counts once.
class SideMapWatch : public QObject
{
public:
    explicit SideMapWatch(SideViewWidget *view)
        : canvas(view->canvas())
    {
        canvas->installEventFilter(this);
        connect(&view->futureWatcher(), &QFutureWatcherBase::finished, this, [this] { mapEnded = true; });
    }
    ~SideMapWatch() override { canvas->removeEventFilter(this); }
    int take() { return std::exchange(shown, 0); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && mapEnded) {
            mapEnded = false;
            ++shown;
        }
        return false;
    }

private:
    QWidget *canvas;
    bool mapEnded = false;
    int shown = 0;
};

// Runs the event loop as the program's does, asleep until an event comes, until the condition holds or
// the time is up.
bool runLoopUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // What the condition reads changes through events; the timer only ends a wait that saw none.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    while (!condition()) {
        if (t.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

struct DragRig
{
    DragRig()
    {
        ProgramBench::useHome(home.path());
        program = Program::setUp({});
        JovManagerWindow *start = program->startWindow();
        start->show();
        auto *button = start->findChild<QPushButton *>(QStringLiteral("jovSystemButton"));
        if (!button)
            return;
        button->click();
        system = qobject_cast<JovSystemWindow *>(start->modules()->systemWindow());
        if (!system)
            return;
        runLoopUntil([] { return false; }, 300);
        manager = system->manager();
        QSqlDatabase db = manager->database();
        db.transaction();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT id FROM auto_eq LIMIT 1"));
        const int subsystem = q.next() ? q.value(0).toInt() : 0;
        QStringList line{QStringLiteral("zelvo.rk.grid")};
        for (int k = 0; k < TopsPerSystem; ++k)
            line << QStringLiteral("zelvo.rk.top");
        const QByteArray amp = ampPreset();
        for (int a = 0; a < Systems / 4; ++a) {
            const int dsp = run(q, QStringLiteral("INSERT INTO dsp (device_type_id, active_preset_id, model_id, vendor_id, "
                                                  "user_preset, master_gain, user_input) VALUES (176, 65536, 2, 49, ?, 0, 1)"),
                                {amp})
                                .toInt();
            const int ampId = run(q, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (4, ?, ?)"),
                                  {QStringLiteral("Amp %1").arg(a), dsp})
                                  .toInt();
            route(q, Qel::DevicesModel::VirtualMatrixId, QStringLiteral("vm.direct"), ampId, QStringLiteral("hwi.3"));
            for (int l = 0; l < 4; ++l) {
                const int s = 4 * a + l;
                const int id = addSystem(q, QStringLiteral("RK %1").arg(s), QStringLiteral("zelvo.rk.line"), line, 0.0, subsystem);
                run(q, QStringLiteral("UPDATE device_loudspeaker_system SET pos_y = ? WHERE device_id = ?"), {3.0 * s - 10.5, id});
                for (int k = 0; k < TopsPerSystem; ++k)
                    route(q, ampId, QStringLiteral("amp.%1").arg(k), id, QStringLiteral("component.%1").arg(k + 1));
            }
        }
        db.commit();
        manager->reloadModels();
        manager->part<Qel::PresetsSystemModel>()->restoreConsistencyWithSubsystems();
        manager->reloadModels();
        simulation = manager->part<Qel::Simulation>();
        simulation->updateInputSignal();
        auto *listeners = manager->part<Qel::ListenerObjectsModel>();
        const int areaId = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle);
        area = qobject_cast<Qel::ListenerAreaObject *>(listeners->listenerObject(listeners->rowById(areaId)));
        area->set(Qel::ListenerField::PosX, 5.0);
        area->set(Qel::ListenerField::PosY, 0.0);
        area->set(Qel::ListenerField::DirPhi, 0.0);
        area->set(Qel::RectField::Length, 100.0);
        area->set(Qel::RectField::Width, 50.0);
        area->set(Qel::ListenerField::IsComputed, true);

        view = system->topView();
        side = system->sideView();
        spectrum = system->spectrum();
        // The 1 kHz third octave, as the band box gives it: 9 points 1/24 octave apart.
        simulation->setFreqBand(Zan::LogFrequencySet(9, -4, 24));
        simulation->setActive(true);
        view->fitToScenario();
        item = dynamic_cast<ListenerAreaPlotItem *>(view->itemForObject(area));
        devices = manager->part<Qel::DevicesModel>();
        dragged = devices->speakerSystems().value(Systems / 2);
        for (Qel::LoudspeakerSystemObject *s : devices->speakerSystems())
            homes.insert(s, {s->variant(Qel::LsField::PosX), s->variant(Qel::LsField::PosY)});
        if (dragged)
            homePlan = QPointF(dragged->get(Qel::LsField::PosX),
                               dragged->get(Qel::LsField::PosY));
    }

    // Until nothing is pending: the simulation ready, both views' maps done and the top view's pictured.
    bool settle(int timeoutMs = 20000)
    {
        return runLoopUntil([this] {
            return simulation->isReady() && item && !item->isWaiting() && item->futureWatcher()->isFinished()
                   && item->showsFill() && !item->isPicturing() && side->futureWatcher().isFinished()
                   && spectrumSettled();
        }, timeoutMs);
    }

    // The window as it opens on a 1920 x 1200 screen, or enlarged as a user enlarges it there; at the
    // program's scale (QT_FONT_DPI=192: scale 2), as on a screen of that many more pixels.
    void sizeWindow(bool large)
    {
        const QSize wanted = ZanGui::Scaler().size(large ? QSize(1800, 1100) : QSize(1117, 838));
        if (system->size() == wanted)
            return;
        system->resize(wanted);
        runLoopUntil([] { return false; }, 300);
    }
    void reportCanvas(benchmark::State &state) const
    {
        state.counters["canvas_w"] = view->canvas()->width();
        state.counters["canvas_h"] = view->canvas()->height();
    }
    // The view tab below the top view: the side view (0) or the spectrum (1).
    void showTab(int shown)
    {
        system->viewTabs()->setCurrentWidget(shown ? static_cast<QWidget *>(spectrum) : side);
    }
    // A shown spectrum's curves all computed; a hidden one's wait.
    bool spectrumSettled() const
    {
        if (!spectrum->isVisible())
            return true;
        for (const ListenerCurve *curve : spectrum->curves())
            if (curve->state() == AbstractSpectrumCurveUpdater::Computing)
                return false;
        return true;
    }

    QPoint pixelOf(const QPointF &plan) const
    {
        return QPointF(view->canvasMap(QwtPlot::xBottom).transform(plan.x()),
                       view->canvasMap(QwtPlot::yLeft).transform(plan.y()))
            .toPoint();
    }
    QPoint systemPixel() const
    {
        return pixelOf(QPointF(dragged->get(Qel::LsField::PosX),
                               dragged->get(Qel::LsField::PosY)));
    }
    void mouse(QEvent::Type type, const QPoint &pixel, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget *canvas = view->canvas();
        QMouseEvent event(type, QPointF(pixel), canvas->mapTo(canvas->window(), pixel), canvas->mapToGlobal(pixel), button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    // Puts the systems back where the scenario placed them: the moves of earlier runs would leave the
    // dragged one wherever they ended (out of the area, or under another system's symbol).
    void bringHome()
    {
        bool moved = false;
        for (auto it = homes.cbegin(); it != homes.cend(); ++it) {
            if ((it.key()->variant(Qel::LsField::PosX) == it.value().first
                              && it.key()->variant(Qel::LsField::PosY) == it.value().second))
                continue;
            it.key()->set(Qel::LsField::PosX, it.value().first.toDouble());
            it.key()->set(Qel::LsField::PosY, it.value().second.toDouble());
            moved = true;
        }
        if (moved)
            settle();
    }
    // Takes a system in move mode at the middle system's place; the drag moves from there. The symbols
    // of the line arrays overlap: the one the view highlights there is the one dragged. False when the
    // press took no system: the run would time something else.
    bool grabAtHome()
    {
        bringHome();
        view->setMode(Qel::Kep::UiMode::Move);
        start = pixelOf(homePlan);
        // From a corner first: a hover keeps the object it highlighted while the cursor stays on it.
        mouse(QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
        auto *taken = qobject_cast<Qel::LoudspeakerSystemObject *>(view->currentlyHighlightedObject());
        if (!taken || !homes.contains(taken))
            return false;
        dragged = taken;
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        return true;
    }
    // Takes the system under the pixel of the system last dragged, where the last move left it.
    void grab()
    {
        view->setMode(Qel::Kep::UiMode::Move);
        start = systemPixel();
        mouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    }
    void moveTo(const QPoint &pixel) { mouse(QEvent::MouseMove, pixel, Qt::NoButton, Qt::LeftButton); }
    void letGo(const QPoint &pixel) { mouse(QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton); }

    QTemporaryDir home;
    std::unique_ptr<Program> program;
    JovSystemWindow *system = nullptr;
    Qel::ScenarioDbManager *manager = nullptr;
    Qel::Simulation *simulation = nullptr;
    Qel::DevicesModel *devices = nullptr;
    QPointer<Qel::ListenerAreaObject> area;
    QPointer<Qel::LoudspeakerSystemObject> dragged;
    TopViewWidget *view = nullptr;
    Spectrum *spectrum = nullptr;
    SideViewWidget *side = nullptr;
    ListenerAreaPlotItem *item = nullptr;
    QPoint start;
    // Where the scenario placed each system, and the middle one.
    QHash<Qel::LoudspeakerSystemObject *, QPair<QVariant, QVariant>> homes;
    QPointF homePlan;
};

DragRig *readyRig(benchmark::State &state)
{
    ProgramBench::ensureApplication();
    static DragRig *rig = new DragRig;
    if (!rig->item || !rig->dragged) {
        state.SkipWithError("the system window did not open");
        return nullptr;
    }
    rig->showTab(int(state.range(0)));
    rig->sizeWindow(state.range(1) != 0);
    if (!rig->settle()) {
        state.SkipWithError("the top view's map did not fill");
        return nullptr;
    }
    return rig;
}

// A pixel step along y that keeps the system inside the area's width: back and forth over 40 px.
QPoint stepPixel(const QPoint &start, int k)
{
    const int phase = k % 80;
    return start + QPoint(0, phase < 40 ? phase : 80 - phase);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double spread(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
}

// Drags from the pixel: DragMoves moves from a precise timer, each at its time from t0 (ms on the watch's
// clock); between events the thread sleeps. afterMove runs after each move with its number. The drag's
// end on the watch's clock.
double drag(DragRig &rig, MapWatch &watch, EventClock &events, const QPoint &from, double t0,
            const std::function<void(int)> &afterMove = {})
{
    int moved = 0;
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    mover.setSingleShot(true);
    const auto scheduleNext = [&] {
        mover.start(std::max(0, int(std::ceil(moved * MoveIntervalMs - (watch.nowMs() - t0)))));
    };
    QObject::connect(&mover, &QTimer::timeout, [&] {
        rig.moveTo(stepPixel(from, ++moved));
        if (afterMove)
            afterMove(moved);
        if (moved < DragMoves)
            scheduleNext();
    });
    scheduleNext();
    while (moved < DragMoves) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        events.endTurn();
        watch.afterEvents();
    }
    return watch.nowMs();
}

// The longest wait for a map from t0 to the end, over the maps shown at those times.
double longestGap(const std::vector<double> &shown, double t0, double endMs)
{
    double longest = 0.0;
    double last = t0;
    for (double at : shown) {
        longest = std::max(longest, at - last);
        last = at;
    }
    return std::max(longest, endMs - last);
}

void BM_MoveToMap(benchmark::State &state)
{
    DragRig *rig = readyRig(state);
    if (!rig)
        return;
    EventClock events;
    MapWatch watch(rig->item, rig->view->canvas());
    // When the simulation adopted the moved system, after the move.
    double builtAt = -1.0;
    QMetaObject::Connection adopted = QObject::connect(rig->simulation, &Qel::AudioSystemStatus::audioSystemChanged,
                                                       [&] { builtAt = builtAt < 0.0 ? watch.nowMs() : builtAt; });
    std::vector<double> mapMs, builtMs, mappedMs, picturedMs, refinedMs;
    LongestEvents longest;
    double moveMs = 0.0;
    int k = 0;
    for (auto _ : state) {
        rig->grab();
        watch.reset();
        events.reset();
        const double t0 = watch.nowMs();
        builtAt = -1.0;
        rig->moveTo(stepPixel(rig->start, 3 + (k++ % 2) * 10));
        moveMs = std::max(moveMs, watch.nowMs() - t0);
        std::vector<double> shown;
        double mappedAt = -1.0;
        double picturedAt = -1.0;
        const int pictures = rig->item->picturesMade();
        QTimer deadline; // wakes a wait that no event ends
        deadline.setSingleShot(true);
        deadline.start(20000);
        while (shown.empty() && watch.nowMs() - t0 < 20000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            events.endTurn();
            if (picturedAt < 0.0 && rig->item->picturesMade() != pictures)
                picturedAt = watch.nowMs();
            watch.afterEvents();
            if (mappedAt < 0.0 && !watch.mapped().empty())
                mappedAt = watch.mapped().front();
            shown = watch.take();
        }
        if (shown.empty()) {
            state.SkipWithError("no map after the move");
            break;
        }
        mapMs.push_back(shown.front() - t0);
        // The pointer rests: the map over the whole grid follows a coarse one.
        double refinedAt = shown.back();
        const auto refined = [&] {
            return rig->item->raster().numColumns() == ListenerAreaPlotItem::GridSize && !rig->item->isWaiting()
                   && rig->item->futureWatcher()->isFinished() && !rig->item->isPicturing();
        };
        if (rig->item->raster().numColumns() != ListenerAreaPlotItem::GridSize) {
            while (!refined() && watch.nowMs() - t0 < 20000) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                watch.afterEvents();
                if (const std::vector<double> later = watch.take(); !later.empty())
                    refinedAt = later.back();
            }
            // Its picture's paint.
            QElapsedTimer paintWait;
            paintWait.start();
            std::vector<double> later;
            while (later.empty() && paintWait.elapsed() < 200) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                watch.afterEvents();
                later = watch.take();
            }
            if (!later.empty())
                refinedAt = later.back();
        }
        refinedMs.push_back(refinedAt - t0);
        builtMs.push_back(builtAt - t0);
        mappedMs.push_back(mappedAt - t0);
        picturedMs.push_back(picturedAt - t0);
        longest.add(events);
        rig->letGo(rig->systemPixel());
        state.PauseTiming();
        rig->settle();
        state.ResumeTiming();
    }
    QObject::disconnect(adopted);
    state.counters["map_ms"] = median(mapMs);
    state.counters["map_spread_ms"] = spread(mapMs);
    state.counters["map_frames"] = median(mapMs) / (1e3 * FrameSeconds);
    // Where the time goes: the moved system adopted, the map computed over it, its picture painted.
    state.counters["built_ms"] = median(builtMs);
    state.counters["mapped_ms"] = median(mappedMs);
    state.counters["pictured_ms"] = median(picturedMs);
    state.counters["longest_move_ms"] = moveMs;
    state.counters["refined_ms"] = median(refinedMs);
    longest.report(state, "MoveToMap");
    state.counters["load1"] = load1();
    state.counters["clock_ghz"] = clockGhz();
    state.counters["pool_threads"] = QThreadPool::globalInstance()->maxThreadCount();
    rig->reportCanvas(state);
}
BENCHMARK(BM_MoveToMap)->ArgNames({"spectrum_shown", "large_window"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Iterations(11)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Drag(benchmark::State &state)
{
    DragRig *rig = readyRig(state);
    if (!rig)
        return;
    EventClock events;
    MapWatch watch(rig->item, rig->view->canvas());
    SideMapWatch sideWatch(rig->side);
    double sideShownTotal = 0.0;
    double shownTotal = 0.0;
    double longestGapMs = 0.0;
    LongestEvents longest;
    for (auto _ : state) {
        if (!rig->grabAtHome()) {
            state.SkipWithError("the press took no system");
            break;
        }
        rig->settle();
        watch.reset();
        events.reset();
        const double t0 = watch.nowMs();
        // The stages are kept and printed after the drag: printed as they come, they slowed the GUI
        // thread enough to change what the drag showed.
        std::vector<QMetaObject::Connection> traces;
        QStringList stages;
        if (std::getenv("TOPDRAG_EVENTS")) {
            traces.push_back(QObject::connect(rig->simulation, &Qel::AudioSystemStatus::audioSystemChanged, [&] {
                stages << QStringLiteral("built %1").arg(watch.nowMs() - t0, 0, 'f', 1);
            }));
            traces.push_back(QObject::connect(rig->item->futureWatcher(), &QFutureWatcherBase::finished, [&] {
                stages << QStringLiteral("mapped %1%2 pictures %3")
                              .arg(watch.nowMs() - t0, 0, 'f', 1)
                              .arg(rig->item->futureWatcher()->isCanceled() ? QStringLiteral(" cancelled") : QString())
                              .arg(rig->item->picturesMade());
            }));
            for (const ListenerCurve *curve : rig->spectrum->curves())
            {
                traces.push_back(QObject::connect(curve->futureWatcher(), &QFutureWatcherBase::started, [&] {
                    stages << QStringLiteral("curve started %1%2").arg(watch.nowMs() - t0, 0, 'f', 1)
                                  .arg(rig->simulation->isReady() ? QString() : QStringLiteral(" (system pending)"));
                }));
                traces.push_back(QObject::connect(curve->futureWatcher(), &QFutureWatcherBase::finished, [&, curve] {
                    stages << QStringLiteral("curve ended %1%2").arg(watch.nowMs() - t0, 0, 'f', 1)
                                  .arg(curve->futureWatcher()->isCanceled() ? QStringLiteral(" cancelled") : QString());
                }));
            }
        }
        sideWatch.take();
        const double endMs = drag(*rig, watch, events, rig->start, t0, [&](int moved) {
            if (!traces.empty())
                stages << QStringLiteral("move %1 y %2 px %3").arg(moved).arg(rig->dragged->get(Qel::LsField::PosY))
                              .arg(stepPixel(rig->start, moved).y());
        });
        for (const auto &c : traces)
            QObject::disconnect(c);
        const std::vector<double> shown = watch.take();
        if (std::getenv("TOPDRAG_EVENTS")) {
            for (const QString &stage : stages)
                std::fprintf(stderr, "%s\n", qPrintable(stage));
            for (double at : shown)
                std::fprintf(stderr, "shown %.1f\n", at - t0);
        }
        longestGapMs = std::max(longestGapMs, longestGap(shown, t0, endMs));
        shownTotal += double(shown.size());
        sideShownTotal += double(sideWatch.take());
        longest.add(events);
        rig->letGo(stepPixel(rig->start, DragMoves));
        state.PauseTiming();
        rig->settle();
        state.ResumeTiming();
    }
    state.counters["maps_shown"] = shownTotal / double(state.iterations());
    state.counters["side_maps_shown"] = sideShownTotal / double(state.iterations());
    state.counters["longest_gap_ms"] = longestGapMs;
    longest.report(state, "Drag");
    state.counters["load1"] = load1();
    state.counters["clock_ghz"] = clockGhz();
    state.counters["pool_threads"] = QThreadPool::globalInstance()->maxThreadCount();
    rig->reportCanvas(state);
}
BENCHMARK(BM_Drag)->ArgNames({"spectrum_shown", "large_window"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bottom handle of the area (the lowest on the canvas) and its pixel; -1 without handles shown.
std::pair<int, QPoint> bottomHandle(const DragRig &rig)
{
    std::pair<int, QPoint> bottom{-1, QPoint()};
    const auto &markers = rig.item->handleMarkerList();
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const QPoint pixel = rig.pixelOf(markers[i]->value());
        if (markers[i]->isVisible() && (bottom.first < 0 || pixel.y() > bottom.second.y()))
            bottom = {int(i), pixel};
    }
    return bottom;
}

void BM_HandleDrag(benchmark::State &state)
{
    DragRig *rig = readyRig(state);
    if (!rig)
        return;
    Qel::ListenerAreaObject *area = rig->area;
    const Qel::FieldKey<double> fields[] = {Qel::ListenerField::PosX, Qel::ListenerField::PosY, Qel::RectField::Length,
                                            Qel::RectField::Width};
    std::vector<double> home;
    for (const auto &field : fields)
        home.push_back(area->get(field));
    const auto restore = [&] {
        for (std::size_t k = 0; k < home.size(); ++k)
            area->set(fields[k], home[k]);
        rig->settle();
    };
    // One map of the area at rest, asked for as its outline asks.
    std::vector<double> restMs;
    for (int k = 0; k < 3; ++k) {
        QElapsedTimer t;
        t.start();
        rig->item->actuallyUpdateSpec();
        rig->settle();
        restMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const double mapMs = median(restMs);
    // The levels alone of the drag's coarse grid (a quarter of the columns and rows), from the request to
    // the future's end, as the drag asks for them.
    std::vector<double> coarseMs;
    {
        const QRectF bounds = area->xyPainterPath().boundingRect();
        const auto height = area->heightField();
        constexpr int Columns = ListenerAreaPlotItem::GridSize / 4;
        QVector<QVector3D> points;
        for (int r = 0; r < Columns; ++r) {
            for (int c = 0; c < Columns; ++c) {
                const QPointF at(bounds.left() + (c + 0.5) * bounds.width() / Columns,
                                 bounds.top() + (r + 0.5) * bounds.height() / Columns);
                points.append(QVector3D(float(at.x()), float(at.y()), float(height(at))));
            }
        }
        for (int k = 0; k < 5; ++k) {
            QElapsedTimer t;
            t.start();
            QFutureWatcher<double> levels;
            levels.setFuture(rig->simulation->computeFieldForSelectedBand(points));
            runLoopUntil([&] { return levels.isFinished(); }, 20000);
            coarseMs.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    EventClock events;
    MapWatch watch(rig->item, rig->view->canvas());
    SideMapWatch sideWatch(rig->side);
    double sideShownTotal = 0.0;
    double shownTotal = 0.0;
    double longestGapMs = 0.0;
    double dragMs = 0.0;
    LongestEvents longest;
    for (auto _ : state) {
        rig->view->setMode(Qel::Kep::UiMode::Modify);
        rig->settle();
        const auto [handle, pixel] = bottomHandle(*rig);
        if (handle < 0) {
            state.SkipWithError("the area shows no handles");
            break;
        }
        rig->mouse(QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton);
        rig->mouse(QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton);
        rig->mouse(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton);
        if (!rig->view->isDragging()) {
            state.SkipWithError("the press took no handle");
            break;
        }
        watch.reset();
        events.reset();
        const double t0 = watch.nowMs();
        int mapsEnded = 0;
        int cancelled = 0;
        int sideEnded = 0;
        int sideCancelled = 0;
        const QMetaObject::Connection ends =
            QObject::connect(rig->item->futureWatcher(), &QFutureWatcherBase::finished, [&] {
                ++mapsEnded;
                cancelled += rig->item->futureWatcher()->isCanceled();
            });
        const QMetaObject::Connection sideEnds =
            QObject::connect(&rig->side->futureWatcher(), &QFutureWatcherBase::finished, [&] {
                ++sideEnded;
                sideCancelled += rig->side->futureWatcher().isCanceled();
            });
        sideWatch.take();
        const double endMs = drag(*rig, watch, events, pixel, t0);
        QObject::disconnect(ends);
        QObject::disconnect(sideEnds);
        const std::vector<double> shown = watch.take();
        sideShownTotal += double(sideWatch.take());
        if (std::getenv("TOPDRAG_EVENTS")) {
            std::fprintf(stderr, "side maps ended %d (cancelled %d)\n", sideEnded, sideCancelled);
            std::fprintf(stderr, "maps ended %d (cancelled %d), shown %zu at (ms):", mapsEnded, cancelled, shown.size());
            for (double at : shown)
                std::fprintf(stderr, " %.0f", at - t0);
            std::fprintf(stderr, "\nmaps ended at (ms):");
            for (double at : watch.mapped())
                std::fprintf(stderr, " %.0f", at - t0);
            std::fprintf(stderr, "\n");
        }
        longestGapMs = std::max(longestGapMs, longestGap(shown, t0, endMs));
        shownTotal += double(shown.size());
        dragMs += endMs - t0;
        longest.add(events);
        rig->letGo(stepPixel(pixel, DragMoves));
        state.PauseTiming();
        rig->view->setMode(Qel::Kep::UiMode::Default);
        restore();
        state.ResumeTiming();
    }
    state.counters["maps_shown"] = shownTotal / double(state.iterations());
    state.counters["side_maps_shown"] = sideShownTotal / double(state.iterations());
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["rest_map_ms"] = mapMs;
    state.counters["coarse_levels_ms"] = median(coarseMs);
    state.counters["maps_per_map_time"] = mapMs > 0.0 ? shownTotal / (dragMs / mapMs) : 0.0;
    state.counters["gap_map_times"] = mapMs > 0.0 ? longestGapMs / mapMs : 0.0;
    // No more maps can show than moves come: a map shorter than the moves' interval is gauged by that.
    const double turnMs = std::max(mapMs, MoveIntervalMs);
    state.counters["maps_per_turn"] = shownTotal / (dragMs / turnMs);
    state.counters["gap_turns"] = longestGapMs / turnMs;
    longest.report(state, "HandleDrag");
    state.counters["load1"] = load1();
    state.counters["clock_ghz"] = clockGhz();
    state.counters["pool_threads"] = QThreadPool::globalInstance()->maxThreadCount();
    rig->reportCanvas(state);
}
BENCHMARK(BM_HandleDrag)->ArgNames({"spectrum_shown", "large_window"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Paint(benchmark::State &state)
{
    DragRig *rig = readyRig(state);
    if (!rig)
        return;
    const QwtInterval limits = rig->view->splLimits();
    // A replot draws into the canvas's backing store on the next paint: the paint is timed with it.
    const auto paint = [&] {
        QElapsedTimer t;
        t.start();
        rig->view->replot();
        rig->view->canvas()->repaint();
        return t.nsecsElapsed() / 1e6;
    };
    std::vector<double> ms;
    std::vector<double> newLimitsMs;
    std::vector<double> pictureMs;
    EventClock events;
    LongestEvents longest;
    MapWatch watch(rig->item, rig->view->canvas());
    for (auto _ : state) {
        ms.push_back(paint());
        // New limits colour the raster anew, as a new map does.
        watch.reset();
        events.reset();
        const double t0 = watch.nowMs();
        rig->item->setSplLimits(QwtInterval(limits.minValue() + double(ms.size() % 2), limits.maxValue()));
        newLimitsMs.push_back(paint());
        std::vector<double> shown = watch.take();
        QTimer deadline; // wakes a wait that no event ends
        deadline.setSingleShot(true);
        deadline.start(20000);
        while (shown.empty() && watch.nowMs() - t0 < 20000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            events.endTurn();
            watch.afterEvents();
            shown = watch.take();
        }
        if (shown.empty()) {
            state.SkipWithError("no picture after new limits");
            break;
        }
        pictureMs.push_back(shown.front() - t0);
        longest.add(events);
    }
    rig->item->setSplLimits(limits);
    rig->settle();
    state.counters["paint_ms"] = median(ms);
    state.counters["paint_spread_ms"] = spread(ms);
    state.counters["new_raster_paint_ms"] = median(newLimitsMs);
    state.counters["limits_to_picture_ms"] = median(pictureMs);
    state.counters["limits_longest_event_ms"] = longest.wallMs;
    state.counters["limits_longest_event_cpu_ms"] = longest.cpuMs;
    state.counters["load1"] = load1();
    state.counters["clock_ghz"] = clockGhz();
    rig->reportCanvas(state);
}
BENCHMARK(BM_Paint)->ArgNames({"spectrum_shown", "large_window"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
