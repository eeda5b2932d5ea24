// The main of every test executable: a Qt application object on the offscreen platform and
// QStandardPaths in test mode and settings of its own, so no test touches the user's real folders or needs a display.
#include "zan/fft/pffftkernels.h"

#include <QApplication>
#include <QDir>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <iterator>
#include <utility>

// Qt's offscreen platform plugin never frees its screens. Kept reachable from here, they are no leak to
// LeakSanitizer, which then has nothing to match against suppressions: matching symbolises every frame of a
// leak's stack, and that cost a few tenths of a second at the exit of every test process. A plain array,
// because LeakSanitizer looks after static destructors have run; volatile, so the stores stay.
namespace {
const void *volatile offscreenScreens[16];
}

// For a Qt that leaks more than the screens on its way out.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QGuiApplicationPrivate::createPlatformIntegration\n";
}

extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}

namespace {

// The desktop the program is tried on: 1920x1200, all of it free for windows (no panel).
constexpr QRect DesktopGeometry(0, 0, 1920, 1200);

// Qt 5.15's offscreen screen is 800x600 and takes no other size, which leaves a window at 192 DPI no room
// (a plot gets no canvas). The window system's own report of a screen's new size gives the test screen the
// desktop's; the call is Qt's platform interface (exported, without a public header), looked up by name so
// that a Qt without it fails every window test at once rather than measuring on the small screen.
void giveScreensTheDesktopsSize()
{
    using GeometryChange = void (*)(QScreen *, const QRect &, const QRect &);
    const auto change = reinterpret_cast<GeometryChange>(
        dlsym(RTLD_DEFAULT, "_ZN22QWindowSystemInterface26handleScreenGeometryChangeEP7QScreenRK5QRectS4_"));
    if (!change)
        qFatal("no screen geometry change in this Qt: the test screen keeps its 800x600");
    for (QScreen *screen : QGuiApplication::screens())
        change(screen, DesktopGeometry, DesktopGeometry);
    QCoreApplication::processEvents();
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->availableGeometry() != DesktopGeometry)
            qFatal("the test screen did not take the desktop's size");
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeDir; // Qt wants a private runtime folder; CI has none
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    // Test mode puts data under the home folder, shared by every test process: one suite writing the
    // standard working project while another makes it read a half-written file. Each process gets its own.
    QTemporaryDir homeDir;
    if (homeDir.isValid())
        qputenv("HOME", QFile::encodeName(homeDir.path()));
    QStandardPaths::setTestModeEnabled(true);
    // Test mode puts every test process's settings in one shared file; suites run in parallel, so a
    // setting one of them changes for a while (a password, a developer switch) would reach the others.
    QTemporaryDir settingsDir;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settingsDir.path());

    // The offscreen screen's logical resolution is about 100 DPI of its own; a desktop's is 96, which the
    // program's scale starts from. A registration that runs a suite at another (QT_FONT_DPI=192) keeps it.
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    giveScreensTheDesktopsSize();
    // A one-processor machine gets a pool of one thread: suites run again with small pools (set by the
    // test registration) to show that no pool task waits for work queued behind it.
    bool poolSizeOk = false;
    const int poolThreads = qEnvironmentVariableIntValue("CORVANA_TEST_POOL_THREADS", &poolSizeOk);
    if (poolSizeOk && poolThreads > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
    // The transforms take the FFT engine timed fastest, which may differ from one run to the next: a run
    // with CORVANA_TEST_FFT_PATH ("scalar", "sse" or "avx2") holds every transform to one, so that a suite is
    // shown to hold on each.
    const QByteArray fftPath = qgetenv("CORVANA_TEST_FFT_PATH");
    if (!fftPath.isEmpty()) {
        const std::optional<Zan::FftPath> named = Zan::fftPathNamed(fftPath.toStdString());
        if (!named || !Zan::setFftPath(*named)) {
            std::fprintf(stderr, "CORVANA_TEST_FFT_PATH=%s: no such engine on this machine\n", fftPath.constData());
            return 2;
        }
    }
    size_t kept = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (kept + 2 > std::size(offscreenScreens))
            break;
        offscreenScreens[kept++] = screen;
        offscreenScreens[kept++] = screen->handle();
    }
    QApplication::setOrganizationName(QStringLiteral("Zelvo"));
    QApplication::setApplicationName(QStringLiteral("CorvanaTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
