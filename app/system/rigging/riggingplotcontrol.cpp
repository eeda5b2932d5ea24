/*
 * Puts a single combo on the plot's canvas and passes each selection straight to the plot as a
 * perspective, keeping no state besides the combo itself.
 */
#include "app/system/rigging/riggingplotcontrol.h"

#include "app/system/rigging/riggingplot.h"

#include <QComboBox>
#include <QHBoxLayout>

RiggingPlotControl::RiggingPlotControl(RiggingPlot *plot)
    : ZanGui::PlotControl(plot->canvas())
    , m_perspectiveBox(new QComboBox(this))
{
    setObjectName(QStringLiteral("RiggingPlotControl"));
    setWindowTitle(tr("Form"));
    setToolTip(tr("Perspective"));
    resize(87, 38);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_perspectiveBox->setObjectName(QStringLiteral("perspectiveBox"));
    // The index is cast directly to RiggingPlot::Perspective, so the order of these entries must
    // match the enum's values.
    m_perspectiveBox->addItems({tr("Side"), tr("Top"), tr("Oblique")});
    layout->addWidget(m_perspectiveBox);
    // Connected after the entries are added: filling an empty combo moves its index from -1 to 0,
    // which would otherwise call setPerspective during construction.
    connect(m_perspectiveBox, QOverload<int>::of(&QComboBox::currentIndexChanged), plot,
            [plot](int index) { plot->setPerspective(RiggingPlot::Perspective(index)); });
}

int RiggingPlotControl::currentPerspective() const
{
    return m_perspectiveBox->currentIndex();
}
