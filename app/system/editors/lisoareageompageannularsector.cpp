/*
 * Lays out the number boxes for a ring-shaped audience area and keeps its two radii from crossing.
 * Each box is built by addBox from the same size-field table and connector, so the connector is
 * the link between the boxes and the area. On top of that, a change in either radius box moves the
 * limit of the other one. Loading an area therefore has to open both limits first and narrow them
 * again afterwards.
 */
#include "app/system/editors/lisoareageompageannularsector.h"

#include "app/system/editors/areageompage_p.h"
#include "app/system/kit/widgetmodelconnector.h"

#include "qel/listeners/listenerareaannularsector.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerobject.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {

constexpr double RadiusGapM = 0.01;
// Inner limit used only while an area is being loaded; updateInnerRadiusLimit then replaces it
// with one taken from the outer radius.
constexpr double MaxRadiusM = 500.0;

} // namespace

LisoAreaGeomPageAnnularSector::LisoAreaGeomPageAnnularSector(QWidget *parent)
    : QWidget(parent), m_connector(new WidgetModelConnector(this))
{
    using namespace AreaGeom;
    const Qel::FieldTable fields = Qel::ListenerAreaAnnularSector::sizeFields();
    const QString length = tr("length as seen from above");
    QGridLayout *grid = makeGrid(this);
    grid->addWidget(makeHeading(tr("<h3>Sector Shape</h3>"), this), 0, 0, 1, 3);
    addBox(grid, 1, 1, {"thetaBox", Qel::AnnularSectorField::Theta, tr("θ = "), tr("width"), tr("central angle"), true, true},
           fields, m_connector, this);
    addBox(grid, 1, 2, {"heightBox", Qel::AnnularSectorField::Rise, heightLabel(), heightToolTip(), heightToolTip(), true},
           fields, m_connector, this);
    m_innerRadiusBox = addBox(grid, 2, 0,
                              {"innerRadiusBox", Qel::AnnularSectorField::InnerRadius, tr("r<sub>in</sub> = "), length,
                               tr("inner radius (as seen from above)"), true},
                              fields, m_connector, this);
    m_outerRadiusBox = addBox(grid, 2, 1,
                              {"outerRadiusBox", Qel::AnnularSectorField::OuterRadius, tr("r<sub>out</sub> = "), length,
                               tr("outer radius (as seen from above)"), true},
                              fields, m_connector, this);
    addBox(grid, 2, 2,
           {"totalLengthBox", Qel::CalcField::LTotal, totalLengthLabel(), tr("total length from centre to arc"),
            tr("total distance from inner to outer ring"), true},
           fields, m_connector, this);
    addSpacerRow(grid, 3);
    connect(m_innerRadiusBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &LisoAreaGeomPageAnnularSector::updateOuterRadiusLimit);
    connect(m_outerRadiusBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &LisoAreaGeomPageAnnularSector::updateInnerRadiusLimit);
}

LisoAreaGeomPageAnnularSector::~LisoAreaGeomPageAnnularSector() = default;

void LisoAreaGeomPageAnnularSector::setObject(Qel::ListenerObject *obj)
{
    m_connector->setObject(obj);
    if (!obj)
        return;
    // The previous area's limits would clamp the new radii while the boxes are refilled one by one.
    m_innerRadiusBox->setMaximum(MaxRadiusM);
    // With an old inner radius of 20, for instance, the minimum would still be 20.01 and a new
    // outer radius of 10 would be raised to it.
    m_outerRadiusBox->setMinimum(0.0);
    m_connector->updateUi();
    // Run outright because a box refilled with the value it already holds emits no valueChanged,
    // which would leave the limits wide open.
    updateOuterRadiusLimit();
    updateInnerRadiusLimit();
}

void LisoAreaGeomPageAnnularSector::updateOuterRadiusLimit()
{
    m_outerRadiusBox->setMinimum(m_innerRadiusBox->value() + RadiusGapM);
}

void LisoAreaGeomPageAnnularSector::updateInnerRadiusLimit()
{
    // An outer radius of 0 would give -0.01. The floor keeps the limit from turning negative,
    // since a spin box moves its minimum down to meet a lower maximum.
    m_innerRadiusBox->setMaximum(std::max(0.0, m_outerRadiusBox->value() - RadiusGapM));
}
