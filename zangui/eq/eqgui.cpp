/*
 * Draws the summed response of an equaliser's bands over frequency and lets the user drag a marker
 * for each band. The model holds the band data: its change signals run updateAll, which refreshes
 * the markers, the highlighted band's curve and then the summed curves. A mouse drag goes the
 * other way, from the marker or the quality mover through writeToModel into the model, after which
 * the view is read back from it. Markers are made when first needed, so entries of m_markers may
 * be null. An id of -1 stands for no band in both the hover and the highlight state.
 */
#include "zangui/eq/eqgui.h"

#include "zan/filters/biquadfilter.h"
#include "zan/preset/presetfilters.h"
#include "zan/response/bypassfilter.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"
#include "zangui/eq/eqguiplotpicker.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/eq/eqtypetraits.h"
#include "zangui/eq/qualitymover.h"
#include "zangui/models/abstracttreetablemodel.h"
#include "zangui/models/eqrowfilter.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/plot/frequencyscale.h"
#include "zangui/plot/plotlayout.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/zanpalette.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMouseEvent>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace {

// Floor for the logarithm: a response of exactly zero becomes about -3076.5 dB rather than minus
// infinity, which could not be plotted.
constexpr double SmallestNormal = std::numeric_limits<double>::min(); // 2.2250738585072014e-308
// Levels this close to 0 dB are rounding noise of a flat response and become exactly 0.
constexpr double ZeroSnapDb = 1e-6;

// Pen widths are set and read in design pixels; the pen holds screen pixels.
double screenWidth(int designWidth)
{
    return ZanGui::Scaler().pxF(designWidth);
}

int designWidth(const QPen &pen)
{
    // Rounded because scaling and unscaling a width need not give back the exact whole number.
    return int(std::lround(pen.widthF() / ZanGui::Scaler::factor));
}

QPen curvePen(const QColor &colour, int width)
{
    return QPen(colour, screenWidth(width), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

template <typename Change>
void changePen(QwtPlotCurve *curve, Change change)
{
    // The curve hands out its pen as const, so a copy is changed and set again; setPen also tells
    // the plot that the item changed.
    QPen pen = curve->pen();
    change(pen);
    curve->setPen(pen);
}

} // namespace

namespace ZanGui {

// Responses kept between updates, by model row or by stage in the extra chain. Dragging one of ten
// bands thus evaluates one band again and reuses nine. Entries of removed or inactive rows stay
// until their index is used with other coefficients.
struct EqGui::BandResponses
{
    struct Band
    {
        Zan::BiquadCoeffs coeffs;
        double sampleRateHz = 0.0;
        QVector<std::complex<double>> values;
    };
    std::vector<Band> rows;
    std::vector<Band> extraStages; // of an extra filter that is a chain

    // The band's values on freqs, evaluated again only when its coefficients or rate changed: the same
    // coefficients give the same values bit for bit.
    static const QVector<std::complex<double>> &valuesOf(std::vector<Band> &kept, int index,
                                                         const Zan::BiquadFilter &filter, const QVector<double> &freqs)
    {
        // Growing the vector moves its bands, so a reference returned earlier for the same vector
        // must not be used after a call with a higher index.
        if (kept.size() <= size_t(index))
            kept.resize(size_t(index) + 1);
        Band &band = kept[size_t(index)];
        const Zan::BiquadCoeffs &c = filter.coeffs();
        const double rateHz = filter.samplingMetaData().sampleRate();
        // The frequencies are compared by count alone: callers must pass the same grid each time,
        // as both do with DefaultFrequencyVector. A new Band has no values, so its first use
        // evaluates it. Exact comparison of the coefficients is intended, since any change at all
        // must show.
        const bool same = band.values.size() == freqs.size() && band.sampleRateHz == rateHz && band.coeffs.a1 == c.a1
                          && band.coeffs.a2 == c.a2 && band.coeffs.b0 == c.b0 && band.coeffs.b1 == c.b1
                          && band.coeffs.b2 == c.b2;
        if (!same) {
            band.coeffs = c;
            band.sampleRateHz = rateHz;
            band.values.resize(freqs.size());
            for (int k = 0; k < freqs.size(); ++k)
                band.values[k] = filter.valueAt(2.0 * M_PI * freqs[k]);
        }
        return band.values;
    }
};

EqGui::EqGui(QWidget *parent)
    : CurvePlot(parent, tr("frequency [Hz]"), tr("gain [dB]"))
    , m_mainCurvePen(curvePen(Qt::white, 2))
    , m_phaseCurvePen(curvePen(Qt::white, 1))
    , m_mainCurve(createCurve(m_mainCurvePen, QString()))
    , m_phaseCurve(createCurve(m_phaseCurvePen, QString()))
    , m_highlightCurve(createCurve(curvePen(QColor::fromHsv(232, 163, 200), 1), QString()))
    , m_palette(ZanPalette::instance())
    , m_markers(m_palette.icons.size(), nullptr)
    , m_mainCurveDb(CurvePlot::DefaultFrequencyVector.size(), 0.0)
    , m_bandResponses(std::make_unique<BandResponses>())
{
    m_highlightCurve->setBrush(QBrush(QColor::fromHsv(232, 163, 200, 50)));
    m_highlightCurve->setItemAttribute(QwtPlotItem::Legend, false);
    // The band's fill lies under the summed curve, which would otherwise vanish inside it.
    m_highlightCurve->setZ(m_mainCurve->z() - 1);

    setCanvasMargin(this, 0);
    canvas()->setCursor(Qt::ArrowCursor);
    // Qwt takes ownership of the scale engine and the scale draw. The engine makes the axis
    // logarithmic, while the ticks come from the scale division set below.
    setAxisScaleEngine(xBottom, new QwtLogScaleEngine(10));
    setAxisScale(xBottom, 20.0, 20000.0);
    setAxisScaleDiv(xBottom, makeFrequencyScaleDiv());
    setAxisScaleDraw(xBottom, new FrequencyScaleDraw);
    // A QwtText of its own, as the other axes have: the plain string would keep the plot's bold default title font.
    setAxisTitle(yRight, QwtText(tr("phase [°]"), QwtText::PlainText));
}

EqGui::~EqGui()
{
    // Goes first, while its marker and the canvas still exist, because the mover gives its cursor
    // back when it is destroyed.
    m_qualityMover.reset();
    // A Qwt item detaches itself from its plot when deleted, so the plot does not delete these
    // curves a second time.
    if (m_takeCurveOwnership) {
        delete m_mainCurve;
        delete m_phaseCurve;
        delete m_highlightCurve;
    }
}

EqMarker *EqGui::marker(int id) const
{
    // Callers rely on null for -1 and other ids out of range, for instance when no band is
    // highlighted.
    if (id < 0 || id >= m_markers.size())
        return nullptr;
    if (EqMarker *made = m_markers[id])
        return made;
    // Made from const lookups too: which markers exist is no state of the view.
    auto *self = const_cast<EqGui *>(this);
    // The maps are fetched anew at each call, not stored, so they follow a resize, a new gain
    // scale or a change of m_yAxis.
    EqMarker::ScaleMaps maps{[self] { return self->canvasMap(xBottom); },
                             [self] { return self->canvasMap(self->m_yAxis); }};
    auto *marker = new EqMarker(id, m_palette, self->canvas(), std::move(maps));
    connect(marker, &EqMarker::typeChosen, self, &EqGui::updateEqType);
    connect(marker, &EqMarker::hoverChanged, self, [self](bool hovered) {
        self->updateHighlightCurve();
        if (hovered)
            self->forceUpdateTracker();
    });
    // Brings the check marks and the number of visible actions in line with the model when a menu
    // is asked for.
    connect(marker, &EqMarker::menuRequested, self, &EqGui::updateActions);
    marker->initActions();
    // Null as long as initActions has not run; initActions hands its actions to the markers made
    // by then.
    marker->setEqAction(m_eqActions.value(id));
    marker->hide();
    m_markers[id] = marker;
    return marker;
}

const QVector<EqMarker *> &EqGui::markers() const
{
    // Fills the gaps first, so callers get no null entries, at the price of making markers for
    // bands not in use.
    for (int id = 0; id < m_markers.size(); ++id)
        marker(id);
    return m_markers;
}

void EqGui::initActions()
{
    for (QAction *action : qAsConst(m_eqActions))
        action->deleteLater();
    m_eqActions.clear();
    for (int i = 0; i < m_markers.size(); ++i) {
        auto *action = new QAction(tr("EQ %1").arg(i + 1), this);
        action->setCheckable(true);
        // A toggle goes to the model, and the curves and markers follow from the model's
        // dataChanged.
        connect(action, &QAction::toggled, this, [this, i](bool checked) {
            if (m_model)
                m_model->setData(m_model->index(i, EqTableModel::ActiveColumn), checked, Qt::EditRole);
        });
        m_eqActions.append(action);
        if (m_markers[i])
            m_markers[i]->setEqAction(action);
    }
}

void EqGui::setEqModel(QAbstractItemModel *model)
{
    // Also keeps the connections from doubling when the same model is set again.
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    if (model) {
        connect(model, &QAbstractItemModel::dataChanged, this, &EqGui::updateAll);
        connect(model, &QAbstractItemModel::modelReset, this, &EqGui::updateAll);
        connect(model, &QAbstractItemModel::rowsInserted, this, &EqGui::updateAll);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &EqGui::updateAll);
        m_eqGuiVisible = true;
        updateAll();
        initActions();
    } else if (m_eqGuiVisible) {
        // Cleared before updateAll: updateMarkers hides the markers when the view is off, but with
        // the flag still set and no model it would return early and leave them standing.
        m_eqGuiVisible = false;
        updateAll();
    }
}

void EqGui::setEqGuiVisible(bool visible)
{
    if (visible == m_eqGuiVisible)
        return;
    m_eqGuiVisible = visible;
    updateAll();
}

void EqGui::updateAll()
{
    // Set while writeToModel runs, which does one update itself at the end.
    if (m_updatingModel)
        return;
    // The markers come first because the highlight curve reads its frequency, gain and visibility
    // from the marker.
    updateMarkers();
    updateHighlightCurve();
    updateMainCurves();
}

void EqGui::setGainScale(double lo, double hi)
{
    setAxisScale(m_yAxis, lo, hi);
    // Qwt applies the new scale during replot, so the markers are placed after it; before it they
    // would still use the old canvas map.
    replot();
    updateMarkers();
}

void EqGui::setYAxis(int axis)
{
    m_yAxis = axis;
    m_mainCurve->setYAxis(axis);
    m_highlightCurve->setYAxis(axis);
}

void EqGui::setYAxisPhase(int axis)
{
    m_phaseCurve->setYAxis(axis);
    setAxisScaleDiv(axis, makeAngleScaleDiv());
}

void EqGui::setPhaseVisible(bool visible)
{
    if (visible == m_phaseVisible)
        return;
    m_phaseVisible = visible;
    updatePhaseAxisVisibility();
    updateMainCurves();
}

void EqGui::setPhaseAxisPermanent(bool permanent)
{
    m_phaseAxisPermanent = permanent;
    updatePhaseAxisVisibility();
}

void EqGui::updatePhaseAxisVisibility()
{
    const bool shown = m_phaseVisible || m_phaseAxisPermanent;
    // Either flag is enough to show the axis. Showing it also moves the phase curve to yRight and
    // gives that axis its angle ticks.
    if (shown)
        setYAxisPhase(yRight);
    enableAxis(yRight, shown);
}

void EqGui::setBypassModelEqs(bool bypass)
{
    if (bypass == m_bypassModelEqs)
        return;
    m_bypassModelEqs = bypass;
    updateMarkers();
}

bool EqGui::isModelReady() const
{
    return !m_model.isNull();
}

QVariant EqGui::modelValue(int row, int column, int role) const
{
    if (!m_model)
        return {};
    // A negative role stands for the raw value. Without a model the result is an invalid QVariant,
    // which converts to 0 or false.
    return m_model->data(m_model->index(row, column), role < 0 ? int(AbstractTreeTableModel::RawValueRole) : role);
}

double EqGui::modelSR() const
{
    if (!m_model || m_model->rowCount() == 0)
        return 0.0;
    // Read from the first cell and taken as the rate of the whole model; 0 means that there is no
    // model or no row.
    return m_model->data(m_model->index(0, 0), AbstractTreeTableModel::SampleRateRole).toDouble();
}

EqMarker *EqGui::currentMarkerOrNull() const
{
    return marker(m_highlightEq);
}

EqMarker *EqGui::highlightedMarker() const
{
    // Reads m_markers directly, so looking for a highlighted marker makes no new ones. If several
    // qualify, the lowest id wins.
    for (EqMarker *marker : m_markers) {
        if (marker && marker->isVisibleTo(this) && marker->isEnabled() && (marker->isHovered() || marker->isHighlighted()))
            return marker;
    }
    return nullptr;
}

void EqGui::updateActions()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    for (int i = 0; i < m_eqActions.size(); ++i) {
        QAction *action = m_eqActions[i];
        action->setVisible(i < rows);
        if (i >= rows)
            continue;
        // Without the blocker, setChecked would emit toggled and write the value just read back
        // into the model.
        const QSignalBlocker blocker(action);
        action->setChecked(m_model->data(m_model->index(i, EqTableModel::ActiveColumn), Qt::DisplayRole).toBool());
    }
}

void EqGui::updateMarkers()
{
    if (!m_eqGuiVisible || m_bypassModelEqs) {
        for (EqMarker *marker : qAsConst(m_markers)) {
            if (marker)
                marker->hide();
        }
        return;
    }
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    for (int row = 0; row < m_markers.size(); ++row) {
        const bool active = row < rows && modelValue(row, EqTableModel::ActiveColumn).toBool();
        // An inactive band hides its marker if there is one, but does not cause one to be made.
        if (!active) {
            if (m_markers[row])
                m_markers[row]->hide();
            continue;
        }
        EqMarker *marker = this->marker(row);
        marker->show();
        marker->setType(Zan::Eqtype(modelValue(row, EqTableModel::TypeColumn).toInt()));
        marker->setValue(modelValue(row, EqTableModel::FrequencyColumn).toDouble(),
                         modelValue(row, EqTableModel::GainColumn).toDouble());
    }
}

double EqGui::levelDb(double magnitudeSquared)
{
    // The input is already squared, hence the factor 10 and not 20: a magnitude of 2 comes in as 4
    // and gives 6.02 dB.
    const double db = 10.0 * std::log10(std::max(magnitudeSquared, SmallestNormal));
    return std::abs(db) <= ZeroSnapDb ? 0.0 : db;
}

void EqGui::updateMainCurves()
{
    m_mainCurve->setVisible(m_eqGuiVisible);
    m_phaseCurve->setVisible(m_eqGuiVisible && m_phaseVisible);
    if (!m_eqGuiVisible || !m_model)
        return;
    const QVector<double> &freqs = CurvePlot::DefaultFrequencyVector;
    // Starts at 1, the neutral factor. Filters in series multiply their complex values, so levels
    // in dB and phases add up; two bands of +3 dB at one frequency give +6 dB there.
    QVector<std::complex<double>> response(freqs.size(), {1.0, 0.0});
    const auto multiply = [&](const Zan::Filter &filter) {
        for (int k = 0; k < freqs.size(); ++k)
            response[k] *= filter.valueAt(2.0 * M_PI * freqs[k]);
    };
    if (!m_bypassModelEqs) {
        const int rows = m_model->rowCount();
        for (int row = 0; row < rows; ++row) {
            if (!modelValue(row, EqTableModel::ActiveColumn).toBool())
                continue;
            const std::unique_ptr<Zan::Filter> filter = buildFilterForEqRow(m_model, row);
            // Biquads go through the kept responses; other filter types are evaluated at every
            // update, and a row without a filter leaves the product as it is.
            if (const auto *band = dynamic_cast<const Zan::BiquadFilter *>(filter.get())) {
                const QVector<std::complex<double>> &values =
                    BandResponses::valuesOf(m_bandResponses->rows, row, *band, freqs);
                for (int k = 0; k < freqs.size(); ++k)
                    response[k] *= values[k];
            } else if (filter) {
                multiply(*filter);
            }
        }
    }
    if (const std::unique_ptr<Zan::Filter> extra = buildExtraFilter()) {
        if (const auto *chain = dynamic_cast<const Zan::SerialFilter *>(extra.get())) {
            // A chain's value is its stages' product in their order, as the chain itself multiplies
            // them; its bands come from the kept curves.
            QVector<std::complex<double>> chainValues(freqs.size(), {1.0, 0.0});
            for (std::size_t i = 0; i < chain->stages().size(); ++i) {
                const Zan::Filter &stage = *chain->stages()[i];
                if (const auto *band = dynamic_cast<const Zan::BiquadFilter *>(&stage)) {
                    const QVector<std::complex<double>> &values =
                        BandResponses::valuesOf(m_bandResponses->extraStages, int(i), *band, freqs);
                    for (int k = 0; k < freqs.size(); ++k)
                        chainValues[k] *= values[k];
                } else {
                    for (int k = 0; k < freqs.size(); ++k)
                        chainValues[k] *= stage.valueAt(2.0 * M_PI * freqs[k]);
                }
            }
            for (int k = 0; k < freqs.size(); ++k)
                response[k] *= chainValues[k];
        } else {
            multiply(*extra);
        }
    }

    QVector<QPointF> levels(freqs.size());
    for (int k = 0; k < freqs.size(); ++k) {
        m_mainCurveDb[k] = levelDb(std::norm(response[k]));
        levels[k] = QPointF(freqs[k], m_mainCurveDb[k]);
    }
    m_mainCurve->setSamples(levels);
    if (m_phaseVisible) {
        QVector<QPointF> phases(freqs.size());
        // std::arg lies between -180 and 180 degrees, so the phase is wrapped: a true phase of
        // -190 degrees is drawn at 170.
        for (int k = 0; k < freqs.size(); ++k)
            phases[k] = QPointF(freqs[k], std::arg(response[k]) / (M_PI / 180.0));
        m_phaseCurve->setSamples(phases);
    }
    onMainCurvesUpdated();
    replot();
}

std::unique_ptr<Zan::Filter> EqGui::buildExtraFilter()
{
    // The neutral case, leaving the summed curve to the model's bands.
    return std::make_unique<Zan::BypassFilter>(Zan::StandardGrid);
}

void EqGui::updateMainCurveStyle()
{
    m_mainCurve->setPen(m_mainCurvePen);
}

void EqGui::setHoveredEq(int id)
{
    // While a band is highlighted through setHighlightEq, hovering is not reported; a repeated id
    // is not emitted again.
    if (id == m_hoveredEq || m_highlightEq != -1)
        return;
    m_hoveredEq = id;
    emit eqHovered(id);
}

void EqGui::updateHighlightCurve()
{
    EqMarker *marker = highlightedMarker();
    setHoveredEq(marker ? marker->id() : -1);
    highlightCurveBelongingToMarker(marker);
}

void EqGui::setCurrentEqId(int id)
{
    setHoveredEq(id);
}

void EqGui::highlightCurveBelongingToMarker(EqMarker *marker)
{
    // With bypass on, the bands have no share in the summed curve, so no single band is drawn
    // either.
    const bool shown = m_eqGuiVisible && marker && !m_bypassModelEqs && marker->isVisibleTo(this) && m_model;
    m_highlightCurve->setVisible(shown);
    if (shown) {
        const int type = modelValue(marker->id(), EqTableModel::TypeColumn).toInt();
        // During a quality drag the mover's value is ahead of the model, which may not be written
        // until the button is released. Frequency and gain come from the marker for the same
        // reason.
        const double q = m_qualityMover ? m_qualityMover->q()
                                        : modelValue(marker->id(), EqTableModel::QualityColumn).toDouble();
        // Relies on the order of the Eqtype values: types outside this span get no band curve.
        if (type >= Zan::EqLowPass6 && type <= Zan::EqAllpass12) {
            const Zan::BiquadFilter band(marker->freq(), Zan::Eqtype(type), q, marker->gain(),
                                         Zan::SamplingMetaData(modelSR(), Zan::StandardGridBins));
            const QVector<double> &freqs = CurvePlot::DefaultFrequencyVector;
            QVector<QPointF> levels(freqs.size());
            for (int k = 0; k < freqs.size(); ++k)
                levels[k] = QPointF(freqs[k], levelDb(std::norm(band.valueAt(2.0 * M_PI * freqs[k]))));
            m_highlightCurve->setSamples(levels);
        } else {
            m_highlightCurve->setVisible(false);
        }
    }
    // Needed in the hidden case too, or the former curve would stay on the canvas.
    replot();
}

void EqGui::setHighlightEq(int id)
{
    // Must come before m_highlightEq changes, since the previous marker is found through it. An id
    // of -1 ends the highlighting.
    if (EqMarker *previous = currentMarkerOrNull())
        previous->setHighlighted(false);
    m_highlightEq = id;
    EqMarker *marker = currentMarkerOrNull();
    if (marker)
        marker->setHighlighted(true);
    highlightCurveBelongingToMarker(marker);
}

template <typename Write>
void EqGui::writeToModel(Write write)
{
    if (!m_model)
        return;
    // Keeps dataChanged from running updateAll in the middle of a write. Otherwise the frequency
    // write in updateEqFromMarkerPosition would reset the marker to the model's old gain, and that
    // old gain would then be written as the new one.
    m_updatingModel = true;
    write();
    m_updatingModel = false;
    // Reads everything back, so the markers show what the model accepted, even if it changed the
    // value.
    updateAll();
}

void EqGui::updateEqFromMarkerPosition(int id)
{
    const EqMarker *marker = this->marker(id);
    if (!marker)
        return;
    writeToModel([&] {
        m_model->setData(m_model->index(id, EqTableModel::FrequencyColumn), marker->freq(), Qt::EditRole);
        // A pass or allpass marker's height means nothing: its nominal gain must not replace the
        // band's stored one.
        if (!eqTypeTraits(marker->type()).fixedHeight)
            m_model->setData(m_model->index(id, EqTableModel::GainColumn), marker->gain(), Qt::EditRole);
    });
}

void EqGui::updateQFromMover()
{
    if (!m_qualityMover)
        return;
    writeToModel([this] {
        m_model->setData(m_model->index(m_qualityMover->id(), EqTableModel::QualityColumn), m_qualityMover->q(),
                         AbstractTreeTableModel::RawValueRole);
    });
}

void EqGui::updateEqType(int id, Zan::Eqtype type)
{
    writeToModel([&] {
        m_model->setData(m_model->index(id, EqTableModel::TypeColumn), uint(type), AbstractTreeTableModel::RawValueRole);
    });
}

void EqGui::forceUpdateTracker()
{
    if (m_picker)
        m_picker->refreshDisplay();
}

void EqGui::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    EqMarker *marker = highlightedMarker();
    if (!marker)
        return;
    // Exactly Ctrl starts a quality drag; Ctrl with Shift moves the marker instead. For a type
    // without quality drag, Ctrl does nothing.
    if (event->modifiers() == Qt::ControlModifier) {
        if (eqTypeTraits(marker->type()).qualityDrag) {
            m_qualityMover.reset(); // the old mover gives its cursor back first
            m_qualityMover = std::make_unique<QualityMover>(
                marker, modelValue(marker->id(), EqTableModel::QualityColumn).toDouble());
            // The backing store is switched off just for drags that write live; with
            // liveModelUpdate false it stays as it is.
            setLiveDragUnderWay(liveModelUpdate);
        }
        return;
    }
    m_movingMarker = marker;
    marker->startMoving();
    setLiveDragUnderWay(liveModelUpdate);
}

// With live updates every move of a drag replots the whole canvas: its backing store then adds only a
// fresh pixmap, its fill and its copy to each move, about half the paint at scale 2, for the same
// picture. Outside such drags it stays: it spares drawing the curves again when the tracker or a
// marker repaints.
void EqGui::setLiveDragUnderWay(bool underWay)
{
    auto *plotCanvas = qobject_cast<QwtPlotCanvas *>(canvas());
    // m_backingStoreOffForDrag records that a drag switched the store off, so ending a drag
    // restores just what was changed here. Repeated calls with the same state do nothing.
    if (!plotCanvas || underWay == m_backingStoreOffForDrag)
        return;
    if (underWay && !plotCanvas->testPaintAttribute(QwtPlotCanvas::BackingStore))
        return; // off already: nothing to give back afterwards
    plotCanvas->setPaintAttribute(QwtPlotCanvas::BackingStore, !underWay);
    m_backingStoreOffForDrag = underWay;
}

void EqGui::mouseMoveEvent(QMouseEvent *event)
{
    // From plot to canvas coordinates: with the canvas at (50, 10), an event at (120, 40) is the
    // canvas point (70, 30).
    const QPoint pos = event->localPos().toPoint() - canvas()->pos();
    if (m_qualityMover) {
        m_qualityMover->moveTo(pos);
        // Shows the new quality at once, even when the model is not written until release.
        updateHighlightCurve();
        if (liveModelUpdate)
            updateQFromMover();
        return;
    }
    // A marker stays at its last place inside the canvas when the pointer leaves it; a quality
    // drag, handled above, goes on outside.
    if (!m_movingMarker || !canvas()->geometry().contains(event->localPos().toPoint()))
        return;
    m_movingMarker->moveCentre(pos);
    updateHighlightCurve();
    if (liveModelUpdate)
        updateEqFromMarkerPosition(m_movingMarker->id());
}

void EqGui::mouseReleaseEvent(QMouseEvent *)
{
    if (m_movingMarker) {
        EqMarker *marker = m_movingMarker;
        // Written regardless of liveModelUpdate: without live updates, this is the one write of
        // the whole drag.
        updateEqFromMarkerPosition(marker->id());
        marker->finishMoving();
        m_movingMarker = nullptr;
    } else if (m_qualityMover) {
        // Reads the mover, so it must come before the reset.
        updateQFromMover();
        m_qualityMover.reset();
    }
    // Called whether or not a drag was running; it does nothing unless a drag switched the backing
    // store off.
    setLiveDragUnderWay(false);
}

void EqGui::resizeEvent(QResizeEvent *event)
{
    // The base class lays out the canvas first; the label count depends on its height, and the
    // marker positions on the resulting scale.
    CurvePlot::resizeEvent(event);
    fitGainLabels();
    updateMarkers();
}

void EqGui::fitGainLabels()
{
    // As many steps as labels stand apart on the drawing area, a label's height and a half from one to the
    // next: a plot 88 px tall showed nine touching labels from 20 to -20.
    constexpr int MostSteps = 8; // Qwt's own
    const QwtScaleWidget *scale = axisWidget(m_yAxis);
    const double pitch = 1.5 * scale->scaleDraw()->maxLabelHeight(scale->font());
    // A label height of zero would otherwise lead to a division by zero below.
    if (pitch <= 0)
        return;
    // With labels 14 px high the pitch is 21 px, so a canvas of 100 px takes 4 steps. A canvas
    // lower than one pitch still gets 1.
    const int steps = std::clamp(int(canvas()->height() / pitch), 1, MostSteps);
    // Most resizes leave the count as it was and so skip the extra replot.
    if (steps == axisMaxMajor(m_yAxis))
        return;
    const QwtInterval shown = axisInterval(m_yAxis);
    setAxisMaxMajor(m_yAxis, steps);
    // Qwt divides the axis again from the bounds setAxisScale last gave: an axis given its ticks
    // (setAxisScaleDiv) has none and showed Qwt's default, 0 to 1000.
    if (!axisAutoScale(m_yAxis))
        setAxisScale(m_yAxis, shown.minValue(), shown.maxValue());
    updateAxes();
    replot();
}

void EqGui::setMainCurveColor(const QColor &colour)
{
    // The summed curve's look is kept in m_mainCurvePen and applied by updateMainCurveStyle, so
    // changes go to that member; a pen set on the curve alone would be lost at the next style
    // update.
    m_mainCurvePen.setColor(colour);
    updateMainCurveStyle();
}

int EqGui::mainCurveWidth() const
{
    return designWidth(m_mainCurvePen);
}

void EqGui::setMainCurveWidth(int width)
{
    m_mainCurvePen.setWidthF(screenWidth(width));
    updateMainCurveStyle();
}

QColor EqGui::phaseCurveColor() const
{
    return m_phaseCurve->pen().color();
}

void EqGui::setPhaseCurveColor(const QColor &colour)
{
    // Changes the pen on the curve itself and leaves m_phaseCurvePen as it was; phaseCurveColor
    // and phaseCurveWidth read the curve's pen too.
    changePen(m_phaseCurve, [&colour](QPen &pen) { pen.setColor(colour); });
}

int EqGui::phaseCurveWidth() const
{
    return designWidth(m_phaseCurve->pen());
}

void EqGui::setPhaseCurveWidth(int width)
{
    changePen(m_phaseCurve, [width](QPen &pen) { pen.setWidthF(screenWidth(width)); });
}

QColor EqGui::highlightCurveColor() const
{
    return m_highlightCurve->pen().color();
}

void EqGui::setHighlightCurveColor(const QColor &colour)
{
    // Affects the outline alone; the translucent fill has its own colour, set through
    // setHighlightCurveBrush.
    changePen(m_highlightCurve, [&colour](QPen &pen) { pen.setColor(colour); });
}

int EqGui::highlightCurveWidth() const
{
    return designWidth(m_highlightCurve->pen());
}

void EqGui::setHighlightCurveWidth(int width)
{
    changePen(m_highlightCurve, [width](QPen &pen) { pen.setWidthF(screenWidth(width)); });
}

QBrush EqGui::highlightCurveBrush() const
{
    return m_highlightCurve->brush();
}

void EqGui::setHighlightCurveBrush(const QBrush &brush)
{
    m_highlightCurve->setBrush(brush);
}

} // namespace ZanGui
