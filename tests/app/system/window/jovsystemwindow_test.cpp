// The system window's selection routing over the filled scenario: an object picked in any pane opens in
// its editor with its tab in front and is current in both views; each tab decides what the views
// highlight, which EQ and FIR curve the spectrum shows and whether the rigging plot shows a system.
// Checked against the editors' own answers, so that it holds whatever the device editor's pages show.

#include "systemwindowfixture.h"

#include "support/waitfor.h"

#include "app/system/autoeq/autoeqeditor.h"
#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/editors/addspeakersystemdialog.h"
#include "app/system/editors/listenerobjecteditor.h"
#include "app/system/editors/scenarioeditor.h"
#include "app/system/kit/scenarioplotitem.h"
#include "app/system/rigging/riggingplot.h"
#include "app/system/sync/addconnecteddevicesdialog.h"
#include "app/system/views/delayalignmentwidget.h"
#include "app/system/views/sideviewwidget.h"
#include "app/system/views/spectrum.h"
#include "app/system/views/topviewwidget.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/listeners/listenerobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/kepenums.h"
#include "zangui/models/abstracttreetablemodel.h"
#include "zangui/models/dynamiceqtablemodel.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QSqlQuery>
#include <QTabWidget>
#include <qwt_plot_curve.h>
#include <qwt_text.h>

#include <functional>

namespace {

using Tab = JovSystemWindow::EditorTab;

// Adds to the window fixture the two questions these tests ask repeatedly: whether a view marks an
// object as current, and where the scenario pane is.
class SystemWindowRoutingTest : public SystemWindowTest
{
protected:
    // The item of the object in a view is current; false when the view draws no item for it.
    template <class View>
    static bool isCurrentIn(const View *view, const Qel::AbstractPersistentObject *object)
    {
        // A view may have no item for an object, as with amplifiers, so a false result can mean
        // either not drawn or drawn but not current. A test that must tell these apart asks
        // itemForObject() itself.
        const ScenarioPlotItem *item = view->itemForObject(object);
        return item && item->isCurrent();
    }
    ScenarioEditor *scenarioPane() const { return window->findChild<ScenarioEditor *>(); }
};

TEST_F(SystemWindowRoutingTest, AnObjectPickedAnywhereOpensInItsEditorAndIsCurrentInBothViews)
{
    const ScenarioFixture::Filled &f = scenario->filled();
    using Pick = std::function<void(JovSystemWindow &, Qel::AbstractPersistentObject *)>;
    // The table below holds devices and listeners under their common base class, while each signal
    // wants its own type. A cast to the wrong one gives null, so isDevice has to fit the pick it
    // stands beside.
    const auto asDevice = [](Qel::AbstractPersistentObject *o) { return qobject_cast<Qel::DeviceObject *>(o); };
    const auto asListener = [](Qel::AbstractPersistentObject *o) { return qobject_cast<Qel::ListenerObject *>(o); };
    // Emitting the pane's signal takes the place of a real double click. What is tested is the
    // window's connections from that signal on, not the pane's mouse handling.
    const Pick paneDevice = [&](JovSystemWindow &, Qel::AbstractPersistentObject *o) {
        emit scenarioPane()->deviceDoubleClicked(asDevice(o));
    };
    const Pick paneListener = [&](JovSystemWindow &, Qel::AbstractPersistentObject *o) {
        emit scenarioPane()->listenerDoubleClicked(asListener(o));
    };
    const Pick planDevice = [&](JovSystemWindow &w, Qel::AbstractPersistentObject *o) { emit w.topView()->deviceSelected(asDevice(o)); };
    const Pick planListener = [&](JovSystemWindow &w, Qel::AbstractPersistentObject *o) {
        emit w.topView()->listenerSelected(asListener(o));
    };
    const Pick sideDevice = [&](JovSystemWindow &w, Qel::AbstractPersistentObject *o) {
        emit w.sideView()->deviceDoubleClicked(asDevice(o));
    };
    const Pick sideListener = [&](JovSystemWindow &w, Qel::AbstractPersistentObject *o) {
        emit w.sideView()->listenerDoubleClicked(asListener(o));
    };
    const Pick autoEqDevice = [&](JovSystemWindow &w, Qel::AbstractPersistentObject *o) {
        emit w.autoEqEditor()->deviceDoubleClicked(asDevice(o));
    };
    const Pick delayDevice = [&](JovSystemWindow &w, Qel::AbstractPersistentObject *o) {
        emit w.delayAlignment()->deviceDoubleClicked(asDevice(o));
    };
    const struct {
        const char *source;
        Pick pick;
        bool isDevice;
        int id;
    } cases[] = {
        {"scenario pane", paneDevice, true, f.lineArray},     {"scenario pane", paneDevice, true, f.jovAmp},
        {"scenario pane", paneListener, false, f.positions[0]}, {"scenario pane", paneListener, false, f.areas[2]},
        {"plan view", planDevice, true, f.cluster},           {"plan view", planListener, false, f.areas[0]},
        {"side view", sideDevice, true, f.beamArray},         {"side view", sideListener, false, f.positions[1]},
        {"auto-EQ editor", autoEqDevice, true, f.lineArray},  {"delay table", delayDevice, true, f.cluster},
    };
    window->show();
    // Counts the objects the side view drew. The check inside the loop is conditional, so without
    // the count the test would pass even if that view had no items.
    int highlightedInSideView = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        SCOPED_TRACE(c.id);
        // Every pick starts from a tab that neither kind of object opens in, so the tab found
        // afterwards can be put down to the pick and is not left over from the case before.
        window->editorTabs()->setCurrentIndex(Tab::ScenarioTab);
        // The two branches have different pointer types with no conversion between them, so one is
        // cast to the common base to give the expression a type.
        Qel::AbstractPersistentObject *object = c.isDevice ? static_cast<Qel::AbstractPersistentObject *>(device(c.id))
                                                           : listener(c.id);
        ASSERT_NE(object, nullptr);
        c.pick(*window, object);
        if (c.isDevice) {
            EXPECT_EQ(window->deviceEditor()->currentObject(), object);
            EXPECT_EQ(window->editorTabs()->currentIndex(), Tab::DeviceTab);
        } else {
            EXPECT_EQ(window->listenerEditor()->currentObject(), object);
            EXPECT_EQ(window->editorTabs()->currentIndex(), Tab::AudienceTab);
        }
        EXPECT_EQ(window->currentObject(), object);
        EXPECT_EQ(window->topView()->currentObject(), object);
        // Amplifiers have no item in either view; every other object is current in the plan view and,
        // where the side view draws it, there too.
        if (c.id != f.jovAmp) {
            EXPECT_TRUE(isCurrentIn(window->topView(), object));
        }
        if (window->sideView()->itemForObject(object)) {
            EXPECT_TRUE(isCurrentIn(window->sideView(), object));
            ++highlightedInSideView;
        }
        // The other tabs highlight nothing.
        window->editorTabs()->setCurrentIndex(Tab::ScenarioTab);
        // Leaving the editor's tab clears the highlight in both views, though the editor may go on
        // holding the object. The next case therefore starts with nothing marked.
        EXPECT_EQ(window->topView()->currentObject(), nullptr);
        EXPECT_FALSE(isCurrentIn(window->topView(), object));
        EXPECT_FALSE(isCurrentIn(window->sideView(), object));
    }
    EXPECT_GT(highlightedInSideView, 0);
}

TEST_F(SystemWindowRoutingTest, EachTabDecidesTheHighlightTheSpectrumCurvesAndTheRiggingPlot)
{
    const ScenarioFixture::Filled &f = scenario->filled();
    Qel::DeviceObject *line = device(f.lineArray);
    Qel::ListenerObject *position = listener(f.positions[0]);
    auto *autoEqs = manager().part<Qel::AutoEqsModel>();
    ASSERT_GT(autoEqs->rowCount(), 0);
    // Each editor is given its object once, before the loop. They keep it while other tabs are in
    // front, which is why the rows below can expect it back on each visit. The last call leaves
    // the Audience tab in front.
    window->autoEqEditor()->selectObject(autoEqs->autoEqObject(0));
    window->showDevice(line);
    window->showListener(position);
    // With no EQ here the Subsystem row would expect an empty spectrum and would agree with a
    // window that shows nothing.
    ASSERT_NE(window->autoEqEditor()->currentEq(), nullptr);

    // The expected values are read from the editors once, after their objects are set, and the
    // loop does not change those objects. The model serves just to tell whether an EQ is due, not
    // which one the spectrum holds.
    const QAbstractItemModel *deviceEq = window->deviceEditor()->currentEq();
    const struct {
        Tab tab;
        Qel::AbstractPersistentObject *current;
        const QAbstractItemModel *eq;
        QString eqTitle; // when an EQ is shown
        bool fir;
        bool rigging;
    } cases[] = {
        {Tab::ScenarioTab, nullptr, nullptr, {}, false, false},
        {Tab::AudienceTab, position, nullptr, {}, false, false},
        {Tab::DeviceTab, line, deviceEq, window->deviceEditor()->currentEqName(),
         window->deviceEditor()->currentFir() != nullptr, true},
        {Tab::RoutingTab, nullptr, nullptr, {}, false, false},
        {Tab::SubsystemTab, nullptr, window->autoEqEditor()->currentEq(), window->autoEqEditor()->currentEqName(), false,
         false},
        {Tab::PresetLibTab, nullptr, nullptr, {}, false, false},
    };
    window->show();
    // The first pass enters the Scenario tab from Audience, the second from the preset library,
    // the last row. A tab that forgot to clear what its predecessor showed would be caught on one
    // of the ways round.
    for (int pass = 0; pass < 2; ++pass) // from whatever tab went before
        for (const auto &c : cases) {
            SCOPED_TRACE(int(c.tab));
            window->editorTabs()->setCurrentIndex(c.tab);
            EXPECT_EQ(window->currentObject(), c.current);
            EXPECT_EQ(window->topView()->currentObject(), c.current);
            EXPECT_EQ(window->spectrum()->isModelReady(), c.eq != nullptr);
            // The title is compared just where an EQ is due; the other rows leave eqTitle empty
            // and make no claim about the curve's title.
            if (c.eq) {
                EXPECT_EQ(window->spectrum()->mainCurve()->title().text(), c.eqTitle);
            }
            EXPECT_EQ(window->spectrum()->firCurve().isVisible(), c.fir);
            EXPECT_EQ(window->riggingPlot()->isVisible(), c.rigging);
            EXPECT_EQ(window->riggingPlot()->speakerObject(), c.rigging ? line : nullptr);
        }
    // Ties the expected title to a known text, since the loop above compares the spectrum with the
    // editor and would accept whatever both agree on.
    EXPECT_EQ(window->autoEqEditor()->currentEqName(),
              QStringLiteral("Virtual Matrix: %1").arg(autoEqs->autoEqObject(0)->name()));
}

TEST_F(SystemWindowRoutingTest, TheRiggingPlotShowsASystemOrTheFirstOfAnIdenticallyRiggedGroup)
{
    // A second group of two identical line arrays beside the fixture's mixed one (a line and a beam array).
    using SystemId = DsdId::IdType<DsdId::SystemPhantom>;
    const int first = devices()->addSpeakerSystem(SystemId(QStringLiteral("zelvo.rk.line")), QStringLiteral("Left A"));
    const int second = devices()->addSpeakerSystem(SystemId(QStringLiteral("zelvo.rk.line")), QStringLiteral("Left B"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    QSqlQuery query(manager().database());
    // The group is written straight to the database, past the models, so they know nothing of it
    // until they are reloaded. The group's own row comes first, because the member rows need its
    // id.
    query.prepare(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, NULL)"));
    query.addBindValue(int(Qel::Kep::DeviceCategory::SpeakerGroup));
    query.addBindValue(QStringLiteral("Pair"));
    ASSERT_TRUE(query.exec());
    const int pair = query.lastInsertId().toInt();
    for (int member : {first, second}) {
        // Prepared anew for each member, so that the two added values start again at the first
        // placeholder: the group, then the member.
        query.prepare(QStringLiteral("INSERT INTO device_group_devices (group_id, member_id) VALUES (?, ?)"));
        query.addBindValue(pair);
        query.addBindValue(member);
        ASSERT_TRUE(query.exec());
    }
    manager().reloadModels();

    // Objects are looked up from here on, after the reload. Pointers taken earlier might belong to
    // objects the reload has replaced, while ids stay valid.
    const ScenarioFixture::Filled &f = scenario->filled();
    auto *mixed = qobject_cast<Qel::SpeakerGroupObject *>(device(f.group));
    auto *identical = qobject_cast<Qel::SpeakerGroupObject *>(device(pair));
    ASSERT_TRUE(mixed && identical);
    // Both groups have to be what the table says they are; otherwise the two group rows would test
    // the same branch.
    ASSERT_FALSE(mixed->hasIdenticalRigging());
    ASSERT_TRUE(identical->hasIdenticalRigging());
    // Gives null for a device that is not a loudspeaker system. In the table that would read as a
    // row expecting no plot.
    const auto system = [this](int id) { return qobject_cast<Qel::LoudspeakerSystemObject *>(device(id)); };
    const struct {
        const char *what;
        int id;
        Qel::LoudspeakerSystemObject *shown;
    } cases[] = {
        {"line array", f.lineArray, system(f.lineArray)},
        {"cluster", f.cluster, system(f.cluster)},
        {"beam-steered array", f.beamArray, system(f.beamArray)},
        {"amplifier", f.jovAmp, nullptr},
        {"differently rigged group", f.group, nullptr},
        {"identically rigged group", pair, identical->members().value(0)},
    };
    window->show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The device is shown through the window's own entry point, and the editor is checked
        // first, so that a failure below concerns the plot and not the selection.
        window->showDevice(device(c.id));
        ASSERT_EQ(window->deviceEditor()->currentObject(), device(c.id));
        EXPECT_EQ(window->riggingPlot()->isVisible(), c.shown != nullptr);
        EXPECT_EQ(window->riggingPlot()->speakerObject(), c.shown);
        // Any other tab hides it again.
        window->editorTabs()->setCurrentIndex(Tab::SubsystemTab);
        // The plot must let go of its object as well as hide, so that it holds no system while
        // another tab is in front.
        EXPECT_FALSE(window->riggingPlot()->isVisible());
        EXPECT_EQ(window->riggingPlot()->speakerObject(), nullptr);
    }
}

TEST_F(SystemWindowRoutingTest, TheAddActionsAddObjectsWithoutAQuestion)
{
    const QList<QAction *> deviceActions = window->buildAddDeviceActions(connected.get());
    ASSERT_EQ(deviceActions.size(), 3);
    EXPECT_EQ(deviceActions[0]->text(), QStringLiteral("... Connected Devices"));
    EXPECT_EQ(deviceActions[1]->text(), QStringLiteral("... Speaker System"));
    EXPECT_EQ(deviceActions[2]->text(), QStringLiteral("... DSP Amp"));
    // The scenario already holds devices, so rows are counted from here. The two new ones are
    // expected at the end, at before and before + 1.
    const int before = devices()->rowCount();
    // Triggered twice to show that a second amplifier of the same name is added without a question
    // or a changed name.
    deviceActions[2]->trigger();
    deviceActions[2]->trigger();
    ASSERT_EQ(devices()->rowCount(), before + 2);
    for (int row : {before, before + 1})
        EXPECT_EQ(devices()->deviceObject(row)->name(), QStringLiteral("My DSP Amp"));

    // The two dialogs are made once and come back on every use.
    for (int k : {0, 1}) {
        SCOPED_TRACE(k);
        // findChildren() also returns dialogs that exist but are hidden. Filtering by visibility
        // leaves the one the action has just brought up.
        const auto shownDialogs = [this] {
            QList<QDialog *> shown;
            for (QDialog *dialog : window->findChildren<QDialog *>())
                if (dialog->isVisible())
                    shown << dialog;
            return shown;
        };
        deviceActions[k]->trigger();
        const QList<QDialog *> first = shownDialogs();
        ASSERT_EQ(first.size(), 1);
        EXPECT_TRUE(k == 0 ? bool(qobject_cast<AddConnectedDevicesDialog *>(first[0]))
                           : bool(qobject_cast<AddSpeakerSystemDialog *>(first[0])));
        first[0]->hide();
        deviceActions[k]->trigger();
        // The lists hold pointers, so equality means the very same dialog came back and not a
        // second one of its class. Hiding it before and after keeps the count at one for the next
        // action.
        EXPECT_EQ(shownDialogs(), first);
        first[0]->hide();
    }

    const QList<QAction *> listenerActions = window->buildAddListenerObjectActions();
    using Type = Qel::Kep::ListenerObjectType;
    // The entries are in menu order and include the separators, so that an index here matches an
    // index in the list of actions. A separator's type is filler and is not read.
    const struct {
        const char *text; // null: a separator
        Type type;
    } entries[] = {
        {"... new Listener Position", Type::Position},
        {nullptr, Type::Position},
        {"... new Audience Area (Rectangular)", Type::Rectangle},
        {"... new Audience Area (Trapezoidal)", Type::Trapezium},
        {"... new Audience Area (Right Trapezoidal)", Type::RightTrapezium},
        {"... new Audience Area (Circular Sector)", Type::CircularSector},
        {"... new Audience Area (Annular Sector)", Type::AnnularSector},
        {nullptr, Type::Position},
        {"... new Averaging Group", Type::AveragingGroup},
    };
    // Fatal, because the loop below takes its bound from the actions and uses the same index in
    // the table.
    ASSERT_EQ(listenerActions.size(), int(std::size(entries)));
    for (int k = 0; k < listenerActions.size(); ++k) {
        SCOPED_TRACE(k);
        QAction *action = listenerActions[k];
        EXPECT_EQ(action->isSeparator(), entries[k].text == nullptr);
        if (!entries[k].text)
            continue;
        EXPECT_EQ(action->text(), QLatin1String(entries[k].text));
        // Read anew for every action, since each one adds an object that stays. The new object is
        // expected in the last row, whose index equals the count before the trigger.
        const int rows = listeners()->rowCount();
        action->trigger();
        ASSERT_EQ(listeners()->rowCount(), rows + 1);
        EXPECT_EQ(listeners()->listenerObject(rows)->type(), entries[k].type);
    }
}

TEST_F(SystemWindowRoutingTest, LoadingMeasurementsShowsTheBusyOverlayOverThePlanView)
{
    ZanGui::ExtendedBusyAnimation *busy = window->busyOverlay();
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->parentWidget(), window->topView());
    // The views ask for measurements as they are built: the overlay says so until the loads end.
    const Qel::SpeakerLibrary &library = scenario->library();
    // The loads may still be running or already be over at this point, depending on the machine.
    // The overlay is therefore compared with the library's own answer instead of a fixed value.
    EXPECT_EQ(busy->isBusy(), library.isLoadingSpeakers());
    ASSERT_TRUE(waitFor([&] { return !library.isLoadingSpeakers(); }, 30000));
    EXPECT_FALSE(busy->isBusy());
    QStringList texts;
    for (const QLabel *label : busy->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Loading Measurements...")));
    // No load is under way any more, so the two signals sent by hand are what drives the overlay,
    // and its answer to each can be checked without timing.
    emit scenario->library().startedLoadingSpeakers();
    EXPECT_TRUE(busy->isBusy());
    emit scenario->library().finishedLoadingSpeakers();
    EXPECT_FALSE(busy->isBusy());
}

TEST_F(SystemWindowRoutingTest, TheReportDrawsEachSystemReadablyOnWhitePaper)
{
    auto *line = qobject_cast<Qel::LoudspeakerSystemObject *>(device(scenario->filled().lineArray));
    ASSERT_NE(line, nullptr);
    // The program's dark windows: light text on dark ground.
    const QPalette before = QApplication::palette();
    // A copy of the current palette with four roles changed, so that the rest of the colours stay
    // as the application has them.
    QPalette dark = before;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        dark.setColor(role, Qt::white);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        dark.setColor(role, QColor(30, 30, 30));
    QApplication::setPalette(dark);
    const QImage drawing = window->reportDrawing(line).toImage();
    // The palette belongs to the whole application. It is put back before the first fatal check,
    // so that an early return cannot leave the following tests with dark windows.
    QApplication::setPalette(before);
    ASSERT_EQ(drawing.size(), QSize(300, 600));
    // A pixel just inside the corner stands for the page's ground. The counts below depend on it:
    // the dark palette's ground of 30 would itself count as dark and satisfy them with nothing
    // drawn.
    EXPECT_EQ(QColor(drawing.pixel(1, 1)), QColor(Qt::white));
    // The left scale's numbers and title are dark on the white page, as is the system's aim line.
    const auto darkPixels = [&drawing](const QRect &area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(drawing.pixel(x, y)) < 96;
        return n;
    };
    // Columns 0 to 39 hold the left scale, and from column 60 on lies the drawing. The columns
    // between are left out of both counts, as are the lowest 40 of the 600 rows, so neither count
    // can be met by what lies there.
    EXPECT_GT(darkPixels(QRect(0, 0, 40, 560)), 20);
    EXPECT_GT(darkPixels(QRect(60, 0, 240, 560)), 20);
    // The window's own plot keeps showing what it showed.
    EXPECT_EQ(window->riggingPlot()->speakerObject(), nullptr);
}

} // namespace
