#include "app/system/editors/lisoareageompagesector.h"

#include "app/system/editors/areageompage_p.h"
#include "app/system/kit/widgetmodelconnector.h"

#include "qel/listeners/listenerobject.h"

#include <QGridLayout>
#include <QLabel>

LisoAreaGeomPageSector::LisoAreaGeomPageSector(QWidget *parent)
    : QWidget(parent), m_connector(new WidgetModelConnector(this))
{
    using namespace AreaGeom;
    QGridLayout *grid = makeGrid(this);
    grid->addWidget(makeHeading(tr("<h3>Sector Shape</h3>"), this), 0, 0, 1, 3);
    addBox(grid, 1, 0,
           {"radiusBox", "geom.pos_x", tr("r<sub>prj</sub> = "), tr("length as seen from above"),
            tr("radius as seen from above"), 0.01, 500, true},
           m_connector, this);
    addBox(grid, 1, 1, {"thetaBox", "geom.pos_y", tr("θ = "), tr("width"), tr("central angle"), 0, 360, true, true},
           m_connector, this);
    addBox(grid, 1, 2, {"heightBox", "geom.pos_z", heightLabel(), heightToolTip(), heightToolTip(), 0, 100, true},
           m_connector, this);
    addBox(grid, 2, 0,
           {"totalLengthBox", "calc.l_total", totalLengthLabel(), tr("total length from centre to arc"),
            tr("total length, including ascent"), 0.01, 500, false},
           m_connector, this);
    addSpacerRow(grid, 3);
}

LisoAreaGeomPageSector::~LisoAreaGeomPageSector() = default;

void LisoAreaGeomPageSector::setObject(Qel::ListenerObject *obj)
{
    m_connector->setObject(obj);
    if (obj)
        m_connector->updateUi();
}
