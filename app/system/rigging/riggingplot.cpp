/*
 * Draws a rigged system in one of three projections and fits the axes to it. A table row chosen by
 * the perspective supplies the projection, titles and grid; the projected drawing's bounding
 * rectangle then gives the axis ranges, and these decide how many tick labels fit. updateAll()
 * runs these steps in that order and replots, and it is reached from a new system, a new
 * perspective or a change of a key that matters. A resize repeats only the fitting and the replot.
 * The pin overlay must use the same height offset as the drawing, or the two come apart.
 */
#include "app/system/rigging/riggingplot.h"

#include "app/system/views/speakersideplotitem.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/systemplacement.h"
#include "qel/speakers/framedescription.h"
#include "zan/measurement/affinetransformation.h"
#include "zangui/plot/plotlayout.h"
#include "zangui/plot/stylableplotpicker.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/plotcontrol.h"

#include <QLocale>
#include <QVector3D>

#include <qwt_picker_machine.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include <algorithm>
#include <cmath>

// Shows the cursor position in the terms of the current view. It holds its own copy of the
// perspective, which updatePerspective() keeps in step with the plot's.
class RiggingPlot::PlotPicker : public ZanGui::StylablePlotPicker
{
public:
    explicit PlotPicker(QWidget *canvas)
        : ZanGui::StylablePlotPicker(canvas)
    {
        setTrackerMode(QwtPicker::AlwaysOn);
    }

    int perspective = Side;

    QString pointTrackerText(const QPointF &pos) const override
    {
        // The default locale picks the decimal sign. With a point, the position (1.234, 2) reads
        // "d = 1.23 m | z = 2.00 m" from the side.
        const QLocale locale;
        const QString x = locale.toString(pos.x(), 'f', 2), y = locale.toString(pos.y(), 'f', 2);
        switch (perspective) {
        case Side:
            return QStringLiteral("d = %1 m | z = %2 m").arg(x, y);
        case Top:
            return QStringLiteral("d = %1 m | e = %2 m").arg(x, y);
        default:
            // no
            return QString();
        }
    }
};

namespace {

// Keys that trigger a full update, for changes of the system and of its components alike. Other
// keys are ignored, so a further property that alters the picture has to be listed here.
const QStringList RedrawKeys{Qel::CalcField::NComponentsWoBaseframe, Qel::ComponentField::ComponentType,
                             Qel::ComponentField::MountAngle, Qel::LsField::Pinpoint,
                             Qel::LsField::ClusterSetup, Qel::LsField::PosZ};

struct PerspectiveSpec
{
    // The directions in space that run along the plot's horizontal and vertical axes.
    QVector3D a, b;
    // Whether the drawing is raised by the system's height, so that the vertical axis reads z as
    // in the scenario.
    bool atHeight;
    const char *bottomTitle;
    const char *leftTitle;
    bool grid;
};

// Indexed by Perspective, so the rows must stay in the order Side, Top, Oblique. Each pair of
// vectors is perpendicular and of unit length; for the oblique row 0.25 + 0.25 + 0.5 = 1, and the
// products -0.354 and 0.354 cancel.
const PerspectiveSpec Perspectives[] = {
    {{1, 0, 0}, {0, 0, 1}, true, "d [m]", "z [m]", true},
    {{1, 0, 0}, {0, 1, 0}, false, "d [m]", "e [m]", true},
    {{0.70710677f, 0.70710677f, 0}, {-0.5f, 0.5f, 0.70710677f}, false, "", "", false},
};

// Beyond the drawing on every side, in design pixels: half a pin symbol and its pen.
constexpr int MarginPx = 6;
// The narrowest the plot is laid out, axis included, in design pixels.
constexpr int MinimumWidthPx = 150;
// The most major ticks an axis is divided into, and the least room between two labels, in design pixels.
constexpr int MaxMajorTicks = 8;
constexpr int LabelGapPx = 8;

// setSymbol() takes ownership and deletes the symbol it replaces, so every call needs a new one.
QwtSymbol *ellipse(int size, const QBrush &brush, const QPen &pen)
{
    return new QwtSymbol(QwtSymbol::Ellipse, brush, pen, QSize(size, size));
}

} // namespace

RiggingPlot::RiggingPlot(QWidget *parent)
    : QwtPlot(parent)
    , m_picker(new PlotPicker(canvas()))
    , m_grid(std::make_unique<QwtPlotGrid>())
    , m_gravityCentreMarker(std::make_unique<QwtPlotMarker>())
    , m_pinpointMarker(std::make_unique<QwtPlotMarker>())
    , m_pinMarkers(std::make_unique<QwtPlotCurve>())
    , m_pinpointLine(std::make_unique<QwtPlotCurve>())
{
    // Qwt would otherwise delete the attached items along with the plot, although the unique
    // pointers own them.
    setAutoDelete(false);
    m_pinMarkers->setStyle(QwtPlotCurve::NoCurve);
    m_pinpointLine->setRenderHint(QwtPlotItem::RenderAntialiased);
    // Higher values are painted later: the line runs over the pins, and the two markers cover the
    // ends of the line.
    m_pinMarkers->setZ(50);
    m_pinpointLine->setZ(51);
    m_gravityCentreMarker->setZ(52);
    m_pinpointMarker->setZ(52);
    // Starts from the default colours in the header; the colour setters call these again.
    updateGravityCentreSymbol();
    updatePinpointSymbol();
    updatePinmarkers();
    m_gravityCentreMarker->attach(this);
    m_pinpointMarker->attach(this);
    m_pinMarkers->attach(this);
    m_pinpointLine->attach(this);
    m_grid->attach(this);
    ZanGui::setAlignCanvasToScales(this, true);
    axisWidget(xBottom)->setMargin(1);
    axisWidget(yLeft)->setMargin(1);
    setMinimumWidth(ZanGui::Scaler(this).px(MinimumWidthPx));
}

RiggingPlot::~RiggingPlot()
{
    // Items first: the plot's own destruction must not reach them.
    m_drawing.reset();
    for (QwtPlotItem *item : {static_cast<QwtPlotItem *>(m_grid.get()), static_cast<QwtPlotItem *>(m_gravityCentreMarker.get()),
                              static_cast<QwtPlotItem *>(m_pinpointMarker.get()), static_cast<QwtPlotItem *>(m_pinMarkers.get()),
                              static_cast<QwtPlotItem *>(m_pinpointLine.get())})
        item->detach();
}

void RiggingPlot::setSpeakerObject(Qel::LoudspeakerSystemObject *system)
{
    if (system == m_system.data())
        return;
    // Drops both connections made below in one call. Otherwise changes of the previous system
    // would go on updating this plot.
    if (m_system)
        disconnect(m_system, nullptr, this, nullptr);
    m_system = system;
    if (!system) {
        m_drawing.reset();
        return;
    }
    m_drawing = std::make_unique<SpeakerSidePlotItem>(system);
    m_drawing->setPen(QPen(m_speakerEdgeColour, 0));
    // At full strength, as in the side view: the faint pen does not stand out from the canvas.
    m_drawing->setAimLinePen(ZanGui::GlobalStyleParams::aimLinePen(m_aimLineBaseColour, true));
    m_drawing->attach(this);
    connect(system, &Qel::AbstractPersistentObject::somethingChanged, this, &RiggingPlot::onObjectChanged);
    // The signal also carries the component's index, which is dropped because a change to any
    // component redraws the whole system.
    connect(system, &Qel::RiggableDeviceObject::somethingChangedOnComponent, this,
            [this](const QString &key, int) { onObjectChanged(key); });
    updateAll();
}

void RiggingPlot::setPerspective(Perspective perspective)
{
    m_perspective = perspective;
    updateAll();
}

Qel::LoudspeakerSystemObject *RiggingPlot::speakerObject() const
{
    return m_system.data();
}

// For changes that do not arrive as one of RedrawKeys. Does nothing without a system and its
// drawing.
void RiggingPlot::forceUpdate()
{
    if (!m_drawing || !m_system)
        return;
    m_drawing->updateItems();
    updateAll();
}

void RiggingPlot::updateAll()
{
    // The order matters: this rebuilds the drawing in its new projection, and updateAxisScales()
    // reads the resulting bounding rectangle.
    updatePerspective();
    updatePinpointMounting();
    updateAxisScales();
    replot();
}

void RiggingPlot::onObjectChanged(const QString &key)
{
    if (RedrawKeys.contains(key))
        updateAll();
}

void RiggingPlot::updatePerspective()
{
    m_picker->perspective = m_perspective;
    const PerspectiveSpec &spec = Perspectives[m_perspective];
    if (m_drawing && m_system) {
        // From the side, a system at z = 6 is drawn 6 m up; the other two views place it at the
        // origin.
        m_drawing->setPosition(spec.atHeight ? QPointF(0, m_system->pos().z) : QPointF());
        m_drawing->setProjection(Qel::Projection(spec.a, spec.b));
        m_drawing->updateItems();
    }
    // The oblique axes mix several directions, so that view has empty titles and no grid.
    setAxisTitle(xBottom, QString::fromLatin1(spec.bottomTitle));
    setAxisTitle(yLeft, QString::fromLatin1(spec.leftTitle));
    m_grid->setVisible(spec.grid);
}

// Drops y, so (1, 2, 3) becomes (1, 3). This matches the side view only, which is why the pin
// overlay is hidden in the others.
QPointF RiggingPlot::vectorToPoint(const QVector3D &v)
{
    return {v.x(), v.z()};
}

void RiggingPlot::updatePinpointMounting()
{
    // Without a system both lists are empty, so the method returns before it uses m_system below.
    const QVector<Zan::Point> pins = m_system ? m_system->baseFrameDescription().pinPoints : QVector<Zan::Point>();
    const QVector<Zan::AffineTransformation> trafos = m_system ? Qel::Kep::componentTrafos(m_system) : QVector<Zan::AffineTransformation>();
    const bool shown = !pins.isEmpty() && !trafos.isEmpty() && m_perspective == Side;
    for (QwtPlotItem *item : {static_cast<QwtPlotItem *>(m_gravityCentreMarker.get()), static_cast<QwtPlotItem *>(m_pinpointMarker.get()),
                              static_cast<QwtPlotItem *>(m_pinpointLine.get()), static_cast<QwtPlotItem *>(m_pinMarkers.get())})
        item->setVisible(shown);
    if (!shown)
        return;
    // The same shift that updatePerspective() gives the drawing. A centre of gravity at x = 0.4, z
    // = -0.5 on a system at height 6 is marked at (0.4, 5.5).
    const QPointF up(0, m_system->pos().z);
    const QPointF g = vectorToPoint(m_system->gravityCentre()) + up;
    const QPointF p = vectorToPoint(m_system->pinpointCoordinate()) + up;
    m_gravityCentreMarker->setValue(g);
    m_pinpointMarker->setValue(p);
    m_pinpointLine->setSamples(QVector<QPointF>{g, p});
    QVector<QPointF> samples;
    for (const Zan::Point &q : pins) {
        // The inverse of the first component's transformation takes the frame's pin into the
        // coordinates used for the drawing. The list is not empty here, as shown has checked it.
        const Zan::Point at = trafos.first().inverseTransformPoint(q);
        samples.append(vectorToPoint(QVector3D(float(at.x), float(at.y), float(at.z))) + up);
    }
    m_pinMarkers->setSamples(samples);
}

// The conditions are written as "not greater than zero" so that NaN is refused too. A drawing that
// is flat in just one direction is accepted.
std::optional<std::pair<QwtInterval, QwtInterval>> RiggingPlot::fittedRanges(const QSizeF &canvasPx, const QRectF &drawing)
{
    // A canvas not laid out yet, or a drawing of no extent, gives no ratio to keep: the ranges stay.
    if (!(canvasPx.width() > 0 && canvasPx.height() > 0) || !(drawing.width() > 0 || drawing.height() > 0)
        || !std::isfinite(drawing.width()) || !std::isfinite(drawing.height()))
        return std::nullopt;
    const double r = canvasPx.height() / canvasPx.width();
    const double x = drawing.x(), y = drawing.y(), w = drawing.width(), h = drawing.height();
    if (h > r * w) {
        // The drawing is too tall for the canvas, so the horizontal range grows equally on both
        // sides. On 200 x 100 px, r is 0.5; a drawing 2 m wide and 3 m high gives d = (6 - 2) / 2
        // = 2, hence 6 m by 3 m, or 0.03 m per pixel both ways.
        const double d = (h / r - w) / 2;
        return std::make_pair(QwtInterval(x - d, x + w + d), QwtInterval(y, y + h));
    }
    // Here the vertical range grows. On the same canvas a drawing 4 m wide and 1 m high gives d =
    // (2 - 1) / 2 = 0.5, hence 4 m by 2 m.
    const double d = (r * w - h) / 2;
    return std::make_pair(QwtInterval(x, x + w), QwtInterval(y - d, y + h + d));
}

void RiggingPlot::updateAxisScales()
{
    if (!m_drawing)
        return;
    // Room for the pen and the pin symbols beyond the drawing's edges (the frame at the top lay on the
    // canvas's edge, cut): the drawing fitted into the canvas less a margin of pixels, the margin added at
    // that fit's scale. (A margin taken at the scale of a fit without it shrank once the fit was redone:
    // at 192 DPI on the narrow plot it came to 9 of 10 px.)
    // Below the controls on the canvas (the perspective box lay over the frame's end and the pinpoint line).
    const int marginPx = ZanGui::Scaler(this).px(MarginPx);
    // The deepest control decides, not the sum: two that cover 24 and 30 px reserve 30.
    int coveredPx = 0;
    for (const ZanGui::PlotControl *control : canvas()->findChildren<ZanGui::PlotControl *>(QString(), Qt::FindDirectChildrenOnly))
        coveredPx = std::max(coveredPx, control->coveredTopRowsPx());
    // The covered rows count once, at the top, and the margin on both sides. A canvas of 300 x 400
    // px with a margin of 6 and 30 covered rows leaves 288 x 358.
    const QSize inner = canvas()->size() - QSize(2 * marginPx, 2 * marginPx + coveredPx);
    // The height is a divisor below; a width without extent is refused by fittedRanges().
    if (inner.height() <= 0)
        return;
    const auto ranges = fittedRanges(inner, m_drawing->boundingRect());
    if (!ranges)
        return;
    // Holds for both axes, since the fitted ranges share one scale. If 358 px show 3.58 m, a pixel
    // is 0.01 m; margins of 0.06 m and 0.30 m for the covered rows bring the vertical range to
    // 4.00 m over the full 400 px.
    const double metresPerPx = ranges->second.width() / inner.height();
    const double margin = marginPx * metresPerPx;
    setAxisScale(xBottom, ranges->first.minValue() - margin, ranges->first.maxValue() + margin);
    setAxisScale(yLeft, ranges->second.minValue() - margin, ranges->second.maxValue() + margin + coveredPx * metresPerPx);
    // Comes after the ranges are set, because tick positions and label texts depend on them.
    fitTickLabels(xBottom, canvas()->width());
    fitTickLabels(yLeft, canvas()->height());
}

void RiggingPlot::fitTickLabels(int axis, int lengthPx)
{
    // As many major ticks as their labels leave room between them: on the narrow plot eight ran together
    // ("-0.8-0.6-0.4-0.2").
    const int gapPx = ZanGui::Scaler(this).px(LabelGapPx);
    const QFont font = axisWidget(axis)->font();
    const bool horizontal = axis == xBottom;
    for (int majors = MaxMajorTicks; majors >= 1; --majors) {
        setAxisMaxMajor(axis, majors);
        // setAxisMaxMajor() only marks the axis as out of date; without this call the division
        // read next would be that of the previous round.
        updateAxes();
        const QList<double> ticks = axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick);
        if (ticks.size() < 2 || lengthPx <= 0)
            return;
        // Over 300 px showing 3 m, ticks 0.5 m apart are 50 px apart, enough for a 35 px label and
        // an 8 px gap; ticks 0.2 m apart give 20 px, so a smaller count is tried. If nothing fits,
        // the count stays at 1.
        const double stepPx = std::abs(lengthPx * (ticks.at(1) - ticks.at(0)) / axisScaleDiv(axis).range());
        const QwtScaleDraw *draw = axisScaleDraw(axis);
        // Labels side by side collide by width, labels above one another by height.
        const double labelPx = horizontal ? draw->maxLabelWidth(font) : draw->maxLabelHeight(font);
        if (stepPx >= labelPx + gapPx)
            return;
    }
}

void RiggingPlot::resizeEvent(QResizeEvent *event)
{
    // The base class lays out the canvas first; the fitting reads its new size.
    QwtPlot::resizeEvent(event);
    updateAxisScales();
    replot();
}

void RiggingPlot::updateGravityCentreSymbol()
{
    m_gravityCentreMarker->setSymbol(ellipse(7, m_gravityCentreBrush, QPen(m_gravityCentreColour, 2)));
}

void RiggingPlot::updatePinpointSymbol()
{
    const QPen pen(m_pinpointColour, 2);
    // Marker outline and connecting line share one pen, so they change colour together.
    m_pinpointMarker->setSymbol(ellipse(7, m_pinpointBrush, pen));
    m_pinpointLine->setPen(pen);
}

void RiggingPlot::updatePinmarkers()
{
    // Without a brush the pins are open rings, in the colour of the speaker's edges.
    m_pinMarkers->setSymbol(ellipse(3, Qt::NoBrush, QPen(m_speakerEdgeColour, 0)));
}

ZanGui::StylablePlotPicker *RiggingPlot::picker() const
{
    return m_picker;
}

QColor RiggingPlot::gridColor() const
{
    return m_grid->majorPen().color();
}

void RiggingPlot::setGridColor(const QColor &colour)
{
    // Sets the major and minor pens alike, so gridColor() can read either.
    m_grid->setPen(QPen(colour, 0, Qt::SolidLine));
}

QColor RiggingPlot::fontColor() const
{
    return m_picker->trackerTextColor();
}

void RiggingPlot::setFontColor(const QColor &colour)
{
    m_picker->setTrackerTextColor(colour);
}

QBrush RiggingPlot::fontBackground() const
{
    return m_picker->trackerBackground();
}

void RiggingPlot::setFontBackground(const QBrush &brush)
{
    m_picker->setTrackerBackground(brush);
}

void RiggingPlot::setGravityCenterColor(const QColor &colour)
{
    // The symbol holds its own copy of the pen and brush, so a new colour shows only once the
    // symbol is rebuilt.
    m_gravityCentreColour = colour;
    updateGravityCentreSymbol();
}

void RiggingPlot::setGravityCenterBrush(const QBrush &brush)
{
    m_gravityCentreBrush = brush;
    updateGravityCentreSymbol();
}

void RiggingPlot::setPinPointColor(const QColor &colour)
{
    m_pinpointColour = colour;
    updatePinpointSymbol();
}

void RiggingPlot::setPinPointBrush(const QBrush &brush)
{
    m_pinpointBrush = brush;
    updatePinpointSymbol();
}

// The sheet may set these after a system is drawn: the drawing takes them at once.
void RiggingPlot::setSpeakerEdgeColor(const QColor &colour)
{
    // Kept even without a drawing, as setSpeakerObject() gives it to the next one.
    m_speakerEdgeColour = colour;
    if (m_drawing)
        m_drawing->setPen(QPen(m_speakerEdgeColour, 0));
    updatePinmarkers();
}

void RiggingPlot::setAimLineBaseColor(const QColor &colour)
{
    m_aimLineBaseColour = colour;
    if (m_drawing) {
        m_drawing->setAimLinePen(ZanGui::GlobalStyleParams::aimLinePen(m_aimLineBaseColour, true));
        // Needed only with a drawing, since nothing else here uses the aim line colour.
        replot();
    }
}
