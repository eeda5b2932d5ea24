// The designer window's assembly: title, structure per device type, selection between tabs and diagram,
// view and size rules, drops, virtual outputs and the start-up marker.

#include "windowfixture.h"

#include "app/common/modulename.h"
#include "app/common/rescuepoints.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/export/exportkt5groupbox.h"
#include "app/designer/pages/abstractconfigurationwidget.h"
#include "app/designer/pages/resourceoverviewwidget.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/signalflow/signalflowwindow.h"
#include "app/designer/signalflow/signalflowdiagram1xn.h"
#include "app/designer/signalflow/signalflowelement.h"
#include "app/designer/window/configurationpages.h"
#include "app/designer/window/designerwindowlauncher.h"
#include "support/deviceids.h"
#include "support/refusingdevice.h"

#include "qel/preset/devoutputs.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QMimeData>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <QUrl>

namespace {

// The title of a window whose project has no name yet; a named project is put before it with " - "
// between. It is built on each call, so it follows the application name in force at that moment.
QString baseTitle() { return QStringLiteral("%1 Designer").arg(QCoreApplication::applicationName()); }

} // namespace

TEST_F(WindowTest, TitleFollowsTheProjectAndSaveNeedsATitle)
{
    openWindow();
    EXPECT_EQ(window->windowTitle(), baseTitle());
    EXPECT_FALSE(window->action(QStringLiteral("Save Project"))->isEnabled());

    const QString file = folder().filePath(QStringLiteral("a.jovp"));
    // Replaces the file dialog by a fixed answer, so the save runs without a user. The path is
    // captured by value because the window's ProjectManagementUI keeps the chooser beyond this
    // statement.
    window->projectManagement()->setSaveFileChooser([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    window->projectManagement()->saveProjectAs();
    // The title is polled for, not read once, so the save may finish after saveProjectAs() has
    // returned. The file name without its suffix becomes the project title: a.jovp gives "a".
    ASSERT_TRUE(waitFor([&] { return window->windowTitle() == QStringLiteral("a - ") + baseTitle(); }))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(window->action(QStringLiteral("Save Project"))->isEnabled());
    window->projectManagement()->smudgeProject();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("a* - ") + baseTitle());
}

TEST_F(WindowTest, StructureFollowsTheDeviceType)
{
    // What one device type offers: inputs and eq stand for tabs 0 and 3, kt5 and routing for the
    // two group boxes, and flash for both the flash and the binary export entries. Tabs 1, 2 and 4
    // have no flag because they must be enabled for each type listed.
    struct Case
    {
        Zan::DeviceTypeId type;
        bool inputs, eq, kt5, routing, flash;
    };
    const Case cases[] = {
        {134_dti, false, false, true, false, false},
        {176_dti, false, true, false, false, false},
        {65_dti, true, true, false, true, true},
        {130_dti, true, true, false, false, true},
    };
    // Opened once, before the loop, so each case changes the type under a living window. The order
    // therefore counts: the KT5 box that 134 shows has to be gone again at 176.
    openWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        manager->deviceType()->setCurrentDeviceTypeId(c.type);
        QTabWidget *tabs = window->tabWidget();
        EXPECT_EQ(tabs->isTabEnabled(0), c.inputs);
        EXPECT_TRUE(tabs->isTabEnabled(1));
        EXPECT_TRUE(tabs->isTabEnabled(2));
        EXPECT_EQ(tabs->isTabEnabled(3), c.eq);
        EXPECT_TRUE(tabs->isTabEnabled(4));
        // isHidden() tells whether the box itself was hidden and does not depend on the window
        // being on the screen, as isVisible() would.
        EXPECT_EQ(!window->kt5ExportBox()->isHidden(), c.kt5);
        EXPECT_EQ(!window->outputRoutingBox()->isHidden(), c.routing);
        EXPECT_EQ(window->action(QStringLiteral("Flash Project to (non-USB) DSP-module..."))->isEnabled(), c.flash);
        EXPECT_EQ(window->action(QStringLiteral("Export Project to Binary..."))->isEnabled(), c.flash);
    }
}

TEST_F(WindowTest, TabsAndDiagramSelectEachOther)
{
    openWindow();
    using P = DesignerPages;
    // Each page remembers a different output, so the component highlighted below proves which page
    // was asked: Crossover must give 2 and Limiter 3.
    pages->outputTab[P::Speakers] = 1;
    pages->outputTab[P::Crossover] = 2;
    pages->outputTab[P::Limiter] = 3;
    pages->eqInput = 1;
    // Each row names another tab than the row before, since setting the current index again would
    // emit no change. Tab 0 comes last for a change from 4 back to 0.
    const struct
    {
        int tab;
        SignalFlow::ComponentId shown;
    } tabs[] = {{1, {SignalFlow::Speaker, 1}}, {2, {SignalFlow::Crossover, 2}}, {3, {SignalFlow::MasterEq, 1}},
                {4, {SignalFlow::Limiter, 3}}, {0, {SignalFlow::Input, 0}}};
    for (const auto &c : tabs) {
        window->tabWidget()->setCurrentIndex(c.tab);
        EXPECT_EQ(window->signalFlowWindow()->activeComponent(), c.shown) << c.tab;
    }
    // A page's own output tab moves the highlight too.
    window->tabWidget()->setCurrentIndex(P::Limiter);
    // The Limiter page is the current one and stood at output 3, so the highlight has to move from
    // 3 to 0 without any change of tab.
    pages->setOutputTab(P::Limiter, 0);
    EXPECT_EQ(window->signalFlowWindow()->activeComponent(), (SignalFlow::ComponentId{SignalFlow::Limiter, 0}));

    // The other direction: a component picked in the diagram, the tab it must open and the page
    // that must be sent to the output. ChannelEq has no tab of its own and leads to Speakers.
    const struct
    {
        SignalFlow::ComponentId picked;
        int tab;
        P::Page page;
    } picks[] = {{{SignalFlow::Crossover, 1}, 2, P::Crossover},
                 {{SignalFlow::ChannelEq, 0}, 1, P::Speakers},
                 {{SignalFlow::Speaker, 1}, 1, P::Speakers},
                 {{SignalFlow::Limiter, 1}, 4, P::Limiter}};
    for (const auto &c : picks) {
        // Emptied for each pick, so that the size check below finds exactly the one call this pick
        // caused.
        pages->wentTo.clear();
        window->onSignalFlowActiveComponentChanged(c.picked);
        EXPECT_EQ(window->tabWidget()->currentIndex(), c.tab);
        ASSERT_EQ(pages->wentTo.size(), 1);
        EXPECT_EQ(pages->wentTo.first(), qMakePair(c.page, c.picked.second));
    }
    // The master EQ works per input, so its number reaches eqInput and not wentTo. The value was 1
    // before, which makes the 0 below a real change.
    window->onSignalFlowActiveComponentChanged({SignalFlow::MasterEq, 0});
    EXPECT_EQ(window->tabWidget()->currentIndex(), 3);
    EXPECT_EQ(pages->eqInput, 0);
    EXPECT_EQ(window->currentlySelectedInput(), 0);
    window->onSignalFlowActiveComponentChanged({SignalFlow::Input, 0});
    EXPECT_EQ(window->tabWidget()->currentIndex(), 3) << "the input block changes nothing";
    window->tabWidget()->setCurrentIndex(1);
    // An input counts as selected only while the EQ tab is open; on the Speakers tab the answer is
    // -1.
    EXPECT_EQ(window->currentlySelectedInput(), -1);
}

TEST_F(WindowTest, ViewShortcutsAndWidthRules)
{
    openWindow();
    // Shown and activated first: window shortcuts fire only in the active window, and
    // windowHandle() below is null until the native window exists.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(window->action(QStringLiteral("Project View"))->shortcut(), QKeySequence(QStringLiteral("Alt+0")));
    // 16777215 is Qt's largest widget size, which means that no limit is set.
    EXPECT_EQ(window->maximumWidth(), 16777215);
    // The design sizes, as far as the screen has room for them with the window's frame.
    const QSize available =
        window->screen()->availableGeometry().marginsRemoved(window->windowHandle()->frameMargins()).size();
    // Takes the smaller of the design size and the room on the screen: with 600 px of height
    // available, bounded(690, 600) is 600.
    const auto bounded = [&](int designPx, int screenPx) { return qMin(designPx, screenPx); };

    // The key presses build on one another, each starting from the view the last one left, so
    // their order is part of the test. With the plots hidden, minimum and maximum width are equal
    // and the window cannot be widened.
    QTest::keyClick(window.get(), Qt::Key_2, Qt::AltModifier);
    EXPECT_TRUE(window->plotGroup()->isHidden());
    EXPECT_EQ(window->minimumWidth(), bounded(640, available.width()));
    EXPECT_EQ(window->maximumWidth(), bounded(640, available.width()));
    EXPECT_EQ(window->minimumHeight(), bounded(690, available.height()));
    QTest::keyClick(window.get(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(window->maximumWidth(), 220);
    EXPECT_EQ(window->minimumHeight(), bounded(400, available.height()));
    QTest::keyClick(window.get(), Qt::Key_0, Qt::AltModifier);
    EXPECT_TRUE(window->leftColumn()->isHidden());
    // The same key that first fixed the width now lifts the limit again.
    QTest::keyClick(window.get(), Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(window->maximumWidth(), 16777215);
    // boundedTo() works on each side alone: with 1000 x 800 available, the expected minimum is
    // 1000 x 690.
    EXPECT_EQ(window->minimumSize(), QSize(1024, 690).boundedTo(available));
}

TEST_F(WindowTest, SignalFlowEntryFollowsTheWindow)
{
    openWindow();
    QAction *entry = window->action(QStringLiteral("Signal Flow"));
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(window->signalFlowWindow()->isVisible());
    // Closed through the window itself and not through the menu, so the entry has to notice the
    // closing on its own.
    window->signalFlowWindow()->close();
    EXPECT_FALSE(entry->isChecked());

    // Alt+4 opens it again; "Show ..." brings the minimised start window back.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_4, Qt::AltModifier);
    EXPECT_TRUE(window->signalFlowWindow()->isVisible());
    EXPECT_TRUE(entry->isChecked());
    startWindow->showMinimized();
    window->action(QStringLiteral("Show %1").arg(moduleName()))->trigger();
    EXPECT_TRUE(startWindow->isVisible());
    // Needed beside isVisible(), which is true for a minimised window as well.
    EXPECT_FALSE(startWindow->isMinimized());
}

TEST_F(WindowTest, DropsTakeOneProjectFileOnly)
{
    openWindow();
    QDir dir = folder();
    // Creates an empty file and returns its URL; the test needs only a name and a file on disk, no
    // content. It uses EXPECT because ASSERT returns without a value and would not compile in a
    // lambda that returns one.
    auto touch = [&](const QString &name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QUrl::fromLocalFile(file.fileName());
    };
    const QUrl project = touch(QStringLiteral("a.jovp"));
    const QUrl capitals = touch(QStringLiteral("B.JOVP"));
    const QUrl other = touch(QStringLiteral("c.txt"));
    // A folder with the right suffix shows that the name alone is not enough for a drop to be
    // accepted.
    ASSERT_TRUE(dir.mkdir(QStringLiteral("d.jovp")));
    const QUrl folderUrl = QUrl::fromLocalFile(dir.filePath(QStringLiteral("d.jovp")));
    const struct
    {
        QList<QUrl> urls;
        bool accepted;
    } cases[] = {{{project}, true},         {{capitals}, true}, {{project, capitals}, false},
                 {{folderUrl}, false},      {{other}, false},   {{QUrl(QStringLiteral("http://127.0.0.1/a.jovp"))}, false}};
    for (const auto &c : cases) {
        // The event keeps only a pointer to the data, so the data is declared first and outlives
        // it.
        QMimeData data;
        data.setUrls(c.urls);
        QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts from a refusal, so an accepted event can only be the result of the window's
        // handling.
        event.setAccepted(false);
        QCoreApplication::sendEvent(window.get(), &event);
        EXPECT_EQ(event.isAccepted(), c.accepted) << c.urls.first().toString().toStdString();
    }
}

TEST_F(WindowTest, VirtualOutputEntriesFollowTheLayout)
{
    manager->deviceType()->setCurrentDeviceTypeId(65_dti);
    openWindow();
    // The steps below rest on this preset type and on fewer than six outputs at the start, so the
    // test stops if either does not hold.
    ASSERT_EQ(working()->presetTypeId(), 6500);
    QAction *addAbove = window->action(QStringLiteral("Add virtual output above"));
    QAction *addBelow = window->action(QStringLiteral("Add virtual output below"));
    QAction *removeAbove = window->action(QStringLiteral("Remove virtual output above"));
    QAction *removeBelow = window->action(QStringLiteral("Remove virtual output below"));
    ASSERT_LT(Zan::TreeItemAddressHelper::nOutputs(working()), 6);
    EXPECT_FALSE(removeAbove->isEnabled());
    EXPECT_FALSE(removeBelow->isEnabled());
    EXPECT_TRUE(addAbove->isEnabled());

    // Both conditions are needed. Triggering a disabled action does nothing, so without the second
    // one the loop would never end if the entry were disabled before the sixth output.
    while (Zan::TreeItemAddressHelper::nOutputs(working()) < 6 && addBelow->isEnabled())
        addBelow->trigger();
    EXPECT_EQ(Zan::TreeItemAddressHelper::nOutputs(working()), 6);
    EXPECT_FALSE(addAbove->isEnabled());
    EXPECT_FALSE(addBelow->isEnabled());
    EXPECT_TRUE(removeBelow->isEnabled());
    // Takes the count from six to five, which makes room for an output above again.
    removeBelow->trigger();
    EXPECT_TRUE(addAbove->isEnabled());
}

TEST_F(WindowTest, StartupMarkerGoesOnceTheFirstCurvesAreComputed)
{
    // Has to exist before the window opens, since it is the window's first finished computation
    // that removes it.
    Rescue::createStartupMarker(Rescue::DesignerMarker);
    ASSERT_TRUE(Rescue::hasStartupMarker(Rescue::DesignerMarker));
    openWindow();
    ASSERT_TRUE(waitFor([] { return !Rescue::hasStartupMarker(Rescue::DesignerMarker); }, 20000));
    EXPECT_TRUE(window->plotGroup()->allCurvesComplete());

    // A later completion does not touch a marker of the next start.
    Rescue::createStartupMarker(Rescue::DesignerMarker);
    // Emitted by hand to act as a second completion; the marker created just before must survive
    // it.
    emit window->plotGroup()->curveComputationCompleted();
    EXPECT_TRUE(Rescue::hasStartupMarker(Rescue::DesignerMarker));
    // Cleans up, so that the marker does not remain after the test.
    Rescue::removeStartupMarker(Rescue::DesignerMarker);
}

TEST_F(WindowTest, LauncherOpensTheWindowAndItsProjectFiles)
{
    DesignerWindowLauncher launcher(fakePagesFactory(&pages));
    QWidget start;
    // The window is made without a parent, as checked below, so the caller owns it. It is declared
    // after start and so is destroyed before it.
    std::unique_ptr<QMainWindow> made(launcher.createWindow(repository(), db.get(), manager.get(), &start));
    auto *designer = qobject_cast<JovDeveloperWindow *>(made.get());
    ASSERT_TRUE(designer);
    EXPECT_FALSE(designer->parent());
    // Neither path has to exist: only the last suffix counts, in capitals or not, which is why
    // .jovp.txt is refused.
    EXPECT_TRUE(launcher.isFileTypeSupported(QStringLiteral("/x/a.JovP")));
    EXPECT_FALSE(launcher.isFileTypeSupported(QStringLiteral("/x/a.jovp.txt")));

    addRow(QStringLiteral("one"));
    const QString file = folder().filePath(QStringLiteral("b.jovp"));
    bool saved = false;
    manager->project()->saveProject(file, [&] { saved = true; }, [] {});
    // Checked directly after the call, so the success callback must have run before saveProject()
    // returned.
    ASSERT_TRUE(saved);
    // Empties the project, so the two presets counted at the end can only come from the file: the
    // one of the new document and the added row.
    manager->project()->clearProject();
    // Prepared before the request, because opening a file over a changed project asks what to do
    // with the changes.
    prompter.answer(QStringLiteral("Discard"));
    launcher.processFileOpenRequest(made.get(), file);
    EXPECT_EQ(designer->projectManagement()->currentProjectTitle(), QStringLiteral("b")) << "opened as a named project";
    EXPECT_EQ(manager->nPresets(), 2);
}

TEST_F(WindowTest, APresetOnADeviceLocksWhatBelongsToTheProject)
{
    manager->deviceType()->setCurrentDeviceTypeId(65_dti);
    openWindow();
    ASSERT_TRUE(window->action(QStringLiteral("Add virtual output above"))->isEnabled());
    // Owned by this test, while the manager holds only its plain address. The address is therefore
    // taken back below, before the device is destroyed at the end of the test.
    const auto device = refusingJovDevice();
    manager->working()->setWorkingPresetAddr({device.get(), 0}, true);
    EXPECT_FALSE(window->tabWidget()->isTabEnabled(DesignerPages::Speakers));
    EXPECT_FALSE(window->tabWidget()->isTabEnabled(DesignerPages::Crossover));
    EXPECT_TRUE(window->tabWidget()->isTabEnabled(DesignerPages::Limiter));
    for (const char *entry : {"Add virtual output above", "Add virtual output below", "Remove virtual output above",
                              "Remove virtual output below"})
        EXPECT_FALSE(window->action(QString::fromLatin1(entry))->isEnabled()) << entry;
    window->signalFlowWindow()->show();
    ASSERT_FALSE(window->signalFlowWindow()->diagrams().isEmpty());
    // Crossover, speaker and channel EQ elements must be locked like their tabs, and limiters must
    // stay usable. Other component types pass through unchecked.
    for (SignalFlowElement *element : window->signalFlowWindow()->diagrams().first()->allElements()) {
        const SignalFlow::ComponentType type = element->componentId().first;
        if (type == SignalFlow::Crossover || type == SignalFlow::Speaker || type == SignalFlow::ChannelEq) {
            EXPECT_FALSE(element->isEnabled()) << type;
        } else if (type == SignalFlow::Limiter) {
            EXPECT_TRUE(element->isEnabled());
        }
    }

    manager->working()->setWorkingPresetAddr({nullptr, -1}, true);
    // Waited for, as the return to the project need not be complete when the call returns; the
    // tabs and entries are read only after it.
    EXPECT_TRUE(waitFor([&] { return manager->working()->workingPresetAddr().first == nullptr; })) << "address not taken back";
    EXPECT_TRUE(window->tabWidget()->isTabEnabled(DesignerPages::Crossover));
    EXPECT_TRUE(window->action(QStringLiteral("Add virtual output above"))->isEnabled());
}

namespace {

// The designer's own pages behind the seam: their tabs in order under their own titles, every device
// type's structure built over them, and a pick in the diagram reaching the page's output tab.
TEST_F(WindowTest, TheDesignersOwnPagesFillTheTabs)
{
    // Builds the window by hand with makeConfigurationPages as its page factory, so the real pages
    // are tested here and not the fake ones.
    startWindow = std::make_unique<QWidget>();
    window = std::make_unique<JovDeveloperWindow>(repository(), db.get(), manager.get(), startWindow.get(),
                                                  makeConfigurationPages);
    QTabWidget *tabs = window->tabWidget();
    ASSERT_EQ(tabs->count(), 5);
    const QStringList titles{QStringLiteral("Inputs"), QStringLiteral("Speakers"), QStringLiteral("Crossover"),
                             QStringLiteral("EQ / Gain"), QStringLiteral("Limiter")};
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_EQ(tabs->tabText(i), titles.at(i)) << i;
    const auto *status = window->findChild<ResourceOverviewWidget *>();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->title(), QStringLiteral("Preset Status"));

    // Each change of type has to fit the same tabs: a page that a type does not offer is disabled
    // but keeps its place, so the count stays at five and the page numbers stay valid.
    for (const Zan::DeviceTypeId type : {134_dti, 176_dti, 65_dti}) {
        SCOPED_TRACE(type);
        manager->deviceType()->setCurrentDeviceTypeId(type);
        EXPECT_EQ(tabs->count(), 5);
    }
    auto *crossover = qobject_cast<AbstractConfigurationWidget *>(tabs->widget(DesignerPages::Crossover));
    ASSERT_TRUE(crossover);
    window->onSignalFlowActiveComponentChanged({SignalFlow::Crossover, 1});
    EXPECT_EQ(tabs->currentIndex(), int(DesignerPages::Crossover));
    // Output numbers count from 0, so the picked component 1 is the second output tab of the page.
    EXPECT_EQ(crossover->currentOutputTab(), 1);
}

} // namespace
