#pragma once

// The whole program in process, built as main builds it (Program::setUp: the application's look, the
// modules, the start window), on the offscreen platform, in AppTest's fresh home and settings folder, with
// the scripted prompter, and with Help › Demo Devices switched on. Its windows are opened as the start
// window opens them and come back as the real top-level widgets. The application's look is put back after
// each test.

#include "app/start/program.h"
#include "support/app/apptest.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <memory>

class AbstractControllerWindow;
class JovManagerWindow;
class QAction;
class QMainWindow;
class QWidget;
class SystemWindow;

namespace Zan {
class Device;
}

class ProgramFixture : public AppTest
{
protected:
    ProgramFixture();
    ~ProgramFixture() override;

    // Builds the program and shows the start window; demo devices on, "DEMO Amp" in the device table.
    void SetUp() override;
    // Destroys the program (if a test did not), then AppTest's tear-down.
    void TearDown() override;

    Program &program() const;
    JovManagerWindow &startWindow() const;
    // The run's shared objects: databases, preset, device and controller managers, virtual devices.
    ProgramRun &run() const;
    // The demo amplifier "DEMO Amp", online and listed.
    Zan::Device *demoAmplifier() const;

    // Each opens its window as the start window's button, menu or row does and returns it shown.
    // "System Designer" button:
    QMainWindow *openDesigner();
    // The system-design button (KEP):
    SystemWindow *openSystemDesign();
    // Help › "Show Virtual Device Manager":
    QWidget *openVirtualDeviceManager();
    // The device row's controller action; null when the device has no row or no window opened.
    AbstractControllerWindow *openControllerWindow(Zan::Device *device);

    // The colour a window paints under its children, as the style gives it.
    static QColor ownBackground(QWidget *window);
    // The style's background of the dialogs and main windows (@bgAlmostBlack).
    static constexpr QRgb WindowBackground = 0xff1d1d1d;

    // A menu bar's action by its texts, from the menu title down ({"&Help", "Demo Devices"}); null when absent.
    static QAction *menuAction(QMainWindow *window, const QStringList &path);
    // The program goes as it goes at the end of a run, the windows it owns with it; the tests of the
    // quit call it themselves to see it go.
    void destroyProgram();
    // A later run: the program ends and starts again in the same home and settings folder.
    void startAgain();

    // What each start of the program is given (a test changes it, then calls startAgain()).
    Program::Options programOptions;

private:
    void startProgram();
    static void forgetQuit();

    std::unique_ptr<Program> m_program;
    QString m_previousStyleSheet;
    QString m_previousStyle;
    QFont m_previousFont;
    QPalette m_previousPalette;
    double m_previousScale = 1.0;
};
