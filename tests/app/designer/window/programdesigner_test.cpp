// The designer as the program's start window opens it: a window of its own, in the program's look.

#include "app/designer/editors/eqeditor.h"
#include "app/designer/widgets/globalideditor.h"
#include "support/app/contrast.h"
#include "support/app/programfixture.h"

#include <QImage>
#include <QMainWindow>
#include <QPushButton>

namespace {

using DesignerProgramTest = ProgramFixture;

TEST_F(DesignerProgramTest, OpensAsAWindowInTheProgramsLook)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(designer);
    EXPECT_TRUE(designer->isWindow());
    EXPECT_TRUE(designer->isVisible());
    EXPECT_EQ(ownBackground(designer).rgb(), WindowBackground);
    EXPECT_EQ(openDesigner(), designer) << "opened again, the same window comes up";
}

// The mean lightness of an icon's drawn pixels (-1: it draws nothing).
double drawnLightness(const QIcon &icon)
{
    const QImage image = icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                sum += QColor(image.pixel(x, y)).lightness();
                ++drawn;
            }
    return drawn > 0 ? sum / drawn : -1.0;
}

// The EQ tables' buttons draw their icons in the style's colour for buttons, light on the dark button, as
// the "Add" buttons do: the "Copy ... to..." buttons' once came in a fixed dark colour.
TEST_F(DesignerProgramTest, EqButtonIconsAreLightOnTheDarkButtons)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(designer);
    int copyButtons = 0;
    for (EqEditor *editor : designer->findChildren<EqEditor *>()) {
        auto *add = editor->findChild<QPushButton *>(QStringLiteral("addEqButton"));
        auto *copy = editor->findChild<QPushButton *>(QStringLiteral("copyButton"));
        if (!add || !copy || copy->isHidden())
            continue;
        ++copyButtons;
        SCOPED_TRACE(copy->text().toStdString());
        const double light = drawnLightness(add->icon());
        EXPECT_GT(light, 128) << "the style's button icons are light";
        EXPECT_NEAR(drawnLightness(copy->icon()), light, 24);
    }
    EXPECT_GT(copyButtons, 0);
}

} // namespace

#include "app/common/rescuepoints.h"
#include "app/designer/pages/basicconfigurationwidget.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/designer/document/projectmanagementui.h"
#include "support/waitfor.h"
#include "qel/project/measurementlistmodel.h"
#include "zangui/input/cautiousboxes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdio>

namespace {

const char *const CrashFolderTag = "crashed-in-folder:";

BasicConfigurationWidget *speakersPage(QMainWindow *designer)
{
    return designer ? designer->findChild<BasicConfigurationWidget *>() : nullptr;
}

// Copies every file below from into to, replacing what is there.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    }
}

} // namespace

// Run only by EditsOutliveAKill, in a process of its own: an edit through the page, a second to pass,
// then the process killed as a crash kills it. Its folder outlives it and is named on the output.
TEST_F(DesignerProgramTest, DISABLED_EditThenGetKilled)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(waitFor([] { return !Rescue::hasStartupMarker(Rescue::DesignerMarker); }, 60000));
    BasicConfigurationWidget *page = speakersPage(designer);
    ASSERT_TRUE(page);
    page->distanceBoxM()->setValue(2.5);
    QTest::qWait(1000);
    std::printf("%s%s\n", CrashFolderTag, qPrintable(folder().path()));
    std::fflush(stdout);
    std::raise(SIGKILL);
}

// Work in the designer survives the program being killed a second after the edit: the restarted program
// shows it, counts it unsaved and asks no rescue question (the designer had started completely).
TEST_F(DesignerProgramTest, EditsOutliveAKill)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DesignerProgramTest.DISABLED_EditThenGetKilled"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(180000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    QString crashedIn;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(CrashFolderTag))
            crashedIn = QString::fromLocal8Bit(line.mid(int(qstrlen(CrashFolderTag))));
    }
    ASSERT_FALSE(crashedIn.isEmpty()) << "the child did not get to its edit";

    // The program starts again over what the killed one left on disk.
    destroyProgram();
    TearDown();
    copyTree(crashedIn, folder().path());
    QDir(crashedIn).removeRecursively();
    SetUp();
    QMainWindow *designer = openDesigner();
    BasicConfigurationWidget *page = speakersPage(designer);
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(page->distanceBoxM()->value(), 2.5);
    auto *window = qobject_cast<JovDeveloperWindow *>(designer);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->projectManagement()->isProjectDirty());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

namespace {

// A project nobody changed is replaced without a question.
TEST_F(DesignerProgramTest, NewProjectOnAnUnchangedProjectAsksNothing)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(waitFor([] { return !Rescue::hasStartupMarker(Rescue::DesignerMarker); }, 60000));
    QTest::qWait(1000);
    QAction *newProject = menuAction(designer, {QStringLiteral("&File"), QStringLiteral("New Project")});
    ASSERT_TRUE(newProject);
    newProject->trigger();
    QTest::qWait(1000);
    EXPECT_TRUE(prompter.shown.isEmpty());
    // After a project whose output held a measurement: clearing it reloads the measurement list.
    BasicConfigurationWidget *page = speakersPage(designer);
    ASSERT_TRUE(page);
    auto *list = qobject_cast<Qel::MeasurementListModel *>(page->measurementBox(0)->model());
    ASSERT_TRUE(list);
    const int row = list->addMeasurement(QStringLiteral("Held"), {QVector<std::complex<float>>(8193, 1.0f), Zan::SamplingMetaData(48000, 8193)});
    ASSERT_GE(row, 0);
    page->measurementBox(0)->setCurrentIndex(row);
    prompter.answer(QStringLiteral("Discard"));
    newProject->trigger();
    QTest::qWait(1000);
    const int asked = prompter.shown.size();
    newProject->trigger();
    QTest::qWait(500);
    EXPECT_EQ(prompter.shown.size(), asked) << "the cleared project is unchanged";
    auto *window = qobject_cast<JovDeveloperWindow *>(designer);
    ASSERT_TRUE(window);
    for (const int type : {65, 134}) {
        SCOPED_TRACE(type);
        prompter.answer(QStringLiteral("Start a new Project"));
        window->projectManagement()->trySwitchDeviceId(Zan::DeviceTypeId(type));
        QTest::qWait(2000);
        const int before = prompter.shown.size();
        newProject->trigger();
        QTest::qWait(500);
        EXPECT_EQ(prompter.shown.size(), before) << "nor right after a new project";
    }
}

// The product-line field's prefix (before the first dot) is drawn in a colour that reads on the dark field.
TEST_F(DesignerProgramTest, TheProductLinePrefixReadsOnTheField)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(designer);
    const QList<GlobalIdEditor *> fields = designer->findChildren<GlobalIdEditor *>();
    ASSERT_FALSE(fields.isEmpty());
    for (GlobalIdEditor *field : fields) {
        const QString prefix = QStringLiteral("WWWWWWWW");
        field->setText(prefix + QStringLiteral(".x"));
        field->setCursorPosition(0);
        field->resize(std::max(field->width(), 2 * field->fontMetrics().horizontalAdvance(field->text())), field->height());
        const QImage drawn = field->grab().toImage();
        const int middle = drawn.height() / 2;
        const QColor background = drawn.pixelColor(drawn.width() - 3, middle);
        // The first column the text marks, and the prefix's columns from there.
        int first = -1;
        for (int x = 3; x < drawn.width() && first < 0; ++x)
            for (int y = 3; y < drawn.height() - 3 && first < 0; ++y)
                if (Contrast::ratio(drawn.pixelColor(x, y), background) > 1.5)
                    first = x;
        ASSERT_GE(first, 0) << "no text drawn";
        const int end = first + int(field->fontMetrics().horizontalAdvance(prefix) * drawn.devicePixelRatio()) - 2;
        double best = 1.0;
        for (int x = first; x < end && x < drawn.width(); ++x)
            for (int y = 3; y < drawn.height() - 3; ++y)
                best = std::max(best, Contrast::ratio(drawn.pixelColor(x, y), background));
        EXPECT_GE(best, 4.5) << "prefix against " << qPrintable(background.name());
    }
}

} // namespace
