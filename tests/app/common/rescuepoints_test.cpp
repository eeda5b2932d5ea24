// Start-up markers, rescue point names, the four start-up steps with their settings, the points table and
// the restore dialog.

#include "app/common/rescuepoints.h"
#include "app/common/rescuepointsmodel.h"
#include "app/common/restorerescuepointdialog.h"
#include "qel/project/dbmanager.h"
#include "qel/store/scenariodbmanager.h"
#include "support/app/apptest.h"
#include "support/logcapture.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

namespace {

using Point = RescuePointsModel::PointInfo;

// Creates the parent folders first, since QFile does not, and replaces earlier content. The file
// is closed on return, so the code under test sees all of it. A failed open ends this helper only,
// not the calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing file and an empty one both read as an empty array, so tests that must tell them apart
// also check existence.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The dash after the tag keeps out files whose longer tag merely starts the same way. Times are
// written year first, so sorting by name also sorts by time.
QStringList pointsOf(const QString &tag)
{
    return Rescue::rescueDir().entryList({tag + QStringLiteral("-*")}, QDir::Files, QDir::Name);
}

// Writes the same two keys at the top level and under "system", so a test can see that a reset
// drops one set and leaves the other. The empty group name stands for the top level.
void setProjectKeys()
{
    QSettings settings;
    for (const QString &group : {QString(), QStringLiteral("system")}) {
        settings.beginGroup(group);
        settings.setValue(QStringLiteral("projectFnam"), QStringLiteral("/shows/a"));
        settings.setValue(QStringLiteral("isProjectDirty"), true);
        settings.endGroup();
    }
}

// True needs both keys; one missing key is enough for false.
bool hasProjectKeys(const QString &group)
{
    QSettings settings;
    settings.beginGroup(group);
    return settings.contains(QStringLiteral("projectFnam")) && settings.contains(QStringLiteral("isProjectDirty"));
}

class RescueTest : public AppTest
{
};

TEST_F(RescueTest, NamesCarryTagAndTime)
{
    const QDateTime time(QDate(2026, 12, 12), QTime(20, 10, 26));
    // The time part follows the ISO form with underscores for the colons: 20:10:26 becomes
    // 20_10_26.
    EXPECT_EQ(Rescue::rescuePointName(QStringLiteral("kep"), time).toStdString(), "kep-2026-12-12T20_10_26");
    const struct {
        const char *name;
        bool valid;
    } cases[] = {
        {"kep-2026-12-12T20_10_26", true},
        {"kep-2026-12-12T20_10_26-1", true}, // a second point of that second
        {"kep-notes", false},
        {"kep-", false},
    };
    for (const auto &c : cases) {
        // An invalid time is how a name is refused. The trailing -1 of a second point is accepted
        // but does not count towards the time, so both names give 20:10:26.
        const QDateTime parsed = Rescue::rescuePointTime(QLatin1String(c.name), QStringLiteral("kep"));
        EXPECT_EQ(parsed.isValid(), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(parsed, time) << c.name;
        }
    }
}

TEST_F(RescueTest, MarkersLiveInTheApplicationDataFolder)
{
    EXPECT_FALSE(Rescue::hasStartupMarker(Rescue::DesignerMarker));
    Rescue::createStartupMarker(Rescue::DesignerMarker);
    // The path is built here independently of Rescue, which pins both the folder and the file name
    // of the marker.
    EXPECT_TRUE(QFile::exists(QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                                  .filePath(QStringLiteral("STARTUPdev"))));
    EXPECT_TRUE(Rescue::hasStartupMarker(Rescue::DesignerMarker));
    EXPECT_FALSE(Rescue::hasStartupMarker(Rescue::ScenarioMarker)) << "each database has a marker of its own";
    Rescue::removeStartupMarker(Rescue::DesignerMarker);
    EXPECT_FALSE(Rescue::hasStartupMarker(Rescue::DesignerMarker));
}

// Runs both start-up questions through the same checks by function pointer. They mirror each other
// in the settings: the designer reset drops the top-level keys and keeps "system", the scenario
// reset does the opposite.
TEST_F(RescueTest, ResetAnswersMoveTheWorkingFileAndDropTheirKeys)
{
    const struct {
        const char *name;
        bool (*question)(QWidget *);
        QString workingFile;
        const char *resetButton;
        QString tag;
        QString droppedGroup;
        QString keptGroup;
        const char *title;
    } cases[] = {
        {"designer", Rescue::runRescueBeforeOpeningDb, Qel::DbManager::standardProjectFnam(), "Reset Application State",
         QStringLiteral("sd"), QString(), QStringLiteral("system"), "CorvanaTests Startup Problem"},
        {"scenario", Rescue::runRescueBeforeOpeningScenario, Qel::ScenarioDbManager::standardProjectFnam(),
         "Reset KEP State", QStringLiteral("kep"), QStringLiteral("system"), QString(), "KEP Startup Problem"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name serves as content, so the check on the moved file also shows that the
        // right working file was taken.
        writeFile(c.workingFile, c.name);
        // Set anew for each case, because the case before has dropped one of the two groups.
        setProjectKeys();
        prompter.answer(QLatin1String(c.resetButton));
        EXPECT_TRUE(c.question(nullptr));
        EXPECT_FALSE(QFile::exists(c.workingFile));
        const QStringList points = pointsOf(c.tag);
        // Ends the test unless there is exactly one point, since first() below must not be called
        // on an empty list.
        ASSERT_EQ(points.size(), 1);
        EXPECT_EQ(readFile(Rescue::rescueDir().filePath(points.first())), QByteArray(c.name)) << "moved unchanged";
        EXPECT_TRUE(Rescue::rescuePointTime(points.first(), c.tag).isValid());
        EXPECT_FALSE(hasProjectKeys(c.droppedGroup));
        EXPECT_TRUE(hasProjectKeys(c.keptGroup));
        ASSERT_FALSE(prompter.shown.isEmpty());
        // The record grows over both cases, so the box of the current case is the last one.
        EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown.last().title.toStdString(), c.title);
        EXPECT_EQ(prompter.shown.last().buttons,
                  (QStringList{QLatin1String(c.resetButton), QStringLiteral("Retry Starting without Reset")}));
    }
}

TEST_F(RescueTest, RetryOrClosingKeepsTheWorkingFile)
{
    const QString working = Qel::DbManager::standardProjectFnam();
    writeFile(working, "project");
    setProjectKeys();
    // Two answers for the two calls below: the first question gets the retry button, the second is
    // closed. Both must count as "do not reset".
    prompter.answer(QStringLiteral("Retry Starting without Reset"));
    prompter.close();
    EXPECT_FALSE(Rescue::runRescueBeforeOpeningDb(nullptr));
    EXPECT_FALSE(Rescue::runRescueBeforeOpeningDb(nullptr));
    EXPECT_TRUE(QFile::exists(working));
    EXPECT_TRUE(hasProjectKeys(QString()));
    EXPECT_TRUE(pointsOf(QStringLiteral("sd")).isEmpty());
}

// Unlike the step before opening, this one asks nothing: the file is moved first and the single
// box, with OK as its answer, only reports it.
TEST_F(RescueTest, UnreadableStateIsMovedThenReported)
{
    writeFile(Qel::ScenarioDbManager::standardProjectFnam(), "garbage");
    prompter.answer(QStringLiteral("OK"));
    EXPECT_TRUE(Rescue::runRescueAfterOpeningScenario(nullptr));
    EXPECT_EQ(pointsOf(QStringLiteral("kep")).size(), 1);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().title.toStdString(), "KEP State Unreadable");
    EXPECT_TRUE(prompter.shown.first().text.startsWith(QStringLiteral("The current state of KEP cannot be read")));
}

// Two resets in one second must keep both points: the second takes the first free name.
TEST_F(RescueTest, PointsOfTheSameSecondAreKept)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Occupies the names of this second and the next two, so the move meets a taken name even if
    // the clock ticks on meanwhile. Started at 10:00:00, the points are :00, :01 and :02, and a
    // move at :01 still collides.
    for (int s = 0; s < 3; ++s)
        writeFile(Rescue::rescueDir().filePath(Rescue::rescuePointName(QStringLiteral("sd"), now.addSecs(s))), "older");
    writeFile(Qel::DbManager::standardProjectFnam(), "newest");
    const QString moved = Rescue::moveToRescueDir(Qel::DbManager::standardProjectFnam(), QStringLiteral("sd"));
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_EQ(readFile(moved), QByteArray("newest"));
    // Three older points and the moved one. The loop below then shows that none of the older ones
    // was overwritten.
    EXPECT_EQ(pointsOf(QStringLiteral("sd")).size(), 4);
    for (const QString &point : pointsOf(QStringLiteral("sd")))
        if (point != QFileInfo(moved).fileName()) {
            EXPECT_EQ(readFile(Rescue::rescueDir().filePath(point)), QByteArray("older")) << point.toStdString();
        }
}

// A move that fails resets nothing and says so once.
TEST_F(RescueTest, FailedMoveIsReportedAndKeepsTheSettings)
{
    setProjectKeys();
    // With no working file there is nothing to move, which makes the move fail without touching
    // any permissions.
    QFile::remove(Qel::DbManager::standardProjectFnam());
    prompter.answer(QStringLiteral("OK"));
    LogCapture log;
    EXPECT_FALSE(Rescue::runRescueAfterOpeningDb(nullptr));
    ASSERT_EQ(prompter.shown.size(), 1) << "one box, not the one saying a point was made";
    EXPECT_EQ(prompter.shown.first().title.toStdString(), "Rescue Point Not Created");
    // The top-level keys are the ones a designer reset drops, so their presence shows that the
    // settings are cleared only after a successful move.
    EXPECT_TRUE(hasProjectKeys(QString()));
}

// Decides a point's state by its content: "new" newer, "bad" unreadable, else usable.
class ContentHelper : public RescuePointsModel::Helper
{
public:
    // Keeps a plain pointer to the caller's list, which must outlive this helper.
    explicit ContentHelper(QStringList *restored) : m_restored(restored) {}

    Point inspect(const QString &path) override
    {
        const QByteArray content = readFile(path);
        const int state = content == "new" ? RescuePointsModel::FromNewerVersion
                          : content == "bad" ? RescuePointsModel::Unreadable
                                             : RescuePointsModel::Usable;
        // The content doubles as the name and, in bold, as the details, so each point can be
        // recognised in the table and in the dialog. The time is parsed with the tag "kep", the
        // one the fixture gives the model.
        return {Rescue::rescuePointTime(QFileInfo(path).fileName(), QStringLiteral("kep")), QString::fromUtf8(content),
                state, QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(content)), QString()};
    }
    // Only notes the path, so a test can see which point was chosen and how often.
    void restore(const QString &path) override { m_restored->append(path); }

private:
    QStringList *m_restored;
};

class RescueModelTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        const QDateTime base(QDate(2026, 3, 1), QTime(9, 0, 0));
        const char *contents[] = {"Show A", "bad", "Show B"};
        // One point a day, 1 to 3 March, so rows 0, 1 and 2 hold Show A, the unreadable point and
        // Show B. The tests below rely on these row numbers.
        for (int k = 0; k < 3; ++k)
            writeFile(dir.filePath(Rescue::rescuePointName(QStringLiteral("kep"), base.addDays(k))), contents[k]);
        // A point with another tag and an unrelated file, both of which the model must leave out.
        writeFile(dir.filePath(QStringLiteral("sd-2026-03-01T09_00_00")), "designer");
        writeFile(dir.filePath(QStringLiteral("notes.txt")), "x");
        // Built last, so the files exist whenever the model reads the folder.
        model = std::make_unique<RescuePointsModel>(dir, QStringLiteral("kep"), std::make_unique<ContentHelper>(&restored),
                                                    QIcon());
    }

    // The order of these members matters: dir is initialised from folder, and destruction runs
    // backwards, so the model and its helper go before the list they point to and before the
    // folder is deleted.
    QTemporaryDir folder;
    QDir dir{folder.path()};
    QStringList restored;
    std::unique_ptr<RescuePointsModel> model;
};

TEST_F(RescueModelTest, ListsOnlyItsTagOldestFirst)
{
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->index(0, 1).data().toString().toStdString(), "Show A");
    EXPECT_EQ(model->index(2, 1).data().toString().toStdString(), "Show B");
    // The unreadable point has a row but is not counted here: 3 rows, 2 usable.
    EXPECT_EQ(model->nUseableRescuePoints(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString().toStdString(), "Date");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString().toStdString(), "Name");
    EXPECT_FALSE(model->headerData(0, Qt::Vertical).isValid());
}

TEST_F(RescueModelTest, UnusablePointsCannotBeSelectedButCanBeDeleted)
{
    // Flags are compared as a whole, so an additional flag such as editable would fail too.
    EXPECT_EQ(model->flags(model->index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(model->flags(model->index(1, 0)), Qt::NoItemFlags);
    // Column 2 is the delete cell. It stays enabled on the unreadable row, while the other cell
    // checked there has no flags at all.
    EXPECT_EQ(model->flags(model->index(1, 2)), Qt::ItemIsEnabled);
    EXPECT_EQ(model->index(1, 1).data(Qt::ToolTipRole).toString().toStdString(), "Unreadable");
    EXPECT_EQ(model->index(0, 1).data(Qt::ToolTipRole).toString().toStdString(), "");
    EXPECT_EQ(model->index(1, 2).data(Qt::ToolTipRole).toString().toStdString(), "Delete this rescue point");
    EXPECT_EQ(model->index(1, 2).data(Qt::UserRole + 256).toString().toStdString(), "button");
}

TEST_F(RescueModelTest, DeletingAsksFirst)
{
    // Fetched before deleting, because afterwards row 1 stands for a different point.
    const QString path = model->pathForRow(1);
    prompter.answer(QStringLiteral("Cancel"));
    // Setting data on column 2 is the request to delete. The value is empty since the edit itself
    // is the signal, and false reports that nothing was removed.
    EXPECT_FALSE(model->setData(model->index(1, 2), QVariant(), Qt::EditRole));
    EXPECT_TRUE(QFile::exists(path)) << "declined: the point stays";
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().destructive, QStringList{QStringLiteral("Delete")});

    prompter.answer(QStringLiteral("Delete"));
    EXPECT_TRUE(model->setData(model->index(1, 2), QVariant(), Qt::EditRole));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(model->rowCount(), 2);
    // No answer is queued here, so if this cell asked to delete, the unscripted box would fail the
    // test as well.
    EXPECT_FALSE(model->setData(model->index(0, 1), QVariant(), Qt::EditRole)) << "only the button cell deletes";
}

TEST_F(RescueModelTest, SummaryCountsUsablePoints)
{
    // n is the number of points found and u the number usable. One point has a sentence of its
    // own; for more, u selects the wording: 3 of 3 gives "all", 0 "none", 1 the singular "one of
    // which is", and 2 the figure with "are".
    const struct {
        int n, u;
        const char *text;
    } cases[] = {
        {0, 0, "No rescue points found."},
        {1, 1, "Found one rescue point which is understood by this version."},
        {1, 0, "Found one rescue point which is not understood by this version."},
        {3, 3, "Found 3 rescue points, all of which are understood by this version."},
        {3, 0, "Found 3 rescue points, none of which are understood by this version."},
        {3, 1, "Found 3 rescue points, one of which is understood by this version."},
        {3, 2, "Found 3 rescue points, 2 of which are understood by this version."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RestoreRescuePointDialog::summaryText(c.n, c.u).toStdString(), c.text) << c.n << "/" << c.u;
}

TEST_F(RescueModelTest, DialogRestoresTheSelectedPointOnly)
{
    // The dialog works on the fixture's model without owning it, and is destroyed first, at the
    // end of the test.
    RestoreRescuePointDialog dialog(model.get());
    // The widgets are looked up by object name, so renaming one in the dialog yields null here and
    // stops the test at the assertion below.
    auto *table = dialog.findChild<QTableView *>(QStringLiteral("overviewTable"));
    auto *restore = dialog.findChild<QPushButton *>(QStringLiteral("restoreButton"));
    auto *details = dialog.findChild<QTextBrowser *>(QStringLiteral("detailsView"));
    ASSERT_TRUE(table && restore && details);
    EXPECT_FALSE(restore->isEnabled());
    // Called directly, past the disabled button, to show that the method itself copes with an
    // empty selection.
    dialog.restoreSelectedPoint();
    EXPECT_TRUE(restored.isEmpty()) << "nothing selected, nothing restored";

    // Shown before any click, because the clicks need the laid-out positions of the rows.
    dialog.show();
    const auto click = [&](int row) {
        // visualRect() is in viewport coordinates, so the click goes to the viewport. Column 1 is
        // used because column 2 would be the delete cell.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(model->index(row, 1)).center());
    };
    click(1);
    EXPECT_FALSE(table->selectionModel()->hasSelection()) << "an unreadable point cannot be selected";
    click(2);
    EXPECT_TRUE(restore->isEnabled());
    // The details are HTML, and plain text drops the bold tags: <b>Show B</b> reads as Show B.
    EXPECT_EQ(details->toPlainText().toStdString(), "Show B");
    dialog.accept();
    // The list holds exactly one path, so accepting restores the selected point once and neither
    // earlier click left a trace.
    EXPECT_EQ(restored, QStringList{model->pathForRow(2)});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(RescueModelTest, DeletingInTheDialogClearsTheSelection)
{
    RestoreRescuePointDialog dialog(model.get());
    auto *table = dialog.findChild<QTableView *>(QStringLiteral("overviewTable"));
    auto *restore = dialog.findChild<QPushButton *>(QStringLiteral("restoreButton"));
    // Selects Show A while row 2, Show B, is deleted below: removing a different row must also
    // clear the selection and disable the restore button.
    table->selectRow(0);
    prompter.answer(QStringLiteral("Delete"));
    EXPECT_TRUE(model->setData(model->index(2, 2), QVariant(), Qt::EditRole));
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_EQ(prompter.shown.size(), 1);
}

} // namespace
