/*
 * Draws the directivity matrix as a colour map over frequency and angle and keeps it in step with
 * the overlay control. A new array or an update leads to a full evaluation, put off until the next
 * show if the plot is hidden. Control signals come back as slots: a normalisation change reuses
 * the stored levels, while a geometry change evaluates the array again. Values written back to the
 * control do not emit its signals, so the two sides cannot trigger each other in a loop.
 */
#include "app/system/beam/directivityplot.h"

#include "app/logging.h"
#include "app/system/beam/directivitydata.h"
#include "app/system/beam/directivityplotcontol.h"
#include "app/system/beam/hardstepcolormap.h"
#include "qel/beam/beamsteeringarray.h"
#include "zangui/plot/frequencyscale.h"
#include "zangui/plot/plotlayout.h"
#include "zangui/plot/stylableplotpicker.h"

#include <QApplication>
#include <QLocale>

#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

namespace {

class PlotPicker : public ZanGui::StylablePlotPicker
{
public:
    using ZanGui::StylablePlotPicker::StylablePlotPicker;

protected:
    QString pointTrackerText(const QPointF &pos) const override
    {
        QLocale locale; // "1000 Hz", not "1,000 Hz"
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return QStringLiteral("%1 Hz | %2°").arg(locale.toString(pos.x(), 'f', 0), locale.toString(pos.y(), 'f', 1));
    }
};

// The wait cursor for the length of a grid evaluation, shown before the work starts.
class WaitCursor
{
public:
    WaitCursor()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // User input stays queued, so no click or key press can start a second evaluation from
        // inside this call.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors form a stack and each set needs exactly one restore; a copy would restore
    // twice.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

DirectivityPlot::DirectivityPlot(QWidget *parent)
    : QwtPlot(parent), m_control(new DirectivityPlotContol(this)), m_spectrogram(new QwtPlotSpectrogram),
      m_grid(new QwtPlotGrid), m_picker(new PlotPicker(canvas()))
{
    m_picker->setTrackerMode(QwtPicker::AlwaysOn);
    m_spectrogram->attach(this);
    m_grid->attach(this);
    ZanGui::setCanvasMargin(this, 0);
    setAxisTitle(yLeft, tr("angle [°]"));
    setAxisTitle(xBottom, tr("frequency [Hz]"));
    setAxisTitle(yRight, tr("SPL [normalized]"));
    setAxisScaleEngine(xBottom, new QwtLogScaleEngine(10));
    setAxisScaleDiv(xBottom, ZanGui::makeFrequencyScaleDiv100Hz());
    setAxisScaleDraw(xBottom, new ZanGui::FrequencyScaleDraw);
    enableAxis(yRight);
    axisWidget(yRight)->setColorBarEnabled(true);
    // The spectrogram takes ownership of its colour map, so the colour bar gets a separate
    // instance in updateScales.
    m_spectrogram->setColorMap(new HardStepColorMap);
    connect(m_control, &DirectivityPlotContol::normalizationChanged, this, &DirectivityPlot::onNormalizationChanged);
    connect(m_control, &DirectivityPlotContol::geometryChanged, this, &DirectivityPlot::onGeometryChanged);
    connect(m_control, &DirectivityPlotContol::resetGeometryRequested, this, &DirectivityPlot::resetGeometry);
}

DirectivityPlot::~DirectivityPlot()
{
    // An attached item detaches itself when deleted, so the base class does not delete it again.
    // The spectrogram takes the object behind m_data with it.
    delete m_spectrogram;
    delete m_grid;
}

void DirectivityPlot::setBeamsteeringArray(std::shared_ptr<const Qel::BeamsteeringArray> array)
{
    Q_ASSERT(array);
    m_data = new DirectivityData(std::move(array));
    // Here the spectrogram deletes the data it held before; m_data already points to the new
    // object, so it never dangles.
    m_spectrogram->setData(m_data);
    // The normalisation has to be in place before the evaluation, which ends by applying it.
    takeControlNormalisation();
    m_control->setMeasurementGeometry(m_data->centre(), m_data->radius());
    updateScales();
    refreshOrDefer();
}

// Hides QWidget::update, which is not virtual: a call through a QWidget pointer only schedules a
// repaint and evaluates nothing.
void DirectivityPlot::update()
{
    refreshOrDefer();
}

// Several updates while hidden set the same flag, so they cost one evaluation at the next show
// instead of one each.
void DirectivityPlot::refreshOrDefer()
{
    if (isVisible())
        refresh();
    else
        m_refreshPending = true;
}

void DirectivityPlot::refresh()
{
    if (!m_data)
        return;
    qCDebug(lcApp) << "Refreshing directivity plot...";
    {
        // The inner scope restores the cursor before the replot.
        const WaitCursor wait;
        m_data->computeRawLevels();
    }
    replot();
}

void DirectivityPlot::updateScales()
{
    if (!m_data)
        return;
    const QwtInterval z = m_data->interval(Qt::ZAxis);
    // Colour bar and right axis use the same interval as the data, so a colour on the map can be
    // read off as a level.
    axisWidget(yRight)->setColorMap(z, new HardStepColorMap);
    setAxisScale(yRight, z.minValue(), z.maxValue());
    setAxisScale(yLeft, m_data->interval(Qt::YAxis).minValue(), m_data->interval(Qt::YAxis).maxValue());
    setAxisScale(xBottom, m_data->interval(Qt::XAxis).minValue(), m_data->interval(Qt::XAxis).maxValue());
}

void DirectivityPlot::takeControlNormalisation()
{
    m_data->setNormalisation(m_control->currentStrategy(), m_control->currentAxis());
}

void DirectivityPlot::onNormalizationChanged()
{
    if (!m_data)
        return;
    takeControlNormalisation();
    // Works from the raw levels already held, so no grid evaluation and no wait cursor are needed.
    m_data->normalise();
    replot();
}

void DirectivityPlot::onGeometryChanged()
{
    if (!m_data)
        return;
    // The control's boxes are read as tilted speaker coordinates, the same system that
    // setMeasurementGeometry was given.
    m_data->setGeometry(m_control->centrePoint(), m_control->radius());
    refresh();
}

void DirectivityPlot::resetGeometry()
{
    if (!m_data)
        return;
    // The data is reset first and the control then shows what the data holds. Since that emits
    // nothing, the single refresh below is the only evaluation.
    m_data->setGeometry(m_data->array()->centreInSpeakerTiltedCoords(), DirectivityData::DefaultRadiusM);
    m_control->setMeasurementGeometry(m_data->centre(), m_data->radius());
    refresh();
}

void DirectivityPlot::showEvent(QShowEvent *event)
{
    if (m_refreshPending) {
        m_refreshPending = false;
        refresh();
    }
    QwtPlot::showEvent(event);
}

QColor DirectivityPlot::gridColor() const
{
    return m_grid->majorPen().color();
}

void DirectivityPlot::setGridColor(const QColor &colour)
{
    // Width 0 gives a cosmetic pen, one pixel wide whatever the scale.
    m_grid->setPen(colour, 0.0, Qt::SolidLine);
}

QColor DirectivityPlot::fontColor() const
{
    return m_picker->trackerTextColor();
}

void DirectivityPlot::setFontColor(const QColor &colour)
{
    m_picker->setTrackerTextColor(colour);
}

QBrush DirectivityPlot::fontBackground() const
{
    return m_picker->trackerBackground();
}

void DirectivityPlot::setFontBackground(const QBrush &brush)
{
    m_picker->setTrackerBackground(brush);
}
