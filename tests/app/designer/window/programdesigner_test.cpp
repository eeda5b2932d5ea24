// The designer as the program's start window opens it: a window of its own, in the program's look.

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/limitereditor.h"
#include "app/designer/pages/abstractconfigurationwidget.h"
#include "app/designer/widgets/devicetypeselector.h"
#include "app/designer/widgets/globalideditor.h"
#include "app/designer/widgets/jovdevglassoverlay.h"
#include "app/designer/window/designerpagefilling.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/programrun.h"
#include "app/start/startmodules.h"
#include "qel/devicetypeids.h"
#include "qel/project/projectdefaults.h"
#include "support/app/contrast.h"
#include "support/app/programfixture.h"
#include "support/deviceids.h"
#include "support/waitfor.h"
#include "zangui/scaling/scaler.h"

#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <functional>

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

// The designer comes up as soon as its button is clicked, under its busy panel, and fills its pages after:
// its first opening once showed nothing for five seconds, the start window frozen meanwhile.
TEST_F(DesignerProgramTest, ComesUpAtOnceAndFillsItsPagesUnderItsBusyPanel)
{
    auto *button = startWindow().findChild<QPushButton *>(QStringLiteral("openDeveloperButton"));
    ASSERT_TRUE(button);
    button->click();
    auto *designer = qobject_cast<JovDeveloperWindow *>(startWindow().modules()->designerWindow());
    ASSERT_TRUE(designer);
    EXPECT_TRUE(designer->isVisible());
    EXPECT_FALSE(designer->pageFilling()->arePagesFilled()) << "the pages were filled before the window was seen";
    JovDevGlassOverlay *busy = designer->glassOverlay();
    EXPECT_TRUE(busy->isVisible());
    EXPECT_EQ(busy->size(), designer->size()) << "the busy panel covers the window";
    ASSERT_TRUE(waitFor([designer] { return designer->pageFilling()->arePagesFilled(); }, 60000));
    EXPECT_FALSE(busy->isVisible());
    EXPECT_EQ(designer->tabWidget()->count(), 5);
    EXPECT_FALSE(designer->findChildren<EqEditor *>().isEmpty()) << "the pages hold their editors";
}

// The widgets below root that their shown parents will show, yet not shown: a widget added to a shown
// layout comes up in a later turn of the loop.
QStringList awaitingTheirShow(const QWidget *root)
{
    QStringList late;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isWindow() && widget->parentWidget()->isVisible() && !widget->isVisible()
            && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            late << QString::fromLatin1(widget->metaObject()->className());
    }
    return late;
}

// The designer is ready once its shown page is filled: the busy panel goes then, with that page whole (its
// "Input Gains" group once came up later and pushed the page down). The hidden pages follow in later turns
// of the loop; one shown before its turn is filled whole before it paints.
TEST_F(DesignerProgramTest, ReadyWithTheShownPageWholeTheHiddenOnesFollow)
{
    auto *button = startWindow().findChild<QPushButton *>(QStringLiteral("openDeveloperButton"));
    ASSERT_TRUE(button);
    button->click();
    auto *designer = qobject_cast<JovDeveloperWindow *>(startWindow().modules()->designerWindow());
    ASSERT_TRUE(designer);
    struct
    {
        bool seen = false;
        bool busy = true;
        QStringList late;
        int limiterEditors = -1;
        QStringList lateOnTheLimiterPage;
        int limiterEditorsShown = -1;
    } ready;
    QTabWidget *tabs = designer->tabWidget();
    QObject::connect(designer->pageFilling(), &DesignerPageFilling::pagesReady, designer, [&] {
        ready.seen = true;
        ready.busy = designer->glassOverlay()->isVisible();
        ready.late = awaitingTheirShow(tabs->currentWidget());
        ready.limiterEditors = designer->findChildren<LimiterEditor *>().size();
        tabs->setCurrentIndex(DesignerPages::Limiter);
        ready.limiterEditorsShown = designer->findChildren<LimiterEditor *>().size();
        ready.lateOnTheLimiterPage = awaitingTheirShow(tabs->currentWidget());
    });
    ASSERT_TRUE(waitFor([designer] { return designer->pageFilling()->arePagesFilled(); }, 60000));
    ASSERT_TRUE(ready.seen);
    EXPECT_FALSE(ready.busy);
    EXPECT_EQ(ready.late, QStringList());
    EXPECT_EQ(ready.limiterEditors, 0) << "the hidden pages wait until the window is ready";
    EXPECT_EQ(ready.limiterEditorsShown, 6) << "a page shown before its turn is filled at once";
    EXPECT_EQ(ready.lateOnTheLimiterPage, QStringList());
    const auto *eq = qobject_cast<AbstractConfigurationWidget *>(tabs->widget(DesignerPages::Eq));
    ASSERT_TRUE(eq);
    EXPECT_TRUE(eq->isInitialised()) << "the hidden pages are filled after";
}

// The tooltip the File menu shows over one of its commands (empty: none), as a pointer resting on it.
QString menuToolTip(QMainWindow *window, QAction *action)
{
    QMenu *file = nullptr;
    for (QAction *entry : window->menuBar()->actions())
        if (entry->menu() && entry->menu()->actions().contains(action))
            file = entry->menu();
    if (!file)
        return QStringLiteral("(not in a menu)");
    file->popup(window->mapToGlobal(QPoint(0, 0)));
    QTest::qWait(20);
    QToolTip::hideText();
    const QPoint at = file->actionGeometry(action).center();
    QHelpEvent hover(QEvent::ToolTip, at, file->mapToGlobal(at));
    QCoreApplication::sendEvent(file, &hover);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    file->hide();
    return shown;
}

// "Export DDD for Dispatch..." disabled says what the project lacks, on the menu's tooltip and the status
// tip, until the user has given it: once it said nothing, even with the project saved and the model named.
TEST_F(DesignerProgramTest, DisabledDddExportSaysWhatTheProjectLacks)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(designer);
    QAction *exportDdd = menuAction(designer, {QStringLiteral("&File"), QStringLiteral("Export DDD for Dispatch...")});
    auto *vendor = designer->findChild<QComboBox *>(QStringLiteral("vendorComboBox"));
    auto *modelId = designer->findChild<QSpinBox *>(QStringLiteral("modelIdSpinBox"));
    ASSERT_TRUE(exportDdd && vendor && modelId);
    const auto chooseAVendor = [vendor] {
        for (int i = 0; i < vendor->count(); ++i)
            if (!Qel::isSpecialVendorId(Zan::VendorId(quint8(vendor->itemData(i).toInt())))) {
                vendor->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no vendor to choose";
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
        bool enabled;
        QString says; // a part of the tooltip; empty: none shown
    };
    const Step steps[] = {
        {"a new project", [] {}, false, QStringLiteral("Needs a vendor and a model id")},
        {"a vendor chosen", chooseAVendor, false, QStringLiteral("Needs a model id")},
        {"a model id given", [modelId] { modelId->setValue(0x1a); }, true, QString()},
        {"a device type without definitions",
         [this] { run().presetManager()->deviceType()->setCurrentDeviceTypeId(134_dti); }, false,
         QStringLiteral("not exported as device definitions")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(waitFor([&] { return exportDdd->isEnabled() == step.enabled; }, 2000));
        const QString shown = menuToolTip(designer, exportDdd);
        if (step.says.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
            EXPECT_TRUE(exportDdd->statusTip().isEmpty()) << exportDdd->statusTip().toStdString();
        } else {
            EXPECT_TRUE(shown.contains(step.says)) << "shown: \"" << shown.toStdString() << "\"";
            EXPECT_EQ(exportDdd->statusTip(), shown);
        }
    }
}

// The product-line field's prefix (before the first dot) is drawn in a colour that reads on the dark field,
// as a new project shows it: an amplifier project chosen in the device box, as the user chooses one (the
// first project, of a module, has no product line).
TEST_F(DesignerProgramTest, TheProductLinePrefixOfANewProjectReadsOnTheField)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(designer);
    // At the size it opens at (a narrower field would scroll the prefix out).
    auto *types = designer->findChild<DeviceTypeSelector *>();
    ASSERT_TRUE(types);
    const int amplifier = types->findData(int(Qel::Dti::KrelAmp.value()));
    ASSERT_GE(amplifier, 0);
    prompter.answer(QStringLiteral("Start a new Project"));
    types->setCurrentIndex(amplifier);
    ASSERT_EQ(run().presetManager()->currentDeviceTypeId(), Qel::Dti::KrelAmp);
    auto *field = designer->findChild<GlobalIdEditor *>();
    ASSERT_TRUE(field);
    ASSERT_TRUE(waitFor([field] { return field->isVisible() && field->text().contains(QLatin1Char('.')); }))
        << "the new project shows \"" << field->text().toStdString() << "\"";
    const QString prefix = field->text().section(QLatin1Char('.'), 0, 0);
    ASSERT_FALSE(prefix.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_LT(field->fontMetrics().horizontalAdvance(field->text()), field->width() * 3 / 4)
        << "the field too narrow to show its text from the start";
    const QImage drawn = field->grab().toImage();
    const int middle = drawn.height() / 2;
    const QColor background = drawn.pixelColor(drawn.width() - 3, middle);
    // The first column the text marks, however faint, and the prefix's columns from there.
    const auto marks = [&background](const QColor &c) {
        return std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                         std::abs(c.blue() - background.blue())}) > 12;
    };
    int first = -1;
    for (int x = 3; x < drawn.width() && first < 0; ++x)
        for (int y = 3; y < drawn.height() - 3 && first < 0; ++y)
            if (marks(drawn.pixelColor(x, y)))
                first = x;
    ASSERT_GE(first, 0) << "no text drawn";
    const int end = first + int(field->fontMetrics().horizontalAdvance(prefix) * drawn.devicePixelRatio()) - 2;
    double best = 1.0;
    for (int x = first; x < end && x < drawn.width(); ++x)
        for (int y = 3; y < drawn.height() - 3; ++y)
            best = std::max(best, Contrast::ratio(drawn.pixelColor(x, y), background));
    EXPECT_GE(best, 4.5) << "\"" << prefix.toStdString() << "\" against " << qPrintable(background.name());
}

} // namespace
