/*
 * Builds the row of input boxes over the plot canvas and turns edits into three signals:
 * normalisation changed, geometry changed, reset requested. It holds no copy of the settings; the
 * getters read the boxes, so a receiver sees the new value as soon as a signal arrives.
 * setMeasurementGeometry is the way back, filling the boxes silently.
 */
#include "app/system/beam/directivityplotcontol.h"

#include "app/logging.h"
#include "zangui/style/globalstyleparams.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>

#include <cmath>

namespace {

QDoubleSpinBox *geometryBox(QWidget *parent, double min, double max, int decimals, double value)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setSuffix(QStringLiteral(" m"));
    // The range comes before the value, because setValue clamps: under the default upper limit of
    // 99.99, a radius of 1000 would end as 99.99.
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setValue(value);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The value changes on Enter, on a step or when focus leaves, not per key. Typing 250 thus
    // causes one grid evaluation, not one each for 2, 25 and 250.
    box->setKeyboardTracking(false);
    return box;
}

QLabel *tightLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps the label from growing beyond its text, so it stays next to its box.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return label;
}

} // namespace

DirectivityPlotContol::DirectivityPlotContol(QwtPlot *plot) : ZanGui::PlotControl(plot->canvas())
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(tr("Normalise to"), this));
    m_strategy = new QComboBox(this);
    // The order must match DirectivityData::Strategy, since currentStrategy returns the bare
    // index: 0 is the axis, 1 the maximum.
    m_strategy->addItems({tr("Axis"), tr("Maximum")});
    layout->addWidget(m_strategy);
    m_axis = new QDoubleSpinBox(this);
    m_axis->setSuffix(QStringLiteral("°"));
    m_axis->setRange(-90.0, 90.0);
    m_axis->setDecimals(1);
    m_axis->setValue(0.0);
    layout->addWidget(m_axis);
    layout->addSpacing(10);
    layout->addWidget(tightLabel(tr("Centre: x="), this));
    m_centreX = geometryBox(this, -99.99, 99.99, 2, 0.0);
    layout->addWidget(m_centreX);
    layout->addWidget(tightLabel(tr("z="), this));
    m_centreZ = geometryBox(this, -99.99, 99.99, 2, 0.0);
    layout->addWidget(m_centreZ);
    layout->addWidget(new QLabel(tr("Radius:"), this));
    m_radius = geometryBox(this, 1.0, 1000.0, 0, 1000.0);
    // The step follows the size of the value: from 250 one step up goes to 260, from 25 to 26.
    m_radius->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    layout->addWidget(m_radius);
    layout->addSpacing(5);
    auto *reset = new QPushButton(this);
    reset->setObjectName(QStringLiteral("resetGeometry"));
    if (ZanGui::GlobalStyleParams::isInitialized)
        reset->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("recycle32"), Zan::IconColourScheme::Button));
    layout->addWidget(reset);

    // Connected after the initial values are set, so filling the boxes above emits nothing.
    connect(m_axis, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &DirectivityPlotContol::normalizationChanged);
    connect(m_strategy, qOverload<int>(&QComboBox::currentIndexChanged), this, &DirectivityPlotContol::onStrategySelected);
    for (QDoubleSpinBox *box : {m_centreX, m_centreZ, m_radius})
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &DirectivityPlotContol::geometryChanged);
    connect(reset, &QPushButton::clicked, this, &DirectivityPlotContol::resetGeometryRequested);
}

int DirectivityPlotContol::currentStrategy() const
{
    return m_strategy->currentIndex();
}

double DirectivityPlotContol::currentAxis() const
{
    return m_axis->value();
}

Zan::Point DirectivityPlotContol::centrePoint() const
{
    // The boxes cover x and z only; y is always 0 here.
    return Zan::Point{m_centreX->value(), 0.0, m_centreZ->value()};
}

double DirectivityPlotContol::radius() const
{
    return m_radius->value();
}

void DirectivityPlotContol::setMeasurementGeometry(const Zan::Point &centre, double radius)
{
    // There is no box for y, so a centre off the plane loses it when read back through
    // centrePoint; the log entry is the only trace.
    if (std::abs(centre.y) > 1e-12)
        qCWarning(lcApp) << "Rotation centre with unexpected y-coord:"
                   << QStringLiteral("(%1, %2, %3)").arg(centre.x, 0, 'f', 6).arg(centre.y, 0, 'f', 6).arg(centre.z, 0, 'f', 6);
    // Without the blockers each changed box would emit geometryChanged, up to three evaluations
    // for one call, the first ones with a mix of old and new values. The boxes also round: a
    // centre x of 1.234 reads back as 1.23.
    const QSignalBlocker bx(m_centreX), bz(m_centreZ), br(m_radius);
    m_centreX->setValue(centre.x);
    m_centreZ->setValue(centre.z);
    m_radius->setValue(radius);
}

void DirectivityPlotContol::paintPanel(QPainter &painter)
{
    QStyleOption option;
    option.initFrom(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A widget with its own painting has to draw this primitive itself for a style sheet's
    // background and border to appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DirectivityPlotContol::onStrategySelected()
{
    // The angle has no effect when normalising to the maximum, so its box is hidden then. It keeps
    // its value for the way back.
    m_axis->setVisible(m_strategy->currentIndex() == 0);
    emit normalizationChanged();
}
