/*
 * Lays out the boxes for a trapezoidal audience area, which has separate front and back widths,
 * and ties them to the area's size fields through one connector. Showing another area means
 * handing it to that connector and refilling the boxes.
 */
#include "app/system/editors/lisoareageompagetrapez.h"

#include "app/system/editors/areageompage_p.h"
#include "app/system/kit/widgetmodelconnector.h"

#include "qel/listeners/listenerareatrapezoid.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerobject.h"

#include <QGridLayout>
#include <QLabel>

LisoAreaGeomPageTrapez::LisoAreaGeomPageTrapez(QWidget *parent)
    : QWidget(parent), m_connector(new WidgetModelConnector(this))
{
    using namespace AreaGeom;
    const Qel::FieldTable fields = Qel::ListenerAreaTrapezoid::sizeFields();
    const QString length = tr("length as seen from above");
    const QString total = tr("total length, including ascent");
    QGridLayout *grid = makeGrid(this);
    grid->addWidget(makeHeading(dimensionsHeading(), this), 0, 0, 1, 3);
    addBox(grid, 1, 0, {"lengthBox", Qel::TrapeziumField::Length, tr("l<sub>prj</sub> = "), length, length, true}, fields, m_connector, this);
    // w1 stands for the front width and w2 for the back width, so label and key have to be changed
    // together.
    addBox(grid, 1, 1, {"w1Box", Qel::TrapeziumField::FrontWidth, tr("w<sub>1</sub> = "), tr("width"), tr("width"), true}, fields, m_connector, this);
    addBox(grid, 1, 2, {"w2Box", Qel::TrapeziumField::BackWidth, tr("w<sub>2</sub> = "), tr("width"), tr("width"), true}, fields, m_connector, this);
    // The total length has a CalcField key and false as its flag, unlike the four boxes with a
    // TrapeziumField key.
    addBox(grid, 2, 0, {"totalLengthBox", Qel::CalcField::LTotal, totalLengthLabel(), total, total, false}, fields, m_connector, this);
    addBox(grid, 2, 1, {"heightBox", Qel::TrapeziumField::Rise, heightLabel(), heightToolTip(), heightToolTip(), true}, fields, m_connector, this);
    addSpacerRow(grid, 3);
}

LisoAreaGeomPageTrapez::~LisoAreaGeomPageTrapez() = default;

void LisoAreaGeomPageTrapez::setObject(Qel::ListenerObject *obj)
{
    // The refill has to follow the binding, and is left out when there is no area to read.
    m_connector->setObject(obj);
    if (obj)
        m_connector->updateUi();
}
