#include "support/app/programfixture.h"

#include "app/common/abstractcontrollerwindow.h"
#include "app/common/systemmodule.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/designer/window/designerpagefilling.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startmodules.h"
#include "app/start/startdevicewindows.h"
#include "app/start/program.h"
#include "app/start/programrun.h"
#include "support/app/programlook.h"
#include "support/waitfor.h"
#include "zan/devices/mockdevice.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

namespace {

QSet<QWidget *> visibleTopLevels()
{
    QSet<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown.insert(widget);
    return shown;
}

// The top-level widget the action made visible; null when none.
QWidget *openedBy(const std::function<void()> &action)
{
    const QSet<QWidget *> before = visibleTopLevels();
    action();
    QCoreApplication::processEvents();
    for (QWidget *widget : visibleTopLevels())
        if (!before.contains(widget) && widget->isWindow() && !widget->inherits("QMenu"))
            return widget;
    return nullptr;
}

} // namespace

ProgramFixture::ProgramFixture() = default;
ProgramFixture::~ProgramFixture() = default;

void ProgramFixture::SetUp()
{
    AppTest::SetUp();
    m_previousStyleSheet = qApp->styleSheet();
    m_previousStyle = QApplication::style()->objectName();
    m_previousFont = QApplication::font();
    m_previousPalette = QApplication::palette();
    m_previousScale = ZanGui::Scaler::factor;

    startProgram();
}

void ProgramFixture::startAgain()
{
    destroyProgram();
    startProgram();
}

void ProgramFixture::startProgram()
{
    // The style object's icon caches live as long as the process; a run starts with none.
    ZanGui::GlobalStyleParams::instance()->clearIconCaches();
    // A run starts with the desktop's font in points, from which setUp computes the scale; a later start
    // would otherwise find the pixel font of the previous one and compute another.
    QApplication::setFont(desktopFont());
    m_program = Program::setUp(programOptions);
    startWindow().show();
    QAction *demo = menuAction(&startWindow(), {QStringLiteral("&Help"), QStringLiteral("Demo Devices")});
    ASSERT_TRUE(demo);
    demo->setChecked(true);
    ASSERT_TRUE(demoAmplifier());
    ASSERT_TRUE(waitFor([this] { return startWindow().deviceOverviewModel()->syncerForDevice(demoAmplifier()) != nullptr; }))
        << "the demo amplifier never reached the device table";
}

void ProgramFixture::TearDown()
{
    destroyProgram();
    qApp->setStyleSheet(m_previousStyleSheet);
    QApplication::setStyle(QStyleFactory::create(m_previousStyle));
    QApplication::setFont(m_previousFont);
    QApplication::setPalette(m_previousPalette);
    ZanGui::Scaler::factor = m_previousScale;
    AppTest::TearDown();
}

Program &ProgramFixture::program() const
{
    return *m_program;
}

JovManagerWindow &ProgramFixture::startWindow() const
{
    return *m_program->startWindow();
}

ProgramRun &ProgramFixture::run() const
{
    return *m_program->run();
}

Zan::Device *ProgramFixture::demoAmplifier() const
{
    for (const auto &device : run().demoDevices()->demoDevices())
        if (device->name() == QLatin1String("DEMO Amp"))
            return device.get();
    return nullptr;
}

QMainWindow *ProgramFixture::openDesigner()
{
    auto *button = startWindow().findChild<QPushButton *>(QStringLiteral("openDeveloperButton"));
    EXPECT_TRUE(button);
    if (button)
        button->click();
    // The window comes up at once and fills its pages once it has painted itself.
    if (auto *designer = qobject_cast<JovDeveloperWindow *>(startWindow().modules()->designerWindow())) {
        EXPECT_TRUE(waitFor([designer] { return designer->pageFilling()->arePagesFilled(); }, 60000)) << "the designer's pages stayed empty";
    }
    return startWindow().modules()->designerWindow();
}

SystemWindow *ProgramFixture::openSystemDesign()
{
    auto *button = startWindow().findChild<QPushButton *>(QStringLiteral("jovSystemButton"));
    EXPECT_TRUE(button);
    if (button)
        button->click();
    return startWindow().modules()->systemWindow();
}

QWidget *ProgramFixture::openVirtualDeviceManager()
{
    QAction *show = menuAction(&startWindow(), {QStringLiteral("&Help"), QStringLiteral("Show Virtual Device Manager")});
    return show ? openedBy([show] { show->trigger(); }) : nullptr;
}

AbstractControllerWindow *ProgramFixture::openControllerWindow(Zan::Device *device)
{
    DeviceOverviewModel *table = startWindow().deviceOverviewModel();
    QAction *toggle = table->rowForDevice(device) >= 0 ? table->actionForDevice(device, ManagerDeviceEntry::ToggleController)
                                                     : nullptr;
    if (!toggle)
        return nullptr;
    // Checked already (a window hidden by hand): the user unchecks and checks it again.
    toggle->setChecked(false);
    toggle->setChecked(true);
    QCoreApplication::processEvents();
    return startWindow().deviceWindows()->controllerWindowFor(device);
}

QAction *ProgramFixture::menuAction(QMainWindow *window, const QStringList &path)
{
    QList<QAction *> actions = window->menuBar()->actions();
    QAction *found = nullptr;
    for (const QString &text : path) {
        found = nullptr;
        for (QAction *action : actions)
            if (action->text() == text)
                found = action;
        if (!found)
            return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction *>();
    }
    return found;
}

QColor ProgramFixture::ownBackground(QWidget *window)
{
    window->ensurePolished();
    QImage image(QSize(8, 8), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    window->render(&image, QPoint(), QRegion(0, 0, 8, 8), QWidget::DrawWindowBackground);
    return image.pixelColor(4, 4);
}

void ProgramFixture::destroyProgram()
{
    const bool closedByTheUser = m_program && !startWindow().isVisible();
    m_program.reset();
    // What the windows posted for deletion goes now, while the test still watches.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (closedByTheUser)
        forgetQuit();
}

void ProgramFixture::forgetQuit()
{
    // Closing the start window quits the application. A run's quit ends its one exec(); the tests wait by
    // processing events, so no exec() runs and Qt keeps the request for the process: every later
    // QEventLoop::exec(), a modal dialog's included, would return at once, in the next run of this test
    // and in later tests. Only exec() forgets it, when it starts and when it ends.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}
