/*
 * Lays out the boxes for a rectangular audience area: its dimensions above a dividing line, and
 * the x and y of the front left and back right corners below it. The boxes share one size-field
 * table and one connector, which setObject points at the area to show. No box is kept as a member,
 * because after construction the page reaches them only through the connector.
 */
#include "app/system/editors/lisoareageompagerect.h"

#include "app/system/editors/areageompage_p.h"
#include "app/system/kit/widgetmodelconnector.h"

#include "qel/listeners/listenerarearect.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerobject.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

LisoAreaGeomPageRect::LisoAreaGeomPageRect(QWidget *parent)
    : QWidget(parent), m_connector(new WidgetModelConnector(this))
{
    using namespace AreaGeom;
    const Qel::FieldTable fields = Qel::ListenerAreaRect::sizeFields();
    const QString length = tr("length as seen from above");
    const QString total = tr("total length, including ascent");
    QGridLayout *grid = makeGrid(this);
    grid->addWidget(makeHeading(dimensionsHeading(), this), 0, 0, 1, 3);
    addBox(grid, 1, 0, {"lengthBox", Qel::RectField::Length, tr("l<sub>prj</sub> = "), length, length, true}, fields, m_connector, this);
    addBox(grid, 1, 1, {"widthBox", Qel::RectField::Width, tr("w = "), tr("width"), tr("width"), true}, fields, m_connector, this);
    addBox(grid, 1, 2, {"heightBox", Qel::RectField::Rise, heightLabel(), heightToolTip(), heightToolTip(), true}, fields, m_connector, this);
    // Like the corner boxes further down, this one has a CalcField key and passes false as its
    // last flag; the boxes with a RectField key pass true.
    addBox(grid, 2, 0, {"totalLengthBox", Qel::CalcField::LTotal, totalLengthLabel(), total, total, false}, fields, m_connector, this);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 3, 0, 1, 3);
    grid->addWidget(makeHeading(tr("<h3>Front Left</h3>"), this), 4, 0, 1, 3);
    addBox(grid, 5, 0, {"frontBox", Qel::CalcField::FlX, tr("x = "), QString(), QString(), false}, fields, m_connector, this);
    addBox(grid, 5, 1, {"leftBox", Qel::CalcField::FlY, tr("y = "), QString(), QString(), false}, fields, m_connector, this);
    grid->addWidget(makeHeading(tr("<h3>Back Right</h3>"), this), 6, 0, 1, 3);
    addBox(grid, 7, 0, {"rightBox", Qel::CalcField::BrX, tr("x = "), QString(), QString(), false}, fields, m_connector, this);
    addBox(grid, 7, 1, {"backBox", Qel::CalcField::BrY, tr("y = "), QString(), QString(), false}, fields, m_connector, this);
}

LisoAreaGeomPageRect::~LisoAreaGeomPageRect() = default;

void LisoAreaGeomPageRect::setObject(Qel::ListenerObject *obj)
{
    // The area has to be in place before updateUi refills the boxes; with null there is nothing to
    // read, so the refill is skipped.
    m_connector->setObject(obj);
    if (obj)
        m_connector->updateUi();
}
