// The designer's device type selector, open on the project's type.

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/widgets/devicetypeselector.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "zangui/scaling/scaler.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>

CORVANA_GALLERY_PAGES("designer/widgets")
{
    QTemporaryDir folder;
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const auto db = Qel::DbManager::makeProjectDbManager(&repository, QDir(folder.path()).filePath(QStringLiteral("working.db")));
    // Works with the repository and the database through pointers, so both are declared before it
    // and outlive it.
    PresetManager manager(&repository, db.get(), 16);
    QWidget window;
    ProjectManagementUI ui(&manager, &window);
    auto *layout = new QVBoxLayout(&window);
    auto *selector = new DeviceTypeSelector;
    layout->addWidget(selector);
    layout->addStretch();
    // Initialised before the type is set, so the selector has to follow the change in the manager
    // to show type 176.
    selector->init(&manager, &ui);
    manager.deviceType()->setCurrentDeviceTypeId(Zan::DeviceTypeId(176));
    gallery.save(&window, QStringLiteral("device-type-selector"), QSize(260, 40));
    // The popup belongs to a visible selector, so the window is shown first. The round of events
    // then lets the popup take its final size, which is read below.
    window.show();
    selector->showPopup();
    QApplication::processEvents();
    // The window of the view is the popup's own top-level container, not the page's window, so the
    // picture holds the open list alone.
    QWidget *popup = selector->view()->window();
    // The popup reports screen pixels, but the picture size is given in design pixels. With a
    // factor of 1.5, a popup 390 pixels wide is saved as 260.
    gallery.save(popup, QStringLiteral("device-type-selector-open"),
                 QSize(qRound(popup->width() / ZanGui::Scaler::factor), qRound(popup->height() / ZanGui::Scaler::factor)));
    // The popup is closed while the selector and its window still exist.
    selector->hidePopup();
}
