#pragma once

#include "../document/documentfixture.h"
#include "support/app/fakedesignerpages.h"

#include "app/designer/window/designerfilecommands.h"
#include "app/designer/window/jovdeveloperwindow.h"

#include <QWidget>

#include <memory>

// The designer window over the document of DocumentTest, with fake pages; the start window is a plain
// widget.
class WindowTest : public DocumentTest
{
protected:
    void TearDown() override
    {
        window.reset();
        startWindow.reset();
        DocumentTest::TearDown();
    }
    void openWindow()
    {
        window.reset();
        startWindow = std::make_unique<QWidget>();
        window = std::make_unique<JovDeveloperWindow>(repository(), db.get(), manager.get(), startWindow.get(),
                                                      fakePagesFactory(&pages));
    }

    std::unique_ptr<QWidget> startWindow;
    std::unique_ptr<JovDeveloperWindow> window;
    FakeDesignerPages *pages = nullptr;
};
