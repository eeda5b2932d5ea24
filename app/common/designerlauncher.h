#pragma once

#include <QString>

class PresetManager;
class QMainWindow;
class QWidget;

namespace Qel {
class DbManager;
class DCRUniversal;
} // namespace Qel

// The preset designer as the start window sees it, so that the start window builds without it: the
// designer's own folder implements it and start-up hands it in. Without one the designer's commands stay
// visible and disabled (markModuleAbsent).
class DesignerLauncher
{
public:
    virtual ~DesignerLauncher() = default;

    // The designer window over the run's shared objects, without parent; the caller keeps it for the run.
    // It removes the start-up marker "dev" once its first curves are computed.
    virtual QMainWindow *createWindow(Qel::DCRUniversal *repository, Qel::DbManager *projectDatabase,
                                      PresetManager *presetManager, QWidget *startWindow) = 0;
    // A designer project file, by its suffix.
    virtual bool isFileTypeSupported(const QString &path) const = 0;
    // Opens the project file in a window createWindow made.
    virtual void processFileOpenRequest(QMainWindow *window, const QString &path) = 0;
};
