/*
 * Builds the forms of the area geometry pages from shared parts: translated captions, a
 * three-column grid, a heading and labelled spin boxes bound to a model. A page calls makeGrid
 * first and hands that grid to addBox, which fills one cell per call. The widgets and layouts
 * belong to the page, so callers delete nothing.
 */
#include "app/system/editors/areageompage_p.h"

#include "app/system/kit/fieldunits.h"
#include "app/system/kit/widgetmodelconnector.h"
#include "zangui/scaling/scaler.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace AreaGeom {

namespace {

// Free functions have no class context for translation, so the lookup names "AreaGeomPage" itself;
// changing that name loses the existing translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("AreaGeomPage", text);
}

} // namespace

QString dimensionsHeading()
{
    return tr("<html><head/><body><p><span style=\" font-size:large; font-weight:600;\">Dimensions</span></p>"
              "</body></html>");
}

QString heightLabel()
{
    return tr("Δz = ");
}

QString heightToolTip()
{
    return tr("difference between highest and lowest point");
}

QString totalLengthLabel()
{
    return tr("l<sub>tot</sub> = ");
}

QGridLayout *makeGrid(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    return grid;
}

QLabel *makeHeading(const QString &text, QWidget *page)
{
    auto *heading = new QLabel(text, page);
    heading->setProperty("vid4_style", QStringLiteral("heading"));
    return heading;
}

QDoubleSpinBox *addBox(QGridLayout *grid, int row, int column, const BoxSpec &spec, Qel::FieldTable fields,
                       WidgetModelConnector *connector, QWidget *page)
{
    auto *box = new QDoubleSpinBox(page);
    box->setObjectName(QLatin1String(spec.objectName));
    box->setKeyboardTracking(spec.keyboardTracking);
    // Decimals are set before the range because QDoubleSpinBox rounds its limits to the current
    // decimals. With wrapping on, stepping up from the maximum lands on the minimum.
    if (spec.angle) {
        box->setDecimals(0);
        box->setSingleStep(1.0);
        box->setWrapping(true);
    } else {
        box->setDecimals(2);
        box->setSingleStep(0.1);
    }
    // A key missing from the table leaves the box with the spin box's own default range and no
    // suffix.
    if (const Qel::FieldSpec *field = fields.find(spec.key))
        applyFieldUnitAndRange(box, *field);
    box->setToolTip(spec.boxToolTip);
    box->setFixedWidth(ZanGui::Scaler(page).px(75));
    auto *label = new QLabel(spec.label, page);
    label->setToolTip(spec.labelToolTip);
    label->setBuddy(box);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(3);
    pair->addWidget(label);
    pair->addWidget(box);
    grid->addLayout(pair, row, column);
    connector->add(spec.key, box);
    return box;
}

void addSpacerRow(QGridLayout *grid, int row)
{
    grid->setRowStretch(row, 1);
}

} // namespace AreaGeom
