// A large scenario file opened through the program shows a dialog with a bar of the rows read until it is
// open, painted while the windows below it are not; a small one opens without it.

#include "app/start/jovmanagerwindow.h"
#include "app/system/editors/scenarioopenprogress.h"
#include "app/system/editors/listenerobjecteditor.h"
#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/sideviewwidget.h"
#include "app/system/views/topviewwidget.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/synchronizer.h"

#include "qel/scenario/projectoperations.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/application/singleinstance.h"

#include "support/app/programfixture.h"
#include "support/app/savedialoganswer.h"
#include "support/sqltestconnection.h"
#include "support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Every paint of the progress dialog, as the user sees it then, and the paints of the system window's
// own widgets while its models are reloaded.
class PaintRecorder : public QObject
{
public:
    // One entry is taken for each paint of the dialog, in the order of the paints, so the test can
    // follow the bar from its first to its last showing.
    struct Seen
    {
        // Both are -1 when the dialog has no bar, which fails the test's check that the first
        // value is 0.
        int value, maximum;
        QString title, label;
        bool modalOverSystem;
    };

    // A filter on the application sees the events of all widgets, also of a dialog that does not
    // exist yet when the recorder is made. So the recorder has to be made before the file is
    // opened.
    explicit PaintRecorder(JovSystemWindow *system) : m_system(system) { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }

    QVector<Seen> seen;
    int systemPaintsWhileReloading = 0;

    // The result is false on each path: true would swallow the event, and the widget would not be
    // painted.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Paint || !widget)
            return false;
        // window() gives the nearest ancestor that is a window of its own, so a dialog's paints do
        // not count here even where the system window is its parent.
        if (widget->window() == m_system && m_system->manager()->isReloading())
            ++systemPaintsWhileReloading;
        // The filter runs before the widget gets the event, so what is noted is what this paint is
        // about to draw.
        if (widget->objectName() == QLatin1String("scenarioOpenProgress")) {
            const auto *bar = widget->findChild<QProgressBar *>();
            const auto *label = widget->findChild<QLabel *>();
            seen.append({bar ? bar->value() : -1, bar ? bar->maximum() : -1, widget->windowTitle(),
                         label ? label->text() : QString(),
                         widget->isWindow() && widget->windowModality() == Qt::WindowModal
                             && widget->parentWidget() == m_system});
        }
        return false;
    }

private:
    JovSystemWindow *m_system;
};

// topLevelWidgets() lists hidden windows too, hence the test for visibility as well as for the
// name.
bool progressDialogVisible()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("scenarioOpenProgress") && widget->isVisible())
            return true;
    return false;
}

class OpenProgressProgramTest : public ProgramFixture
{
protected:
    // A copy of the empty scenario with the given number of listener positions.
    QString scenarioWithPositions(const QString &empty, const QString &name, int positions)
    {
        // The name is also what the window's title shows once the file is open: "Large Show" gives
        // "Large Show - KEP".
        const QString path = QDir(folder.path()).filePath(name + QStringLiteral(".cvp"));
        // ASSERT_TRUE cannot stand in a function that returns a value, so a failed copy is
        // reported here and the function goes on. QFile::copy does not overwrite, so each name can
        // be used once in a test.
        EXPECT_TRUE(QFile::copy(empty, path));
        SqlTestConnection db(path);
        // The numbers run from 1 to the count asked for, and the positions lie on a grid 100 wide
        // with steps of 0.5. The division is one of integers: i = 250 gives x = 0.5 * 50 = 25 and
        // y = 0.5 * 2 = 1.
        EXPECT_TRUE(db.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO listener_object (name, object_type, dir_phi, pos_x, pos_y, pos_z, colour, is_computed) "
            "SELECT 'Position ' || i, 0, 0.0, 0.5 * (i % 100), 0.5 * (i / 100), 1.2, '#ff8000', 0 FROM n")
                                .arg(positions)));
        return path;
    }

    QTemporaryDir folder;
    SaveDialogAnswer fileDialog;
};

TEST_F(OpenProgressProgramTest, ALargeFileShowsTheRowsReadUntilItIsOpen)
{
    auto *system = qobject_cast<JovSystemWindow *>(openSystemDesign());
    ASSERT_TRUE(system);
    // The program's empty scenario, saved as it saves one.
    const QString empty = QDir(folder.path()).filePath(QStringLiteral("empty.cvp"));
    ASSERT_TRUE(Qel::writeProject(*system->manager(), empty));
    // Both roads are held as the same std::function type because the loop picks one with ?:, which
    // two different lambdas would not allow.
    const std::function<void(const QString &)> commandLine = [this](const QString &path) {
        startWindow().processApplicationMessage(ZanGui::startRequestMessage({path}));
    };
    const std::function<void(const QString &)> fileOpen = [this, system](const QString &path) {
        // The answer has to be in place before the action is triggered, as the action asks for the
        // file.
        fileDialog.answer(path);
        menuAction(system, {QStringLiteral("&File"), QStringLiteral("Open Project...")})->trigger();
    };
    // Taken from the program's own threshold, so the large files stay above it if it is changed.
    const int large = ScenarioOpenProgress::MinRowsShown + 200;
    const struct
    {
        const char *road;
        const char *name;
        int positions;
        bool shown;
    } cases[] = {
        {"command line", "Large Show", large, true},
        {"File > Open", "Large Tour", large, true},
        {"File > Open", "Small Show", 3, false},
    };
    // Each case opens a name other than the one before; otherwise the wait for the title would be
    // over before anything was read.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.road) + ", " + c.name);
        const QString file = scenarioWithPositions(empty, QString::fromLatin1(c.name), c.positions);
        PaintRecorder recorder(system);
        (c.road == std::string("command line") ? commandLine : fileOpen)(file);
        ASSERT_TRUE(waitFor([&] { return system->windowTitle() == QStringLiteral("%1 - KEP").arg(QLatin1String(c.name)); },
                            60000))
            << system->windowTitle().toStdString();
        EXPECT_TRUE(prompter.shown.isEmpty());
        EXPECT_FALSE(progressDialogVisible());
        EXPECT_EQ(recorder.systemPaintsWhileReloading, 0);
        if (!c.shown) {
            EXPECT_TRUE(recorder.seen.isEmpty()) << "painted " << recorder.seen.size() << " times";
            continue;
        }
        // The checks below look at the first, a middle and the last paint, which takes at least
        // three.
        ASSERT_GE(recorder.seen.size(), 3);
        const PaintRecorder::Seen &first = recorder.seen.first();
        EXPECT_EQ(first.value, 0);
        EXPECT_EQ(first.title, QStringLiteral("Opening Project"));
        EXPECT_EQ(first.label, QStringLiteral("Reading \"%1.cvp\"...").arg(QLatin1String(c.name)));
        EXPECT_TRUE(first.modalOverSystem);
        // The rows of the file: the positions, the areas and what every scenario holds.
        EXPECT_GT(first.maximum, c.positions);
        // With 1200 positions, say, the maximum may be 1201 to 1219: the bar counts rows, with
        // only a few besides the positions.
        EXPECT_LT(first.maximum, c.positions + 20);
        // Equal neighbours are allowed, since the dialog may be painted again without progress in
        // between.
        for (int i = 1; i < recorder.seen.size(); ++i)
            EXPECT_GE(recorder.seen.at(i).value, recorder.seen.at(i - 1).value) << "paint " << i;
        // Of seven paints this is the fourth: the bar must have moved by then, not jump from empty
        // to full at the end.
        EXPECT_GT(recorder.seen.at(recorder.seen.size() / 2).value, 0);
        EXPECT_EQ(recorder.seen.last().value, first.maximum);
    }
}

// After the title the views of a large scenario are still getting their items: the window paints and
// takes a click meanwhile, and a position made current before its items came shows as current in both
// plan views once they are all there.
TEST_F(OpenProgressProgramTest, TheViewsFillWhileTheWindowPaintsAndTakesClicks)
{
    auto *system = qobject_cast<JovSystemWindow *>(openSystemDesign());
    ASSERT_TRUE(system);
    system->show();
    const QString empty = QDir(folder.path()).filePath(QStringLiteral("empty.cvp"));
    ASSERT_TRUE(Qel::writeProject(*system->manager(), empty));
    constexpr int Positions = 3000;
    const QString file = scenarioWithPositions(empty, QStringLiteral("Crowd"), Positions);
    const QList<Qel::Synchronizer *> synchronizers = system->findChildren<Qel::Synchronizer *>();
    ASSERT_FALSE(synchronizers.isEmpty());
    // True as long as even one synchronizer is still at work, so its turning false means that all
    // have finished.
    const auto refilling = [&synchronizers] {
        return std::any_of(synchronizers.begin(), synchronizers.end(),
                           [](const Qel::Synchronizer *s) { return s->isRefilling(); });
    };

    startWindow().processApplicationMessage(ZanGui::startRequestMessage({file}));
    ASSERT_TRUE(waitFor([&] { return system->windowTitle() == QStringLiteral("Crowd - KEP"); }, 60000));
    // If the filling were over already, the rest of the test would show nothing.
    ASSERT_TRUE(refilling());

    auto *listeners = system->manager()->part<Qel::ListenerObjectsModel>();
    auto *last = qobject_cast<Qel::ListenerPosition *>(listeners->listenerObject(listeners->rowCount() - 1));
    ASSERT_TRUE(last);
    system->editorTabs()->setCurrentIndex(JovSystemWindow::AudienceTab);
    system->listenerEditor()->selectObject(last);
    // The view has to know its current object at once, without waiting for the item that will show
    // it.
    ASSERT_EQ(system->topView()->currentObject(), last);
    QWidget *canvas = system->topView()->canvas();
    // The click must not make another object current: the checks at the end still expect the last
    // position.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->rect().center());
    // grab() paints directly, without the event loop, and comes before the counter is installed,
    // so it adds nothing to the count.
    EXPECT_FALSE(system->grab().isNull());
    // The event loop paints between the slices.
    struct PaintCounter : QObject
    {
        JovSystemWindow *system = nullptr;
        std::function<bool()> refilling;
        int paintsWhileRefilling = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (event->type() == QEvent::Paint && widget && widget->window() == system && refilling())
                ++paintsWhileRefilling;
            return false;
        }
    } counter;
    counter.system = system;
    counter.refilling = refilling;
    // Installed only once both members are set, because the filter calls refilling(), and an empty
    // std::function throws.
    qApp->installEventFilter(&counter);
    // Asks for at least one paint, which is delivered only when the event loop runs in the wait
    // below.
    system->topView()->canvas()->update();
    ASSERT_TRUE(waitFor([&] { return !refilling(); }, 60000));
    qApp->removeEventFilter(&counter);
    EXPECT_GT(counter.paintsWhileRefilling, 0);

    int positionItems = 0;
    // The comparison adds 1 for an item of a position and 0 for other items, such as those of
    // areas.
    for (const auto &item : system->topView()->scenarioItems())
        positionItems += qobject_cast<Qel::ListenerPosition *>(item->object()) != nullptr;
    // Equality also catches a position that was given two items.
    EXPECT_EQ(positionItems, Positions);
    ScenarioPlotItem *top = system->topView()->itemForObject(last);
    ScenarioPlotItem *side = system->sideView()->itemForObject(last);
    ASSERT_TRUE(top);
    ASSERT_TRUE(side);
    EXPECT_TRUE(top->isCurrent());
    EXPECT_TRUE(side->isCurrent());
}

} // namespace
