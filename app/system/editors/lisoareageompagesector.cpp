/*
 * Lays out the boxes for a sector-shaped audience area: radius, central angle, rise and total
 * length. They are built with the same size-field table and connector, and setObject points that
 * connector at an area and then refills the boxes.
 */
#include "app/system/editors/lisoareageompagesector.h"

#include "app/system/editors/areageompage_p.h"
#include "app/system/kit/widgetmodelconnector.h"

#include "qel/listeners/listenerareasector.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerobject.h"

#include <QGridLayout>
#include <QLabel>

LisoAreaGeomPageSector::LisoAreaGeomPageSector(QWidget *parent)
    : QWidget(parent), m_connector(new WidgetModelConnector(this))
{
    using namespace AreaGeom;
    const Qel::FieldTable fields = Qel::ListenerAreaSector::sizeFields();
    QGridLayout *grid = makeGrid(this);
    grid->addWidget(makeHeading(tr("<h3>Sector Shape</h3>"), this), 0, 0, 1, 3);
    addBox(grid, 1, 0,
           {"radiusBox", Qel::SectorField::Radius, tr("r<sub>prj</sub> = "), tr("length as seen from above"),
            tr("radius as seen from above"), true},
           fields, m_connector, this);
    // The angle is the one box here that passes a second flag after the usual one.
    addBox(grid, 1, 1, {"thetaBox", Qel::SectorField::Theta, tr("θ = "), tr("width"), tr("central angle"), true, true},
           fields, m_connector, this);
    addBox(grid, 1, 2, {"heightBox", Qel::SectorField::Rise, heightLabel(), heightToolTip(), heightToolTip(), true},
           fields, m_connector, this);
    addBox(grid, 2, 0,
           {"totalLengthBox", Qel::CalcField::LTotal, totalLengthLabel(), tr("total length from centre to arc"),
            tr("total length, including ascent"), false},
           fields, m_connector, this);
    addSpacerRow(grid, 3);
}

LisoAreaGeomPageSector::~LisoAreaGeomPageSector() = default;

void LisoAreaGeomPageSector::setObject(Qel::ListenerObject *obj)
{
    // Binding comes first so that the refill works on the new area; after a null the boxes are
    // left alone.
    m_connector->setObject(obj);
    if (obj)
        m_connector->updateUi();
}
