// The blocking overlay over a page whose FIRs come from another algorithm version.

#include "app/designer/document/configurationglassoverlay.h"
#include "gallery/app/gallery.h"
#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>

CORVANA_GALLERY_PAGES("designer/document")
{
    QWidget page;
    auto *form = new QFormLayout(&page);
    form->addRow(QStringLiteral("Measurement mic distance"), new QDoubleSpinBox);
    form->addRow(QStringLiteral("Product Line ID"), new QLineEdit(QStringLiteral("zelvo.line")));
    form->addRow(QStringLiteral("Component name"), new QLineEdit(QStringLiteral("Top")));
    page.resize(ZanGui::Scaler().size(QSize(600, 360)));
    auto *overlay = new ConfigurationGlassOverlay(&page);
    page.show();
    overlay->setFixedSize(page.size()); // as the window keeps it on every resize
    overlay->block(Jov::OlderAlgorithm);
    QApplication::processEvents();
    gallery.save(&page, QStringLiteral("configuration-overlay-older"), QSize(600, 360));
}
