// The whole system window as the program opens it (Program::setUp, the start window's button): over its
// empty scenario, then filled (two line arrays, a cluster and an amplifier, three positions and two areas)
// with the simulation off and on, each editor tab and each view tab; the rescue points it lists; a report
// section with the rigging plot's drawing.

#include "app/common/rescuepoints.h"
#include "app/common/rescuepointsmodel.h"
#include "app/common/restorerescuepointdialog.h"
#include "app/system/editors/dddmanagerwindow.h"
#include "app/system/editors/dsdmanagerwindow.h"
#include "app/system/editors/listenerobjecteditor.h"
#include "app/system/views/mapimage.h"
#include "app/system/views/sideviewwidget.h"
#include "app/system/window/jovsystemwindow.h"
#include "app/system/window/scenarioreportgenerator.h"
#include "app/system/window/scenariorescuepoints.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startmodules.h"
#include "app/start/program.h"
#include "gallery/app/gallery.h"
#include "gallery/app/system/views/curvessettled.h"
#include "gallery/app/system/views/mapsdrawn.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenario.h"
#include "qel/sync/devicemanager.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/device/presetinfolist.h"
#include "zangui/style/globalstyleparams.h"
#include "support/persistentobjectaccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>

#include <functional>
#include <memory>

namespace {

// Tests the condition before the clock, so one that already holds returns without processing
// events. Otherwise it takes turns between handling events for up to 5 ms and sleeping 2 ms on
// this thread, which lets timers and queued signals arrive. A timeout isn't reported: the callers
// go on to take their picture whichever way the wait ended.
void waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// The condition is never true, so this runs for the whole time given. A plain sleep of the same
// length would hold back the very events that finish layout and painting.
void settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

// Every map and curve of the window's views drawn: the top view's, the side view's, the spectrum's.
bool mapsDrawn(const JovSystemWindow &window)
{
    // The side view counts as drawn only when its background work has finished and its image is no
    // longer rendering. A missing spectrum counts as drawn, while the top and side views must
    // exist because they are used unchecked.
    return ViewsGallery::mapsDrawn(*window.topView()) && window.sideView()->futureWatcher().isFinished()
        && !window.sideView()->mapImage().isRendering() && (!window.spectrum() || ViewsGallery::curvesSettled(*window.spectrum()));
}

// The object must not be null, as it is dereferenced for each pair; fill() tests every pointer
// before it calls this.
void set(Qel::AbstractPersistentObject *object, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    // Pairs are written one at a time in the order of the list, so a key given twice would be
    // written twice, the later value last.
    for (const auto &[key, value] : values)
        Qel::writeText(*object, QString::fromLatin1(key), value);
}

// The program's system window and the scenario it opens with.
struct SystemScenario
{
    // The module has to be opened before its window is asked for. If there is no window, or one of
    // another class, the cast gives null and the manager stays null too; the page checks the
    // window and returns before fill() would use the manager.
    explicit SystemScenario(Program &program)
    {
        JovManagerWindow &start = *program.startWindow();
        start.modules()->openJovSystem();
        window = qobject_cast<JovSystemWindow *>(start.modules()->systemWindow());
        manager = window ? window->manager() : nullptr;
    }

    // Needs a non-null manager. The devices are all added first and only their ids kept; positions
    // are written afterwards through objects looked up by those ids.
    void fill()
    {
        manager->scenario()->set(Qel::CommonField::Name, QStringLiteral("Hall A"));
        manager->scenario()->set(Qel::ScenarioField::Description, QStringLiteral("Main system with front fill"));
        auto *devices = manager->part<Qel::DevicesModel>();
        auto *listeners = manager->part<Qel::ListenerObjectsModel>();
        using SystemId = DsdId::IdType<DsdId::SystemPhantom>;
        // The call returns an id, not a row, so it goes through rowById() before an object can be
        // fetched.
        const int left = devices->addSpeakerSystem(SystemId(QStringLiteral("zelvo.rk.line")), QStringLiteral("Main Left"));
        const int right = devices->addSpeakerSystem(SystemId(QStringLiteral("zelvo.rk.line")), QStringLiteral("Main Right"));
        const int fill = devices->addSpeakerSystemCluster(SystemId(QStringLiteral("zelvo.m.cluster")),
                                                          DsdId::IdType<DsdId::ClusterSetupPhantom>(QStringLiteral("ba")),
                                                          QStringLiteral("Front Fill"), Zan::DeviceUniqueId(0));
        const Zan::DeviceSpecMini &spec = DAGlobalBin::SpecVYK260K;
        devices->addAmplifier2(spec.deviceTypeId, Zan::DeviceUniqueId(0), spec.modelId(), spec.vendorId, QStringLiteral("Stage Amp"),
                               Zan::PresetInfoList::Index(0, true, 0));
        // Turns an id into a row and the row into an object at the moment of use. Where the result
        // is null, the tests below skip that system and leave its position as it was added.
        const auto system = [devices](int id) { return devices->deviceObject(devices->rowById(id)); };
        // The two arrays mirror each other about y = 0, at 6 and -6, with the same x, height and
        // direction; the fill cluster sits on the centre line.
        if (auto *s = system(left))
            set(s, {{"ls.pos_x", 0.0}, {"ls.pos_y", 6.0}, {"ls.pos_z", 8.0}, {"ls.dir_phi", 0.0}});
        if (auto *s = system(right))
            set(s, {{"ls.pos_x", 0.0}, {"ls.pos_y", -6.0}, {"ls.pos_z", 8.0}, {"ls.dir_phi", 0.0}});
        if (auto *s = system(fill))
            set(s, {{"ls.pos_x", 1.0}, {"ls.pos_y", 0.0}, {"ls.pos_z", 1.0}, {"ls.dir_phi", 0.0}});
        using Type = Qel::Kep::ListenerObjectType;
        // Adds an object of the given type and hands back the object itself, going from new id to
        // row to pointer, so that its fields can be set at once.
        const auto add = [listeners](Type type) {
            return listeners->listenerObject(listeners->rowById(listeners->addListenerObject(type)));
        };
        if (Qel::ListenerObject *floor = add(Type::Rectangle))
            set(floor, {{"pos_x", 5.0}, {"pos_y", 0.0}, {"dir_phi", 0.0}, {"rect.pos_x", 20.0}, {"rect.pos_y", 16.0},
                        {"rect.pos_z", 0.0}});
        if (Qel::ListenerObject *balcony = add(Type::CircularSector))
            set(balcony, {{"pos_x", 26.0}, {"pos_y", 0.0}, {"pos_z", 3.0}, {"dir_phi", 0.0}, {"geom.pos_x", 8.0},
                          {"geom.pos_z", 3.0}});
        // Each row is x, y and z. The first two spots have a height of 1.2; the third has 4.2,
        // which is the balcony's pos_z of 3.0 plus the same 1.2.
        const double spots[][3] = {{10.0, 2.0, 1.2}, {18.0, -4.0, 1.2}, {28.0, 0.0, 4.2}};
        for (const auto &spot : spots)
            if (Qel::ListenerObject *position = add(Type::Position))
                set(position, {{"pos_x", spot[0]}, {"pos_y", spot[1]}, {"pos_z", spot[2]}, {"dir_phi", 0.0}});
        // Kept so that the page can pick the left array again by id once this method's locals are
        // gone.
        lineArray = left;
    }

    // Looks the object up afresh on each call, so no device pointer is held between steps of the
    // page.
    Qel::DeviceObject *device(int id) const
    {
        auto *devices = manager->part<Qel::DevicesModel>();
        return devices->deviceObject(devices->rowById(id));
    }
    // Walks the rows in the model's order and returns the first of type Position, passing over the
    // rectangle and the sector. Returns null when the scenario holds no position.
    Qel::ListenerObject *firstPosition() const
    {
        auto *listeners = manager->part<Qel::ListenerObjectsModel>();
        for (int row = 0; row < listeners->rowCount(); ++row)
            if (listeners->listenerObject(row)->type() == Qel::Kep::ListenerObjectType::Position)
                return listeners->listenerObject(row);
        return nullptr;
    }

    // Plain pointers that this struct never deletes; both stay null when the window could not be
    // opened.
    JovSystemWindow *window = nullptr;
    Qel::ScenarioDbManager *manager = nullptr;
    int lineArray = 0;
};

// Shared by the pictures of the whole window; the report and the rescue point dialog pass sizes of
// their own.
const QSize WindowSize(1024, 768);

} // namespace

CORVANA_GALLERY_PAGES("window")
{
    // One window serves every picture, so its state builds up and the order matters: empty before
    // fill(), the editor tabs before the simulation is switched on, the views after it.
    SystemScenario scenario(gallery.program());
    JovSystemWindow *window = scenario.window;
    if (!window)
        return;
    window->show();
    settle(300);
    gallery.save(window, QStringLiteral("systemwindow-empty"), WindowSize);
    scenario.fill();
    // show() changes nothing on a visible window and brings a hidden one back, so the events
    // handled next find it on screen whatever the save before did.
    window->show();
    settle(500);
    gallery.save(window, QStringLiteral("systemwindow-filled"), WindowSize);

    // Each editor tab; the device and audience tabs with an object picked.
    window->showDevice(scenario.device(scenario.lineArray));
    // Both objects are picked before the loop, so their tabs have content when their turn comes.
    // Whichever tab these calls leave in front, the loop sets the index itself.
    window->showListener(scenario.firstPosition());
    // The position in this list is also the tab's index, so its order must follow the tab
    // widget's: index 2 saves "systemwindow-tab-device". A tab moved in the window would otherwise
    // be saved under another's name.
    const char *const editorTabs[] = {"scenario", "audience", "device", "routing", "subsystem", "presetlib"};
    for (int tab = 0; tab < int(std::size(editorTabs)); ++tab) {
        window->editorTabs()->setCurrentIndex(tab);
        window->show();
        settle(200);
        gallery.save(window, QStringLiteral("systemwindow-tab-") + QLatin1String(editorTabs[tab]), WindowSize);
    }

    // The simulation on, the line array in the device tab; then each view tab.
    window->editorTabs()->setCurrentIndex(JovSystemWindow::DeviceTab);
    window->setSimulationActive(true);
    window->show();
    // Views can only draw results once the simulation is ready, hence this wait of up to 30
    // seconds. Without a simulation part it is left out.
    if (auto *simulation = scenario.manager->part<Qel::Simulation>())
        waitUntil([simulation] { return simulation->isReady(); }, 30000);
    // The pause comes first because views that have not yet begun drawing would also pass
    // mapsDrawn(). The pause after the wait lets the finished images be painted. With every limit
    // reached, these steps take 30 + 0.5 + 60 + 0.3 = 90.8 seconds.
    settle(500);
    waitUntil([window] { return mapsDrawn(*window); }, 60000);
    settle(300);
    gallery.save(window, QStringLiteral("systemwindow-simulation"), WindowSize);
    const char *const viewTabs[] = {"sideview", "spectrum", "delay"};
    // Switching a tab can start new drawing, so each one goes through the same pause, wait and
    // pause, at most 60.8 seconds apiece. As above, the list must follow the order of the tabs.
    for (int tab = 0; tab < int(std::size(viewTabs)); ++tab) {
        window->viewTabs()->setCurrentIndex(tab);
        window->show();
        settle(500);
        waitUntil([window] { return mapsDrawn(*window); }, 60000);
        settle(300);
        gallery.save(window, QStringLiteral("systemwindow-view-") + QLatin1String(viewTabs[tab]), WindowSize);
    }

    // A report section as the PDF lays it out, with the rigging plot's drawing.
    {
        QTextBrowser preview;
        // The callback takes its drawings from the live window, so the window must outlive the
        // generator.
        const ScenarioReportGenerator generator(scenario.manager, [window](const Qel::LoudspeakerSystemObject *s) {
            return window->reportDrawing(s);
        });
        // The generator is given the same document that later shows the HTML, so whatever it
        // registers there is at hand when the text is laid out.
        const QString html = generator.buildHtml(preview.document());
        // A default style sheet affects only HTML set after it, so this must come before
        // setHtml().
        if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
            preview.document()->setDefaultStyleSheet(style->documentStyleSheet());
        preview.setHtml(html);
        gallery.save(&preview, QStringLiteral("systemwindow-report-drawing"), QSize(760, 1600));
    }

    // Rescue points: one usable, one unreadable.
    {
        const QDir rescue = Rescue::rescueDir();
        const QString usable = rescue.filePath(Rescue::rescuePointName(Rescue::ScenarioTag, QDateTime(QDate(2026, 3, 1), QTime(10, 15, 0))));
        // Writes the scenario as it now stands, filled, under a name built with the same tag the
        // model is given below.
        Qel::writeProject(*scenario.manager, usable);
        const QString broken = rescue.filePath(Rescue::rescuePointName(Rescue::ScenarioTag, QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0))));
        QFile garbage(broken);
        // The content is no project, which makes this the unreadable entry. If the file can't be
        // opened, the list simply lacks it.
        if (garbage.open(QIODevice::WriteOnly))
            garbage.write("not a scenario");
        garbage.close();
        // Created after both files are written, so that they are there when it reads the
        // directory.
        RescuePointsModel model(rescue, Rescue::ScenarioTag,
                                makeScenarioRescuePointHelper(scenario.manager, window->projectManagement()),
                                ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("minus32"),
                                                                            Zan::IconColourScheme::Table));
        // Declared after the model it points to, so it is destroyed first; it also leaves its
        // parent window before that could delete it.
        RestoreRescuePointDialog dialog(&model, window);
        gallery.save(&dialog, QStringLiteral("systemwindow-rescuepoints"), QSize(720, 420));
        // The files lie in the program's own rescue directory, so they are removed once the
        // picture is taken and are not offered as real rescue points later.
        QFile::remove(usable);
        QFile::remove(broken);
    }
}
