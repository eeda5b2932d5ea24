// The start window over fake modules: absent modules' commands, files by suffix (direct, "open:" and
// drop), the single-instance messages, the close question, the launchers, the device table's status line
// and discovery on loopback.

#include "app/common/designerlauncher.h"
#include "app/common/modulename.h"
#include "app/common/rescuepoints.h"
#include "app/common/systemmodule.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startmenus.h"
#include "app/start/startmodules.h"
#include "app/start/startdeviceactions.h"
#include "app/start/softwareupdatenotificationdialog.h"
#include "app/start/startup.h"
#include "app/start/systemupdatechecker.h"
#include "app/devices/overview/deviceoverviewmodel.h"

#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "qel/preset/dcruniversal.h"
#include "qel/sync/devicemanager.h"
#include "zan/protocol/ipdataexchanger.h"

#include "support/app/apptest.h"
#include "support/app/modaldriver.h"
#include "support/app/startwindowonrun.h"
#include "support/fakesyncmanager.h"
#include "support/waitfor.h"

#include "udpsockets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

namespace {

// Runs the start window against designer and system modules that merely record what they are asked
// to do. The fixture hands its fakes to the window, or none at all; a file path given to the
// window ends in the list of one fake or in an error box, and the tests compare those lists. Boxes
// are answered by the prompter and modal dialogs by ModalDriver, both prepared before the call
// that opens them. The fakes outlive each window, but the widgets they create go with it, so their
// window pointers hold only as long as the start window does.
class FakeDesigner : public DesignerLauncher
{
public:
    QMainWindow *createWindow(Qel::DCRUniversal *, Qel::DbManager *, PresetManager *, QWidget *) override
    {
        ++created;
        window = new QMainWindow;
        // As the real designer once its first curves are computed.
        Rescue::removeStartupMarker(Rescue::DesignerMarker);
        return window;
    }
    // Decides which files the start window passes on to processFileOpenRequest; "/p/e.jovp" is
    // taken, "/p/f.xyz" is not.
    bool isFileTypeSupported(const QString &path) const override { return path.endsWith(QLatin1String(".jovp"), Qt::CaseInsensitive); }
    void processFileOpenRequest(QMainWindow *, const QString &path) override { opened.append(path); }

    int created = 0;
    QMainWindow *window = nullptr;
    QStringList opened;
};

class FakeSystemWindow : public SystemWindow
{
public:
    using SystemWindow::SystemWindow;
    void setSimulationActive(bool) override {}
    // Records path and mode in one string, so "/p/a.cvp" and "/p/a.cvp untitled" tell a plain
    // opening from one as an untitled project. It reports success each time.
    bool tryOpenProject(const QString &path, bool asUntitled) override
    {
        opened.append(path + (asUntitled ? QStringLiteral(" untitled") : QString()));
        return true;
    }
    QStringList opened;
};

class FakeDsdManager : public SpeakerDefinitionManager
{
public:
    // The widget belongs to the parent passed in, while FakeSystem owns this manager; once the
    // parent is gone, widget() must not be used.
    explicit FakeDsdManager(QWidget *parent) : m_widget(new QWidget(parent)) {}
    void runDsdImport(QWidget *) override { ++imports; }
    bool tryImportDsd(const QString &path, QWidget *) override
    {
        installed.append(path);
        return true;
    }
    QWidget *widget() override { return m_widget; }

    int imports = 0;
    QStringList installed;

private:
    QWidget *m_widget;
};

class FakeSystem : public SystemModule
{
public:
    QAbstractItemModel *createConnectedDevicesModel(Qel::DeviceManager *, Qel::ScenarioDbManager *,
                                                    const Qel::ScenarioConfiguration *, QObject *parent) override
    {
        return new QStandardItemModel(parent);
    }
    QWidget *createDddManager(Qel::DspLibrary *, Qel::ScenarioDbManager *, QWidget *parent) override
    {
        return new QWidget(parent);
    }
    SpeakerDefinitionManager *createDsdManager(Qel::SpeakerLibraryModel *, Qel::ScenarioDbManager *, QWidget *parent) override
    {
        // The caller gets a plain pointer and the fake stays the owner. A later window's call
        // replaces the manager, which ends the life of the one made for the window before.
        dsd = std::make_unique<FakeDsdManager>(parent);
        return dsd.get();
    }
    SystemWindow *createWindow(Qel::ScenarioDbManager *, SpeakerDefinitionManager *, QWidget *, AbstractConWindowFactory *,
                               Qel::ScenarioConfiguration *, QAbstractItemModel *, QWidget *, QWidget *parent) override
    {
        ++created;
        window = new FakeSystemWindow(parent);
        // A widget with a parent is normally embedded in it; this flag makes it a window of its
        // own that the parent still deletes.
        window->setWindowFlag(Qt::Window);
        return window;
    }
    int runReadOnlyLibUpload(Qel::PresetsSystemModel *, QAbstractItemModel *, Qel::Scenario *, const QString &, bool,
                             QWidget *) override
    {
        return 0;
    }

    // Null until a window first asks for the manager, so tests that may come earlier check it
    // before use.
    std::unique_ptr<FakeDsdManager> dsd;
    int created = 0;
    // Not cleared when the start window deletes the system window; a test that builds another
    // window has to reset it.
    FakeSystemWindow *window = nullptr;
};

// Compares the whole text, trailing dots included, and returns the first match among all
// descendants, or null when there is none.
QAction *findAction(QWidget *root, const QString &text)
{
    for (QAction *action : root->findChildren<QAction *>())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The application delivers a drop only inside a drag it runs itself; the handler is called directly.
class DroppableWindow : public StartWindowOnRun
{
public:
    using JovManagerWindow::dropEvent;
    using StartWindowOnRun::StartWindowOnRun;
};

class JovManagerWindowTest : public AppTest
{
protected:
    // Closing the window quits the application, which makes every later modal loop return at once; a turn
    // of the application's own loop clears that again for the next test.
    void TearDown() override
    {
        // Queued before exec() is entered, so the loop ends by itself in its first turn; without
        // it nothing here would end the loop.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        AppTest::TearDown();
    }

    std::unique_ptr<DroppableWindow> makeWindow(bool withModules)
    {
        // Left as constructed, the structure stands for modules that are absent.
        JovManagerWindow::Modules modules;
        if (withModules) {
            modules.designer = &designer;
            modules.system = &system;
        }
        return std::make_unique<DroppableWindow>(repository(), modules);
    }

    // Both the data and the event live on the stack, which is enough because the handler has
    // returned before they go.
    void drop(DroppableWindow &window, const QString &path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        window.dropEvent(&event);
    }

    // Members of the fixture, so they are destroyed after the window that a test body holds and
    // that points to them.
    FakeDesigner designer;
    FakeSystem system;
};

TEST_F(JovManagerWindowTest, AbsentModulesLeaveTheirCommandsVisibleDisabledAndSayWhy)
{
    auto window = makeWindow(false);
    QStringList menus;
    for (QAction *menu : window->menuBar()->actions())
        menus.append(menu->text());
    // The comparison covers order and mnemonics too, so a menu moved, added or renamed shows up
    // here.
    EXPECT_EQ(menus, (QStringList{"&File", "&Devices", "&View", "&Help", "&Developer"}));

    const QString kep = moduleAbsentText(QStringLiteral("KEP"));
    for (const char *text : {"Install Speaker Definition...", "Manage Speaker Definitions...", "Open KEP"}) {
        SCOPED_TRACE(text);
        QAction *action = findAction(window.get(), QLatin1String(text));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isVisible());
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(action->toolTip(), kep);
    }
    // The buttons are found by object name; renaming them in the window makes the lookup return
    // null.
    auto *systemButton = window->findChild<QPushButton *>(QStringLiteral("jovSystemButton"));
    auto *designerButton = window->findChild<QPushButton *>(QStringLiteral("openDeveloperButton"));
    ASSERT_TRUE(systemButton && designerButton);
    EXPECT_FALSE(systemButton->isEnabled());
    EXPECT_EQ(systemButton->toolTip(), kep);
    EXPECT_FALSE(designerButton->isEnabled());
    EXPECT_EQ(designerButton->toolTip(), moduleAbsentText(QStringLiteral("Designer")));
    EXPECT_EQ(designerButton->text(), QStringLiteral("System Designer"));

    // Without the modules no file opens in one: each ends in the one box.
    prompter.answer(QStringLiteral("OK"));
    // The same suffix opens the system window when the modules are present; here it is reported
    // like an unknown type, with the suffix in capitals.
    window->processFileOpenRequest(QStringLiteral("/x/a.cvp"));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("CVP-files cannot be opened by this application."));
    EXPECT_FALSE(window->modules()->systemWindow());
}

TEST_F(JovManagerWindowTest, PresentModulesEnableTheirCommands)
{
    auto window = makeWindow(true);
    for (const char *text : {"Install Speaker Definition...", "Manage Speaker Definitions...", "Open KEP"}) {
        SCOPED_TRACE(text);
        QAction *action = findAction(window.get(), QLatin1String(text));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
    }
    // The trigger has to pass through createDsdManager before it reaches the import, so the
    // manager exists when the next line reads its counter.
    findAction(window.get(), QStringLiteral("Install Speaker Definition..."))->trigger();
    EXPECT_EQ(system.dsd->imports, 1);
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("jovSystemButton"))->isEnabled());
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("openDeveloperButton"))->isEnabled());
}

TEST_F(JovManagerWindowTest, FilesOpenBySuffixDirectlyByMessageAndByDrop)
{
    // Each row names exactly one outcome and leaves the other three null. Suffixes count without
    // regard to case, and a file without one gives a message that starts with "-files".
    const struct {
        const char *path;
        const char *system;   // what the system window was asked to open, if anything
        const char *dsd;      // the speaker definition installed, if any
        const char *designer; // the designer project opened, if any
        const char *unknown;  // the text of the "Unknown Filetype" box, if any
    } cases[] = {
        {"/p/a.cvp", "/p/a.cvp", nullptr, nullptr, nullptr},
        {"/p/B.CVP", "/p/B.CVP", nullptr, nullptr, nullptr},
        {"/p/c.cvsd", nullptr, "/p/c.cvsd", nullptr, nullptr},
        {"/p/d.CvSd", nullptr, "/p/d.CvSd", nullptr, nullptr},
        {"/p/e.jovp", nullptr, nullptr, "/p/e.jovp", nullptr},
        {"/p/f.xyz", nullptr, nullptr, nullptr, "XYZ-files cannot be opened by this application."},
        {"/p/g", nullptr, nullptr, nullptr, "-files cannot be opened by this application."},
    };
    // Four ways to hand over the same path, each expected to act alike: a direct call, a message,
    // a message with bytes after a zero byte, and a drop. They are std::function because the last
    // one captures the fixture.
    const std::function<void(DroppableWindow &, const QString &)> roads[] = {
        [](DroppableWindow &w, const QString &path) { w.processFileOpenRequest(path); },
        [](DroppableWindow &w, const QString &path) { w.processApplicationMessage("open:" + path.toUtf8()); },
        [](DroppableWindow &w, const QString &path) {
            // The path ends at the zero byte, so "ignored" must not become part of it. The byte is
            // built by length, as a zero inside a plain literal would end the string there.
            w.processApplicationMessage("open:" + path.toUtf8() + QByteArray(1, '\0') + "ignored");
        },
        [this](DroppableWindow &w, const QString &path) { drop(w, path); },
    };
    int road = 0;
    for (const auto &open : roads) {
        SCOPED_TRACE(road++);
        // Each way gets a new window, while the fakes carry over; that is why their lists are
        // cleared before each path.
        auto window = makeWindow(true);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.path);
            designer.opened.clear();
            if (system.dsd) // made on its first use
                system.dsd->installed.clear();
            if (system.window)
                system.window->opened.clear();
            if (c.unknown)
                prompter.answer(QStringLiteral("OK"));
            prompter.shown.clear();
            open(*window, QLatin1String(c.path));
            // Whole lists are compared, so a path opened twice or sent to the wrong module fails
            // as well; a window not yet built counts as an empty list.
            EXPECT_EQ(system.window ? system.window->opened : QStringList(),
                      c.system ? QStringList{QLatin1String(c.system)} : QStringList());
            EXPECT_EQ(system.dsd ? system.dsd->installed : QStringList(),
                      c.dsd ? QStringList{QLatin1String(c.dsd)} : QStringList());
            EXPECT_EQ(designer.opened, c.designer ? QStringList{QLatin1String(c.designer)} : QStringList());
            ASSERT_EQ(prompter.shown.size(), c.unknown ? 1 : 0);
            if (c.unknown) {
                EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
                EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Unknown Filetype"));
                EXPECT_EQ(prompter.shown[0].text, QLatin1String(c.unknown));
            }
        }
        // The start window takes its designer and system windows with it.
        window.reset();
        // The pointers now refer to deleted windows. Without the reset, the next round would clear
        // the list of a system window that no longer exists.
        system.window = nullptr;
        designer.window = nullptr;
    }
}

TEST_F(JovManagerWindowTest, OpenWithNothingAfterItAndOtherMessages)
{
    auto window = makeWindow(true);
    prompter.answer(QStringLiteral("OK"));
    // An empty path has no suffix, so it ends in the same box as "/p/g".
    window->processApplicationMessage("open:");
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("-files cannot be opened by this application."));

    // Neither "raise" with more bytes nor a message not understood shows a box.
    window->processApplicationMessage("raise and more");
    // The test never calls show(), so the window can be visible only because the message was taken
    // as "raise" in spite of the extra bytes.
    EXPECT_TRUE(window->isVisible());
    window->processApplicationMessage("hello");
    EXPECT_EQ(prompter.shown.size(), 1);
}

TEST_F(JovManagerWindowTest, DragsAreAcceptedOnlyForOneLocalSupportedFile)
{
    auto window = makeWindow(true);
    // Two files are refused even though each would be accepted alone, and a web address is refused
    // in spite of its supported suffix.
    const struct {
        QList<QUrl> urls;
        bool accepted;
    } cases[] = {
        {{QUrl::fromLocalFile("/p/a.cvp")}, true},
        {{QUrl::fromLocalFile("/p/a.CVSD")}, true},
        {{QUrl::fromLocalFile("/p/a.jovp")}, true},
        {{QUrl::fromLocalFile("/p/a.xyz")}, false},
        {{QUrl::fromLocalFile("/p/a.cvp"), QUrl::fromLocalFile("/p/b.cvp")}, false},
        {{QUrl("http://127.0.0.1/a.cvp")}, false},
        {{}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.urls.isEmpty() ? std::string("no url") : c.urls.first().toString().toStdString());
        QMimeData data;
        data.setUrls(c.urls);
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starting from not accepted, a true result can come only from handling the event.
        event.setAccepted(false);
        QCoreApplication::sendEvent(window.get(), &event);
        EXPECT_EQ(event.isAccepted(), c.accepted);
    }
}

TEST_F(JovManagerWindowTest, ClosingAsksOnlyWhileAnotherWindowIsOpen)
{
    auto window = makeWindow(true);
    window->show();
    {
        // Sending the event by hand runs the window's close handler and leaves its decision in the
        // accepted flag, where the test can read it.
        QCloseEvent event;
        QCoreApplication::sendEvent(window.get(), &event);
        EXPECT_TRUE(event.isAccepted());
        EXPECT_TRUE(prompter.shown.isEmpty());
    }
    // Called twice to show that the second call reuses the designer window, so the counter stays
    // at one.
    window->modules()->openDeveloper();
    window->modules()->openDeveloper();
    EXPECT_EQ(designer.created, 1);
    ASSERT_TRUE(designer.window && designer.window->isVisible());

    prompter.answer(QStringLiteral("Cancel"));
    {
        QCloseEvent event;
        QCoreApplication::sendEvent(window.get(), &event);
        EXPECT_FALSE(event.isAccepted());
    }
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Question);
    // The title is put together from the application's own names, so the test holds whatever names
    // the test program sets.
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Close %1 %2?").arg(QCoreApplication::organizationName(),
                                                                         QGuiApplication::applicationDisplayName()));
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList{"Close Software", "Cancel"}));
    EXPECT_EQ(prompter.shown[0].accented, QStringList{"Close Software"});

    // A cancelled close changes nothing: the designer is still visible, so the next attempt asks
    // again.
    prompter.answer(QStringLiteral("Close Software"));
    {
        QCloseEvent event;
        QCoreApplication::sendEvent(window.get(), &event);
        EXPECT_TRUE(event.isAccepted());
    }

    // A designer window merely hidden asks nothing.
    designer.window->hide();
    // The two questions answered above are still recorded and would hide whether a third one came.
    prompter.shown.clear();
    QCloseEvent event;
    QCoreApplication::sendEvent(window.get(), &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_TRUE(prompter.shown.isEmpty());
    window.reset();
}

TEST_F(JovManagerWindowTest, SystemWindowIsBuiltOnceAndOpensTheProjectAsUntitled)
{
    auto window = makeWindow(true);
    window->modules()->openJovSystemWithTmpFile(QStringLiteral("/p/tmp.cvp"));
    // With the window already there, this call neither builds another nor opens a project: the
    // list below still has its single entry.
    window->modules()->openJovSystem();
    EXPECT_EQ(system.created, 1);
    ASSERT_TRUE(system.window);
    EXPECT_EQ(system.window->opened, QStringList{"/p/tmp.cvp untitled"});
    EXPECT_TRUE(system.window->isVisible());
}

TEST_F(JovManagerWindowTest, SummariesAndStatusLine)
{
    auto window = makeWindow(false);
    auto *summary = window->findChild<QTextBrowser *>(QStringLiteral("developerSummary"));
    ASSERT_NE(summary, nullptr);
    // A new working project already has a device type: its name, then the presets and the type.
    const QString noProject = QStringLiteral("No %1 Designer project is opened so far.").arg(QCoreApplication::applicationName());
    // Matches a line such as "3 Preset(s), based on: X", either on its own or after a line with
    // the project's name.
    const QRegularExpression project(QStringLiteral("(^|\\n)\\d+ Preset\\(s\\), based on: .+$"));
    EXPECT_TRUE(summary->toPlainText() == noProject || project.match(summary->toPlainText()).hasMatch())
        << summary->toPlainText().toStdString();
    auto *scenario = window->findChild<QLabel *>(QStringLiteral("jovSystemDescLabel"));
    ASSERT_NE(scenario, nullptr);
    EXPECT_FALSE(scenario->text().isEmpty());

    QLabel *status = nullptr;
    // The label is recognised by its text, and the pointer is kept because the window changes that
    // text in place as devices come and go.
    for (QLabel *label : window->statusBar()->findChildren<QLabel *>())
        if (label->text().contains(QLatin1String("device")))
            status = label;
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("0 device(s) (0 online)"));

    Qel::MockDeviceFactory factory(repository());
    factory.setDeviceTypeId(Zan::DeviceTypeId(154));
    factory.setName(QStringLiteral("Stage left"));
    std::unique_ptr<Qel::JovMockDevice> device = factory.buildJovDevice(Zan::DeviceTypeId(154));
    device->setAnswerDelay(std::chrono::milliseconds(1));
    window->run().deviceManager()->injectDevice(device.get());
    // The mock device answers with a delay, so the count is awaited instead of read at once.
    EXPECT_TRUE(waitFor([&] { return status->text() == QStringLiteral("1 device(s) (1 online)"); }))
        << status->text().toStdString();

    // Hiding offline devices hides the row at once and leaves the count as it is.
    auto *table = window->findChild<QAbstractItemView *>(QStringLiteral("deviceTableView"));
    ASSERT_NE(table, nullptr);
    device->setOnline(false);
    EXPECT_TRUE(waitFor([&] { return status->text() == QStringLiteral("1 device(s) (0 online)"); }))
        << status->text().toStdString();
    EXPECT_EQ(table->model()->rowCount(), 1);
    QAction *offline = findAction(window.get(), QStringLiteral("Show Offline Devices"));
    ASSERT_NE(offline, nullptr);
    // Changes the row count without any waiting, unlike the status text, which follows the
    // device's own state.
    offline->setChecked(false);
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_EQ(status->text(), QStringLiteral("1 device(s) (0 online)"));
    offline->setChecked(true);
    EXPECT_EQ(table->model()->rowCount(), 1);
    // The device is declared after the window and would be destroyed first; the reset takes the
    // window down while the injected device still lives.
    window.reset();
}

// Without "--itf" the program hands discovery 127.0.0.1: every UDP socket the window's device manager
// opens lies on loopback, none on a host interface or the wildcard address.
TEST_F(JovManagerWindowTest, DiscoveryWithoutAnInterfaceStaysOnLoopback)
{
    const QHostAddress interface = Startup::interfaceAddress(QString(), &Zan::IpDataExchanger::isItfIpAvailable);
    // Fatal, because the socket check below says something about the window only if it was really
    // given the loopback address.
    ASSERT_EQ(interface, QHostAddress(QHostAddress::LocalHost));
    StartWindowOnRun window(repository(), {}, interface);

    const QStringList addresses = udpSocketAddresses(QCoreApplication::applicationPid());
    // Without this check an empty list would pass the loop below with nothing compared.
    EXPECT_FALSE(addresses.isEmpty());
    for (const QString &address : addresses)
        EXPECT_EQ(address, QStringLiteral("127.0.0.1"));
}

} // namespace

namespace {

// A start that did not finish leaves its marker: the next window asks first, and a finished construction
// removes both markers.
TEST_F(JovManagerWindowTest, AMarkerLeftBehindAsksBeforeTheProjectOpens)
{
    // The marker has to exist before the window is constructed, since the question comes up during
    // construction; its answer is queued beforehand for the same reason.
    Rescue::createStartupMarker(Rescue::DesignerMarker);
    prompter.answer(QStringLiteral("Retry Starting without Reset"));
    auto window = makeWindow(false);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown[0].title.endsWith(QLatin1String("Startup Problem"))) << prompter.shown[0].title.toStdString();
    EXPECT_FALSE(Rescue::hasStartupMarker(Rescue::DesignerMarker));
    EXPECT_FALSE(Rescue::hasStartupMarker(Rescue::ScenarioMarker));
}

// A click on a device row acts by the row's sync state: a retry resynchronises what is out of sync, a
// take-over asks first and takes over only on "Take Over"; any other state does nothing.
TEST_F(JovManagerWindowTest, DeviceRowClickRetriesOrAsksBeforeTakingOver)
{
    auto window = makeWindow(false);
    FakeSyncManager syncer;
    // A model with a single row stands in for the device table; the click handler gets its index
    // and reads the roles set on it.
    QStandardItemModel rows(1, 1);
    // A new QStandardItemModel has cells but no items, so item() returns null and one is created;
    // setItem makes the model its owner.
    QStandardItem *item = rows.item(0, 0) ? rows.item(0, 0) : new QStandardItem;
    rows.setItem(0, 0, item);
    // A QVariant keeps the exact pointer type, so the fake is cast to the base class under which
    // the handler looks it up.
    item->setData(QVariant::fromValue(static_cast<Qel::AbstractSyncManager *>(&syncer)), DeviceOverviewModel::SyncManagerRole);
    // Stays pending until finish() is called, which lets the test tell the start of a take-over
    // from its completion.
    ManualRequest takeOver;
    syncer.takeOverRequest = &takeOver;
    syncer.registerInterest({Qel::AbstractSyncManager::Connection, Qel::AbstractSyncManager::PresetList});
    syncer.setLinkState(Qel::AbstractSyncManager::Connection, Qel::AbstractSyncManager::LinkState::InSync);
    // The interest started a resync of its own: the preset list is out of sync again.
    syncer.setLinkState(Qel::AbstractSyncManager::PresetList, Qel::AbstractSyncManager::LinkState::OutOfSync);

    // A row without any state behaves like one marked No. Only MayTakeOver brings up a question,
    // and only the answer "Take Over" raises the count to 1.
    const struct {
        QVariant state;
        const char *answer; // of the take-over question, null when none may come
        int takeOvers;
        bool resyncs;
    } cases[] = {
        {QVariant::fromValue(DeviceOverviewModel::No), nullptr, 0, false},
        {QVariant(), nullptr, 0, false},
        {QVariant::fromValue(DeviceOverviewModel::MayRetry), nullptr, 0, true},
        {QVariant::fromValue(DeviceOverviewModel::MayTakeOver), "Cancel", 0, false},
        {QVariant::fromValue(DeviceOverviewModel::MayTakeOver), "Take Over", 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.toString().toStdString() + (c.answer ? c.answer : ""));
        // All cases share one fake and one row, so the records are cleared for each; otherwise the
        // resync of the third case would show up in the fourth.
        syncer.resynced.clear();
        syncer.takeOvers = 0;
        prompter.shown.clear();
        item->setData(c.state, DeviceOverviewModel::SyncAvailableRole);
        if (c.answer)
            prompter.answer(QLatin1String(c.answer));
        window->deviceActions()->onDeviceTableClicked(rows.index(0, 0));
        EXPECT_EQ(prompter.shown.size(), c.answer ? 1 : 0);
        EXPECT_EQ(syncer.takeOvers, c.takeOvers);
        // A retry resynchronises only what is out of sync.
        EXPECT_EQ(syncer.resynced, c.resyncs ? QVector<Qel::AbstractSyncManager::LinkCategory>{Qel::AbstractSyncManager::PresetList}
                                             : QVector<Qel::AbstractSyncManager::LinkCategory>{});
    }
    // The taken-over device is resynchronised in full once the take-over has finished.
    syncer.resynced.clear();
    // Completes the request left pending by the last case. Connection is in sync and still appears
    // in the list, whereas the retry above touched only PresetList.
    takeOver.finish();
    EXPECT_EQ(syncer.resynced, (QVector<Qel::AbstractSyncManager::LinkCategory>{Qel::AbstractSyncManager::Connection,
                                                                              Qel::AbstractSyncManager::PresetList}));
}

// The checker's news opens the notice with the newer releases.
TEST_F(JovManagerWindowTest, AnAvailableUpdateOpensTheNotice)
{
    auto window = makeWindow(false);
    // Checker and notice are found by type among the window's children, so the test can emit the
    // signal itself without asking a server.
    auto *checker = window->findChild<SystemUpdateChecker *>();
    auto *notice = window->findChild<SoftwareUpdateNotificationDialog *>();
    ASSERT_TRUE(checker && notice);
    EXPECT_FALSE(notice->isVisible());
    SystemUpdateChecker::Version next;
    next.name = QStringLiteral("9.9.9");
    next.description = QStringList{QStringLiteral("Faster discovery")};
    ModalDriver<SoftwareUpdateNotificationDialog> driver;
    QString shown;
    // The text is read inside the callback, while the dialog is open; reject() then ends it, so
    // that the emit below can return.
    driver.onDialog([&](SoftwareUpdateNotificationDialog *dialog) {
        shown = dialog->findChild<QTextBrowser *>()->toPlainText();
        dialog->reject();
        return true;
    });
    emit checker->updateAvailable({next}, false, QString());
    // Exactly one dialog must have come up; with none, the text would stay empty.
    EXPECT_EQ(driver.seen, 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("Faster discovery"))) << shown.toStdString();
}

// The about text comes from the built-in resource with every placeholder filled, its links kept.
TEST_F(JovManagerWindowTest, AboutBoxFillsTheBuiltInText)
{
    auto window = makeWindow(false);
    // Set before the box opens, so that the version has a known value to look for in the text.
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.4"));
    ModalDriver<QDialog> driver;
    QString title;
    QString text;
    QString html;
    driver.onDialog([&](QDialog *box) {
        title = box->windowTitle();
        // The driver takes any QDialog, so the browser is looked up by name; if it is missing, the
        // strings stay empty and the checks below fail.
        if (auto *browser = box->findChild<QTextBrowser *>(QStringLiteral("aboutText"))) {
            text = browser->toPlainText();
            html = browser->toHtml();
        }
        box->accept();
        return true;
    });
    window->menus()->showAbout();
    const QString name = QStringLiteral("%1 %2").arg(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    EXPECT_EQ(title, QStringLiteral("About ") + name);
    EXPECT_TRUE(text.startsWith(name + QLatin1Char('\n'))) << text.toStdString();
    for (const QString &piece : {QStringLiteral("Version: 3.1.4"), QStringLiteral("DDD Version: 8"),
                                 QStringLiteral("Qt %1").arg(QLatin1String(qVersion())), QStringLiteral("Armadillo")})
        EXPECT_TRUE(text.contains(piece)) << piece.toStdString() << " in " << text.toStdString();
    // Checked in the HTML because the plain text keeps a link's label but not its target.
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://www.qt.io/\""))) << html.toStdString();
    // Finds any percent sign followed by a digit, such as "%1", that no argument has replaced.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("%\\d")))) << "a placeholder was left";
}

} // namespace
