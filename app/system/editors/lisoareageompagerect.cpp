#include "app/system/editors/lisoareageompagerect.h"

#include "app/system/editors/areageompage_p.h"
#include "app/system/kit/widgetmodelconnector.h"

#include "qel/listeners/listenerobject.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

LisoAreaGeomPageRect::LisoAreaGeomPageRect(QWidget *parent)
    : QWidget(parent), m_connector(new WidgetModelConnector(this))
{
    using namespace AreaGeom;
    const QString length = tr("length as seen from above");
    const QString total = tr("total length, including ascent");
    QGridLayout *grid = makeGrid(this);
    grid->addWidget(makeHeading(dimensionsHeading(), this), 0, 0, 1, 3);
    addBox(grid, 1, 0, {"lengthBox", "rect.pos_x", tr("l<sub>prj</sub> = "), length, length, 0.01, 500, true}, m_connector, this);
    addBox(grid, 1, 1, {"widthBox", "rect.pos_y", tr("w = "), tr("width"), tr("width"), 0.01, 500, true}, m_connector, this);
    addBox(grid, 1, 2, {"heightBox", "rect.pos_z", heightLabel(), heightToolTip(), heightToolTip(), 0, 100, true}, m_connector, this);
    addBox(grid, 2, 0, {"totalLengthBox", "calc.l_total", totalLengthLabel(), total, total, 0.01, 500, false}, m_connector, this);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 3, 0, 1, 3);
    grid->addWidget(makeHeading(tr("<h3>Front Left</h3>"), this), 4, 0, 1, 3);
    addBox(grid, 5, 0, {"frontBox", "calc.fl_x", tr("x = "), QString(), QString(), -1000, 1000, false}, m_connector, this);
    addBox(grid, 5, 1, {"leftBox", "calc.fl_y", tr("y = "), QString(), QString(), -1000, 1000, false}, m_connector, this);
    grid->addWidget(makeHeading(tr("<h3>Back Right</h3>"), this), 6, 0, 1, 3);
    addBox(grid, 7, 0, {"rightBox", "calc.br_x", tr("x = "), QString(), QString(), -100, 100, false}, m_connector, this);
    addBox(grid, 7, 1, {"backBox", "calc.br_y", tr("y = "), QString(), QString(), -100, 100, false}, m_connector, this);
}

LisoAreaGeomPageRect::~LisoAreaGeomPageRect() = default;

void LisoAreaGeomPageRect::setObject(Qel::ListenerObject *obj)
{
    m_connector->setObject(obj);
    if (obj)
        m_connector->updateUi();
}
