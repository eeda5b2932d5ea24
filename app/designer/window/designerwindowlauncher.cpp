/*
 * Lets a caller open and feed the designer while knowing it only as a QMainWindow.
 */
#include "app/designer/window/designerwindowlauncher.h"

#include "app/designer/window/jovdeveloperwindow.h"

DesignerWindowLauncher::DesignerWindowLauncher(DesignerPagesFactory pages) : m_pages(std::move(pages))
{
    Q_ASSERT(m_pages);
}

QMainWindow *DesignerWindowLauncher::createWindow(Qel::DCRUniversal *repository, Qel::DbManager *projectDatabase,
                                                  PresetManager *presetManager, QWidget *startWindow)
{
    // No parent is passed, so no QObject parent deletes the window; it is returned with its pages
    // still to be filled.
    return new JovDeveloperWindow(repository, projectDatabase, presetManager, startWindow, m_pages, nullptr,
                                  JovDeveloperWindow::PagesFilled::AfterFirstPaint);
}

bool DesignerWindowLauncher::isFileTypeSupported(const QString &path) const
{
    return JovDeveloperWindow::isFileTypeSupported(path);
}

void DesignerWindowLauncher::processFileOpenRequest(QMainWindow *window, const QString &path)
{
    auto *designer = qobject_cast<JovDeveloperWindow *>(window);
    Q_ASSERT(designer);
    // A window of another class casts to null: without assertions the request is dropped.
    if (designer)
        designer->processFileOpenRequest(path);
}
