// The busy overlay over a window and the preset list.

#include "app/designer/widgets/globalideditor.h"
#include "app/designer/widgets/jovdevglassoverlay.h"
#include "app/designer/widgets/jovpresetlistview.h"
#include "app/designer/widgets/plusminuswidget.h"
#include "gallery/app/gallery.h"
#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>

CORVANA_GALLERY_PAGES("designer/widgets")
{
    QWidget window;
    auto *form = new QFormLayout(&window);
    form->addRow(QStringLiteral("Preset name"), new QLineEdit(QStringLiteral("Main L/R")));
    form->addRow(QStringLiteral("Outputs"), new QLineEdit(QStringLiteral("4")));
    form->addRow(new QPushButton(QStringLiteral("Recall")));
    // The window itself needs screen pixels, so the design size goes through the scaler, while
    // gallery.save() below gets the unscaled 600 by 360.
    window.resize(ZanGui::Scaler().size(QSize(600, 360)));
    // Created after the form's widgets: a later child lies above its earlier siblings, which an
    // overlay has to do. The window owns it as its parent.
    auto *overlay = new JovDevGlassOverlay(&window);
    window.show();
    overlay->setFixedSize(window.size()); // as the window keeps it on every resize
    // Blocking is paired with endBlocking() after the picture, so the overlay is back at rest
    // before the window is destroyed.
    overlay->beginBlockingForFirComputation(QStringLiteral("Main L/R"));
    QApplication::processEvents();
    gallery.save(&window, QStringLiteral("busy-overlay"), QSize(600, 360));
    overlay->endBlocking();

    // A view does not own its model, so the model is declared first and outlives the list.
    QStringListModel presets({QStringLiteral("Main L/R"), QStringLiteral("Front Fill"), QStringLiteral("Delay Tower")});
    JovPresetListView list;
    list.setModel(&presets);
    // Rows count from 0, so the middle entry is the current one, with an unselected neighbour on
    // either side.
    list.setCurrentRow(1);
    gallery.save(&list, QStringLiteral("preset-list"), QSize(220, 120));
}

#include "app/designer/widgets/chosehwversiondialog.h"

// Several blocks use this group name, here and in widgetpages.cpp. Each contributes its own
// pictures, so the picture names must differ between them.
CORVANA_GALLERY_PAGES("designer/widgets")
{
    ChoseHwVersionDialog dialog;
    gallery.save(&dialog, QStringLiteral("hardware-version"), QSize(302, 106));
}

CORVANA_GALLERY_PAGES("designer/widgets")
{
    QWidget window;
    auto *form = new QFormLayout(&window);
    // Created without a parent. Adding it to the form hands it to the window, which deletes it,
    // and the same goes for the plus-minus widget.
    auto *id = new GlobalIdEditor;
    id->setText(QStringLiteral("zelvo.line.top"));
    form->addRow(QStringLiteral("Product Line ID"), id);
    auto *plusMinus = new PlusMinusWidget;
    // Shows the state at the lower end of a range, where just the plus button can be pressed.
    plusMinus->setMinusEnabled(false);
    form->addRow(QStringLiteral("Outputs"), plusMinus);
    gallery.save(&window, QStringLiteral("global-id-and-plus-minus"), QSize(320, 80));
}
