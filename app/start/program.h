#pragma once

// The program as one assembly: the application's look (fusion, palette with the link colour, the pixel
// font of the scale, the style sheet on the application, the icon provider), its fonts and translator,
// the designer, system-design and controller-window modules, the run's shared objects (programrun.h) and
// the start window. main, the window gallery and the program's tests build it through setUp, so what they
// show is what users get.

#include <QString>

#include <memory>

class JovManagerWindow;
class ProgramRun;

namespace Qel {
class DCRUniversal;
}

class Program
{
public:
    struct Options
    {
        // A live-styling folder ("qstyle"); empty for the built-in style.
        QString liveStylingFolder;
        int flashMbit = 16;
        // The command line's interface ("itf"): device communication binds to loopback unless it names
        // one. A faulty one is reported in a box, after the look is set up.
        QString interface;
        // The demo projects' folder; empty: the program's own (beside it, else in its install).
        QString demoFolder;
    };

    // What must precede the application object.
    static void prepareApplication();
    // The application's look alone, as setUp makes it: the style, the palette, the scale computed from the
    // screen's logical resolution and the application font, the pixel font of that scale, the style sheet.
    static void setUpLook(const QString &liveStylingFolder);
    // Needs the application object; the start window is made hidden. Throws Zan::Exception when the
    // built-in device descriptions cannot be read.
    static std::unique_ptr<Program> setUp(const Options &options);
    ~Program();

    JovManagerWindow *startWindow() const;
    Qel::DCRUniversal *repository() const;
    // The run's shared objects: databases, preset, device and controller managers, virtual devices.
    ProgramRun *run() const;

private:
    Program();
    struct Private;
    std::unique_ptr<Private> d;
};
