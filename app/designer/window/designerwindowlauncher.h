#pragma once

#include "app/common/designerlauncher.h"
#include "app/designer/window/designerpages.h"

// Start-up hands this to the start window: it opens JovDeveloperWindow with the pages the factory makes.
class DesignerWindowLauncher : public DesignerLauncher
{
public:
    explicit DesignerWindowLauncher(DesignerPagesFactory pages);

    QMainWindow *createWindow(Qel::DCRUniversal *repository, Qel::DbManager *projectDatabase,
                              PresetManager *presetManager, QWidget *startWindow) override;
    bool isFileTypeSupported(const QString &path) const override;
    void processFileOpenRequest(QMainWindow *window, const QString &path) override;

private:
    DesignerPagesFactory m_pages;
};
