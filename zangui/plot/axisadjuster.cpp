/*
 * Lets the user edit a plot axis's interval in two spin boxes laid over the axis widget. One event
 * filter on the axis widget and both boxes opens, closes, sizes and places them. A change in one
 * box moves the other's limit and goes out as limitsChanged; setInterval fills both boxes from
 * outside. Box visibility and m_hovered together decide the highlight.
 */
#include "zangui/plot/axisadjuster.h"

#include "zangui/scaling/widgethelpers.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QMouseEvent>

#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>

namespace ZanGui {

// The plot owns the adjuster and the axis widget owns the boxes, so nothing is deleted by hand.
// step must be positive, as its logarithm is taken.
AxisAdjuster::AxisAdjuster(QwtPlot::Axis axis, double minimum, double maximum, double step, QwtPlot *plot)
    : QObject(plot)
    , m_scaleWidget(plot->axisWidget(axis))
    , m_plot(plot)
    , m_axis(axis)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_step(step)
    , m_loBox(new QDoubleSpinBox)
    , m_hiBox(new QDoubleSpinBox)
{
    m_loBox->setParent(m_scaleWidget);
    m_hiBox->setParent(m_scaleWidget);
    m_scaleWidget->installEventFilter(this);
    m_loBox->installEventFilter(this);
    m_hiBox->installEventFilter(this);

    // Enough decimals to reach the step's first digit: 0.05 gives 1.3, rounded up to 2, while 10
    // gives -1, raised to 0.
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step))));
    for (QDoubleSpinBox *box : {m_loBox, m_hiBox}) {
        box->setDecimals(decimals);
        box->setSingleStep(step);
    }
    m_hiBox->setMaximum(maximum);
    m_loBox->setMaximum(m_hiBox->value() - step);
    m_hiBox->setMinimum(m_loBox->value() + step);
    m_loBox->setMinimum(minimum);
    // Hidden explicitly, or Qt would show the boxes together with the axis widget.
    m_loBox->hide();
    m_hiBox->hide();
    // The axis must be able to take the focus, so that losing it later arrives as the FocusOut
    // that closes the boxes.
    m_scaleWidget->setFocusPolicy(Qt::ClickFocus);

    connect(m_hiBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &AxisAdjuster::setHiLimit);
    connect(m_loBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &AxisAdjuster::setLoLimit);
    connect(m_hiBox, &QDoubleSpinBox::editingFinished, this, &AxisAdjuster::editedByUser);
    connect(m_loBox, &QDoubleSpinBox::editingFinished, this, &AxisAdjuster::editedByUser);
}

void AxisAdjuster::setLoLimit(double lo)
{
    // Keeps the ends at least one step apart: with step 1 and a low end of -20, the high box goes
    // no lower than -19.
    m_hiBox->setMinimum(lo + m_step);
    emit limitsChanged(lo, m_hiBox->value());
}

void AxisAdjuster::setHiLimit(double hi)
{
    m_loBox->setMaximum(hi - m_step);
    emit limitsChanged(m_loBox->value(), hi);
}

void AxisAdjuster::setInterval(const QwtInterval &interval)
{
    if (m_hiBox->value() == interval.maxValue() && m_loBox->value() == interval.minValue())
        return;
    {
        // Blocks the adjuster's own signals, not those of the boxes: setHiLimit and setLoLimit
        // still run and move the limits, but the half-changed interval is not announced. One
        // limitsChanged follows with both ends.
        const QSignalBlocker blocker(this);
        m_hiBox->setValue(interval.maxValue());
        m_loBox->setValue(interval.minValue());
    }
    emit limitsChanged(interval.minValue(), interval.maxValue());
}

void AxisAdjuster::setCmapLimitBoxesShown(bool on)
{
    if (on) {
        // Loaded before showing, as the axis may have been rescaled while the boxes were hidden.
        setInterval(m_plot->axisInterval(m_axis));
        m_loBox->show();
        m_hiBox->show();
    } else {
        m_loBox->hide();
        m_hiBox->hide();
    }
    updateStyle();
}

void AxisAdjuster::toggleCmapLimitBoxes()
{
    setCmapLimitBoxesShown(!m_loBox->isVisible());
}

void AxisAdjuster::forceClose()
{
    m_loBox->hide();
    m_hiBox->hide();
    updateStyle();
}

void AxisAdjuster::updateStyle()
{
    // The application style sheet highlights an axis widget whose "isEdited" is true.
    ZanGui::setStyleProperty(m_scaleWidget, "isEdited", m_hovered || m_loBox->isVisible());
}

void AxisAdjuster::updateLimitBoxSizes()
{
    m_loBox->setFixedWidth(m_scaleWidget->width());
    m_hiBox->setFixedWidth(m_scaleWidget->width());
}

void AxisAdjuster::updateLimitBoxPositions()
{
    m_hiBox->move(0, 0);
    // The low box stands at the bottom edge, so its place depends on its own height as well as on
    // the axis widget's.
    m_loBox->move(0, m_scaleWidget->height() - m_loBox->height());
}

bool AxisAdjuster::isPartOfAdjuster(const QObject *object) const
{
    return object == m_loBox || object == m_hiBox || object == m_scaleWidget;
}

bool AxisAdjuster::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusOut: {
        // Qt has already moved the focus when FocusOut arrives, so this is the widget gaining it,
        // or null when none does; null closes the boxes too.
        const QWidget *focus = QApplication::focusWidget();
        // A box's line edit carries the focus of its box.
        const QObject *focusOwner = focus && focus->parent() && isPartOfAdjuster(focus->parent()) ? focus->parent()
                                                                                                   : focus;
        if (!isPartOfAdjuster(focusOwner))
            forceClose();
        break;
    }
    case QEvent::Resize:
        if (watched == m_scaleWidget)
            updateLimitBoxSizes();
        // Also runs when a box itself is resized, since the low box's position follows from its
        // height.
        updateLimitBoxPositions();
        break;
    default:
        break;
    }
    // Hovering and clicks count on the axis widget alone; focus and size changes above concern the
    // boxes as well.
    if (watched != m_scaleWidget)
        return false;
    switch (event->type()) {
    case QEvent::Leave:
        m_hovered = false;
        updateStyle();
        break;
    case QEvent::Enter:
        // Only entering asks whether the plot is enabled; leaving clears the hover regardless, so
        // it cannot stick on a plot disabled meanwhile.
        if (m_plot->isEnabled()) {
            m_hovered = true;
            updateStyle();
        }
        break;
    case QEvent::MouseButtonPress: {
        const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
        // A press that a box does not handle passes on to the axis widget, its parent; without
        // this test it would close the boxes being edited.
        const auto overBox = [&pos](const QWidget *box) { return box->isVisible() && box->geometry().contains(pos); };
        if (m_plot->isEnabled() && m_scaleWidget->rect().contains(pos) && !overBox(m_loBox) && !overBox(m_hiBox))
            toggleCmapLimitBoxes();
        break;
    }
    default:
        break;
    }
    // Events are only observed, so the axis widget and the boxes still handle them as usual.
    return false;
}

} // namespace ZanGui
