/*
 * Lays out the curve selection and the four plots, and carries curves from the CurveSource to
 * them. A change of selection, input or routing ends in updateShowState, which stores the shown
 * ids in m_shown and asks updateCurve for each. A complete curve is drawn at once; an incomplete
 * one is sent for recomputation, the group goes busy, and onCurveCompleted draws it later. Busy
 * ends when allCurvesComplete finds nothing pending among m_shown, so that set has to be current
 * before curves are requested.
 */
#include "app/designer/plots/plotgroup.h"

#include "app/designer/document/curvesource.h"
#include "app/designer/plots/curveplotpicker.h"
#include "app/designer/plots/eqplot.h"
#include "app/designer/plots/extracurvepicker.h"
#include "app/designer/plots/fircoeffplot.h"
#include "app/designer/plots/groupdelayplot.h"
#include "app/designer/plots/phaseplot.h"
#include "app/designer/plots/plotgroupcontrol.h"
#include "app/designer/widgets/alignedplots.h"
#include "app/designer/widgets/palette.h"
#include "app/designer/widgets/readableplot.h"
#include "app/designer/widgets/verticalscrollarea.h"
#include "app/logging.h"
#include "qel/project/dbmanager.h"
#include "zan/filters/firfilter.h"
#include "zan/response/plottable.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/accordeonwidget.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QGridLayout>
#include <QMultiMap>
#include <QScrollBar>

#include <qwt_scale_widget.h>

namespace {

// The narrowest the response plots' drawing areas become, in design pixels: their axes come on top.
constexpr int MinimumCanvasWidth = 160;
// Below the curves, where the window is narrowest (a high scale): the page beside keeps what its rows need.
constexpr int MinimumCanvasWidthAbove = 60;
// The gap to the page column beside the curves column; above the plots the window's spacing is enough.
constexpr int LeftMarginPx = 9;
// The least height of a plot's drawing area in design pixels: the column scrolls, and the plots whose
// axes need less (Phase, FIR Coeffs) were left 150 px tall at 192 DPI, a third of it under the phase
// plot's controls.
constexpr int LeastCanvasHeight = 106;
// How many rows the curve list shows above the plots: the plots keep the rest of the height.
constexpr int CurveListRowsAbove = 5;

// The curves every plot holds, in this order: per input its totals and EQs, per output its curves, then
// the extra curve. The designer's presets have at most 8 inputs and 6 outputs.
QList<Qel::FullCurveId> registeredCurves()
{
    QList<Qel::FullCurveId> ids;
    for (int input = 0; input < 8; ++input)
        for (int kind : {Qel::Sum, Qel::MasterEq, Qel::RoomEq, Qel::Net})
            ids.append(Qel::FullCurveId(kind, Qel::InputSide, input));
    for (int output = 0; output < 6; ++output)
        for (int kind : {Qel::Measurement, Qel::Iir, Qel::Fir, Qel::NetFilter, Qel::Net})
            ids.append(Qel::FullCurveId(kind, Qel::OutputSide, output));
    // 8 inputs with 4 curves, 6 outputs with 5 and this one make 63 ids.
    ids.append(ExtraCurvePicker::curveId);
    return ids;
}

QVector<double> toDoubles(const std::vector<float> &values) { return QVector<double>(values.cbegin(), values.cend()); }

} // namespace

// curves and db are dereferenced in the initialisers, so neither may be null. curves is kept and
// used for as long as the group lives, while db itself is not stored.
PlotGroup::PlotGroup(CurveSource *curves, Qel::DbManager *db, SelectedInputSource *selection, QWidget *parent)
    : QWidget(parent)
    , m_curves(curves)
    , m_control(new PlotGroupControl(curves->preset(), selection, this))
    , m_picker(new ExtraCurvePicker(db->extraMeasurementListModel(), curves, this))
    , m_eqPlot(new EqPlot(db->projectSettings(), this))
    , m_phasePlot(new PhasePlot(this))
    , m_groupDelayPlot(new GroupDelayPlot(db->projectSettings(), this))
    , m_firPlot(new FirCoeffPlot(this))
    , m_plotColumn(new VerticalScrollArea(this))
    , m_accordeon(new ZanGui::AccordeonWidget(m_plotColumn))
    , m_busy(new ZanGui::ExtendedBusyAnimation(QStringLiteral("://resources/busy.gif"), this))
{
    // Curve ids travel as signal arguments, and a queued connection can only deliver a type that
    // Qt's meta-type system knows.
    Qel::registerFullCurveIdMetaType();
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(LeftMarginPx, 0, 0, 0);
    grid->addWidget(m_control, 0, 0);
    grid->addWidget(m_picker, 1, 0);
    // The row span of -1 stretches the plot column to the grid's bottom edge, beside both the list
    // and the extra curve.
    grid->addWidget(m_plotColumn, 0, 1, -1, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The open plots keep readable heights; where the window is shorter than they need (a high scale) the
    // plot column scrolls rather than squeezing them.
    m_plotColumn->setFrameShape(QFrame::NoFrame);
    m_plotColumn->setWidget(m_accordeon);
    // Scrolling moves the plots under a resting pointer without any mouse move, so a position
    // remembered by a picker would no longer match the curve beneath it.
    connect(m_plotColumn->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        for (CurvePlotPicker *picker : findChildren<CurvePlotPicker *>())
            picker->forgetPointer();
    });

    m_accordeon->addWidget(m_eqPlot, tr("Amplitude"), 1);
    m_accordeon->addWidget(m_phasePlot, tr("Phase"), 0);
    m_accordeon->addWidget(m_groupDelayPlot, tr("Group Delay"), 0);
    m_accordeon->addWidget(m_firPlot, tr("FIR Coeffs"), 0);
    m_accordeon->setWidgetOpen(m_phasePlot, false);
    m_accordeon->setWidgetOpen(m_firPlot, false);
    // The FIR plot is left out here and in the alignment below: its x axis is time, not frequency.
    for (QwtPlot *plot : {static_cast<QwtPlot *>(m_eqPlot), static_cast<QwtPlot *>(m_phasePlot),
                          static_cast<QwtPlot *>(m_groupDelayPlot)})
        plot->axisWidget(QwtPlot::xBottom)->setMinBorderDist(60, 50);
    // The plots stay readable when the window is as narrow as its screen allows: their minimum is the
    // drawing area's and their axes'.
    const int canvasWidth = ZanGui::Scaler(this).px(MinimumCanvasWidth);
    for (QwtPlot *plot : {static_cast<QwtPlot *>(m_eqPlot), static_cast<QwtPlot *>(m_phasePlot),
                          static_cast<QwtPlot *>(m_groupDelayPlot), static_cast<QwtPlot *>(m_firPlot)}) {
        plot->axisWidget(QwtPlot::yRight)->setMargin(1);
        plot->canvas()->setMinimumWidth(canvasWidth);
        ReadablePlot::keepCanvasReadable(plot, LeastCanvasHeight);
    }
    // One frequency at one x down the column.
    AlignedPlots::keepAligned({m_eqPlot, m_phasePlot, m_groupDelayPlot});

    m_busy->setExplanation(tr("Recomputing Graphs..."));
    m_busy->setAutoFillBackground(true);
    m_busy->setStyleSheet(Palette::BusyAnimationStyleSheet);

    connect(curves, &CurveSource::resultInvalidated, this, &PlotGroup::onCurveInvalidated);
    connect(curves, &CurveSource::resultCompleted, this, &PlotGroup::onCurveCompleted);
    connect(curves, &CurveSource::routingChanged, this, &PlotGroup::updateAll);
    // The curves that need speaker data come into the list, or leave it, with the measurements.
    connect(curves, &CurveSource::speakerDataValidityChanged, this, &PlotGroup::updateAll);
    connect(curves, &CurveSource::samplerateChanged, this, &PlotGroup::updateFreqRange);
    // Latencies go straight to the phase plot, which decides itself whether its offset follows
    // them.
    connect(curves, &CurveSource::latencyChanged, m_phasePlot, &PhasePlot::notifyLatencyChanged);
    connect(m_control, &PlotGroupControl::stateChanged, this, &PlotGroup::updateShowState);
    // The picker learns the new input before updateAll, because updateShowState reads the picker's
    // check state and its current curve.
    connect(m_control, &PlotGroupControl::currentInputChanged, this, [this] {
        m_picker->setCurrentInput(m_control->currentInput());
        updateAll();
    });
    connect(m_control, &PlotGroupControl::currentFreqRangeChanged, this, &PlotGroup::updateFreqRange);
    connect(m_picker, &ExtraCurvePicker::curveChanged, this, &PlotGroup::updateExtraCurve);

    // The plots get their curves before the list is filled: setCurvesList is handed the amplitude
    // plot, and showing a curve later presumes that all four plots hold it.
    initCurves();
    updateCurveList();
    // A negative input means that none is selected; nothing is then checked in advance.
    if (m_control->currentInput() >= 0)
        m_control->setCheckedCurves({Qel::FullCurveId(Qel::Net, Qel::InputSide, m_control->currentInput())});
    m_eqPlot->reloadSettings();
    m_groupDelayPlot->reloadSettings();
    updateCurves();
}

// Moves the same three widgets to other grid cells and adapts their sizes; no widget is created or
// destroyed, so checks, samples and connections survive a change of form.
void PlotGroup::setCurvesForm(CurvesForm form)
{
    // m_curvesForm starts as Beside, the arrangement the constructor builds, so a first call with
    // Beside rightly does nothing.
    if (form == m_curvesForm)
        return;
    m_curvesForm = form;
    const bool stacked = form == CurvesForm::AboveStacked;
    const bool above = form == CurvesForm::Above || stacked;
    m_picker->setNarrow(form == CurvesForm::BesideNarrow);
    m_control->setListRows(above ? CurveListRowsAbove : 0);
    const int canvasWidth = ZanGui::Scaler(this).px(above ? MinimumCanvasWidthAbove : MinimumCanvasWidth);
    for (QwtPlot *plot : {static_cast<QwtPlot *>(m_eqPlot), static_cast<QwtPlot *>(m_phasePlot),
                          static_cast<QwtPlot *>(m_groupDelayPlot), static_cast<QwtPlot *>(m_firPlot)})
        plot->canvas()->setMinimumWidth(canvasWidth);
    // The cast relies on the constructor having installed a QGridLayout on this widget.
    auto *grid = static_cast<QGridLayout *>(layout());
    // removeWidget only takes a widget out of the layout; it keeps its parent and is added again
    // below.
    for (QWidget *widget : {static_cast<QWidget *>(m_control), static_cast<QWidget *>(m_picker),
                            static_cast<QWidget *>(m_plotColumn)})
        grid->removeWidget(widget);
    if (stacked) {
        // The curve list, the extra curve below it, then the plots.
        grid->addWidget(m_control, 0, 0, Qt::AlignLeft);
        grid->addWidget(m_picker, 1, 0, Qt::AlignLeft);
        grid->addWidget(m_plotColumn, 2, 0);
        // Row stretches belong to the grid and outlast the widgets in a row, so each branch sets
        // both row 1 and row 2. Going from Above to AboveStacked would otherwise leave row 1, now
        // the extra curve's, stretching along with the plots.
        grid->setRowStretch(1, 0);
        grid->setRowStretch(2, 1);
        grid->setContentsMargins(0, 0, 0, 0);
    } else if (above) {
        // The curve list and the extra curve side by side in one row over the plots.
        grid->addWidget(m_control, 0, 0, Qt::AlignLeft);
        grid->addWidget(m_picker, 0, 1, Qt::AlignTop);
        // The plots span both columns, since the list and the extra curve share the row above.
        grid->addWidget(m_plotColumn, 1, 0, 1, 2);
        grid->setRowStretch(1, 1);
        grid->setRowStretch(2, 0);
        grid->setContentsMargins(0, 0, 0, 0);
    } else {
        grid->addWidget(m_control, 0, 0);
        grid->addWidget(m_picker, 1, 0);
        grid->addWidget(m_plotColumn, 0, 1, -1, 1);
        grid->setRowStretch(1, 0);
        grid->setRowStretch(2, 0);
        grid->setContentsMargins(LeftMarginPx, 0, 0, 0);
    }
    // The layouts up to the window learn the new width now: the window's size rules ask at once.
    for (QWidget *widget = this; widget && !widget->isWindow(); widget = widget->parentWidget())
        widget->updateGeometry();
}

bool PlotGroup::allCurvesComplete() const
{
    for (const Qel::FullCurveId &id : m_shown) {
        if (id.kind != Qel::Overlay && m_curves->hasCurve(id) && !m_curves->isComplete(id))
            return false;
    }
    // Also reached when nothing is shown, so an empty selection counts as complete.
    return true;
}

// Disabling the group blocks the curve list and the plots together while results are pending. The
// signal goes out on every call with false, even if the group was not busy before, so a receiver
// must cope with repeats.
void PlotGroup::setBusy(bool busy)
{
    m_busyState = busy;
    m_busy->setBusy(busy);
    setEnabled(!busy);
    if (!busy)
        emit curveComputationCompleted();
}

// Called after each drawn curve: with two curves pending, the first one is drawn when it arrives,
// but the group stays disabled until the second is complete too.
void PlotGroup::leaveBusyIfComplete()
{
    if (allCurvesComplete())
        setBusy(false);
}

// All four plots register the same ids, so one set of shown ids can be handed to each of them
// unchanged.
void PlotGroup::initCurves()
{
    const QList<Qel::FullCurveId> ids = registeredCurves();
    m_eqPlot->setCurves(ids);
    m_phasePlot->setCurves(ids);
    m_groupDelayPlot->setCurves(ids);
    m_firPlot->setCurves(ids);
}

// Rebuilds the list for the current input, then carries the checks over. Which kinds are offered
// depends on two conditions: EQ curves need hasEqs, measurements and totals need valid speaker
// data, and the input's Sum needs both.
void PlotGroup::updateCurveList()
{
    const int input = m_control->currentInput();
    if (input < 0)
        return;
    const QList<int> outputs = m_curves->outputsForInput(input);
    const bool eqs = m_curves->hasEqs();
    const bool speakers = m_curves->isSpeakerDataValid();

    // The key -1 collects the input's own curves and sorts them before the outputs, whose keys are
    // their numbers. QMultiMap returns the values of one key latest inserted first, so the order
    // of the inserts below matters to whoever reads the map.
    QMultiMap<int, Qel::FullCurveId> curves;
    if (speakers && eqs)
        curves.insert(-1, {Qel::Sum, Qel::InputSide, input});
    if (eqs) {
        curves.insert(-1, {Qel::MasterEq, Qel::InputSide, input});
        curves.insert(-1, {Qel::RoomEq, Qel::InputSide, input});
    }
    if (speakers)
        curves.insert(-1, {Qel::Net, Qel::InputSide, input});
    for (int output : outputs) {
        if (speakers)
            curves.insert(output, {Qel::Measurement, Qel::OutputSide, output});
        if (eqs)
            curves.insert(output, {Qel::Iir, Qel::OutputSide, output});
        // The FIR is offered unconditionally: without EQs and speaker data it is the only entry an
        // output has.
        curves.insert(output, {Qel::Fir, Qel::OutputSide, output});
        if (eqs)
            curves.insert(output, {Qel::NetFilter, Qel::OutputSide, output});
        if (speakers)
            curves.insert(output, {Qel::Net, Qel::OutputSide, output});
    }

    // The checks are taken before setCurvesList replaces the list they refer to.
    const QSet<Qel::FullCurveId> previous = m_control->checkedCurves();
    m_control->setCurvesList(curves, m_eqPlot);
    // The automatic phase offset follows the smallest latency, so the phase plot needs the count
    // and the latencies of the outputs this input feeds.
    m_phasePlot->setNOutputs(outputs.size());
    for (int output : outputs)
        m_phasePlot->notifyLatencyChanged(output, m_curves->targetLatency(output));
    updateControlHeaders();

    QSet<Qel::FullCurveId> checked = m_control->checkedCurves();
    // Input-side checks follow the input: with Net checked for input 0, a switch to input 3 checks
    // Net of input 3. Output-side ids are not translated, as they name the output itself.
    for (const Qel::FullCurveId &id : previous) {
        if (id.side == Qel::InputSide)
            checked.insert(Qel::FullCurveId(id.kind, Qel::InputSide, input));
    }
    m_control->setCheckedCurves(checked);
}

void PlotGroup::updateControlHeaders()
{
    QList<QPair<QString, bool>> headers;
    // Headers are appended in the order of outputsForInput, so their position tells which output
    // they belong to.
    for (int output : m_curves->outputsForInput(m_control->currentInput()))
        headers.append(qMakePair(m_curves->nameForOutput(output), m_curves->isMute(output)));
    m_control->setHeaders(headers);
}

void PlotGroup::updateShowState()
{
    qCDebug(lcApp) << "Updating show state...";
    // Only what the list names is drawn: a curve it leaves out could be neither told apart nor unchecked.
    QSet<Qel::FullCurveId> shown = m_control->offeredCheckedCurves();
    // The extra curve is checked in the picker, not in the list, and has to be added separately.
    if (m_picker->isExtraCurveChecked())
        shown.insert(ExtraCurvePicker::curveId);
    m_eqPlot->setVisibilityState(shown);
    m_phasePlot->setVisibilityState(shown);
    m_groupDelayPlot->setVisibilityState(shown);
    m_firPlot->setVisibilityState(shown);
    // m_shown must be set before updateCurves, which loops over it, and before any result arrives,
    // since the completion and invalidation handlers ignore ids outside it.
    m_shown = shown;
    // All shown curves are sent again, not just the new ones: the phase plot, for one, drops the
    // samples of a curve when it is hidden.
    updateCurves();
}

void PlotGroup::updateCurves()
{
    // The loop runs over a copy, because drawing a curve can emit curveComputationCompleted, and a
    // receiver may change m_shown in the middle of it.
    const QSet<Qel::FullCurveId> shown = m_shown;
    for (const Qel::FullCurveId &id : shown) {
        // The extra curve's data come from the picker; the CurveSource is not asked for it.
        if (id.kind == Qel::Overlay) {
            updateExtraCurve();
            continue;
        }
        for (Qel::CurveCalculator::ResultFormat format : m_curves->resultFormats(id))
            updateCurve(id, format);
    }
}

// The picker's curve takes the same path as a computed complex spectrum, so it reaches the
// amplitude, phase and group-delay plots.
void PlotGroup::updateExtraCurve() { setCurve(ExtraCurvePicker::curveId, m_picker->currentCurve()); }

// Draws one result of a curve, or requests it. A curve the source does not know is skipped without
// touching the busy state; an incomplete one returns here through onCurveCompleted.
void PlotGroup::updateCurve(const Qel::FullCurveId &id, Qel::CurveCalculator::ResultFormat format)
{
    if (!m_curves->hasCurve(id))
        return;
    if (!m_curves->isComplete(id)) {
        qCDebug(lcApp).noquote() << id.toString() << "is not complete. Trigger recomputation.";
        m_curves->recompute(id);
        setBusy(true);
        return;
    }
    switch (format) {
    case Qel::CurveCalculator::ComplexSpectrum:
        setCurve(id, m_curves->getCurve(id));
        break;
    case Qel::CurveCalculator::IrregularSpectrum:
        setIrregularCurve(id, m_curves->getIrregularCurve(id));
        break;
    case Qel::CurveCalculator::FirResult: {
        // The shared pointer keeps the filter alive while showFirCoeffs works with references into
        // it.
        const std::shared_ptr<const Zan::FirFilter> fir = m_curves->getFirFilter(id);
        showFirCoeffs(id, fir.get(), m_curves->getPreFirDelay(id.channel));
        break;
    }
    // This format has no plot of its own, but the busy check below still runs for it.
    case Qel::CurveCalculator::FilterResult:
        break;
    }
    leaveBusyIfComplete();
}

// A hidden curve is not recomputed now; updateCurve finds it incomplete when it is next shown. For
// a shown one the old samples stay in the plots, behind the busy overlay, until the new result
// arrives.
void PlotGroup::onCurveInvalidated(const Qel::FullCurveId &id)
{
    if (!m_shown.contains(id))
        return;
    qCDebug(lcApp).noquote() << "Triggering recomputation of" << id.toString();
    m_curves->recompute(id);
    setBusy(true);
}

// A result for a curve that was hidden in the meantime is not drawn.
void PlotGroup::onCurveCompleted(const Qel::FullCurveId &id)
{
    if (!m_shown.contains(id))
        return;
    for (Qel::CurveCalculator::ResultFormat format : m_curves->resultFormats(id))
        updateCurve(id, format);
}

// The list comes first, because updateShowState shows only checked curves that the list offers.
void PlotGroup::updateAll()
{
    updateCurveList();
    updateShowState();
    // If no computed curve is shown any more, updateCurve never reaches its own check, and the
    // group would stay disabled without this one.
    leaveBusyIfComplete();
}

// Only these two plots keep an axis range in the project settings.
void PlotGroup::reloadSettings()
{
    m_eqPlot->reloadSettings();
    m_groupDelayPlot->reloadSettings();
    updateCurves();
}

void PlotGroup::checkUpdateInputSelector() { m_control->checkUpdateInputSelector(); }

void PlotGroup::updateFreqRange()
{
    // Choice 1 reaches up to half the sample rate, 24000 Hz at 48000 Hz, which is why a change of
    // sample rate also leads here. Any other choice ends at 20 kHz.
    const double upperHz = m_control->currentFreqRange() == 1 ? m_curves->samplerate() / 2 : 20000.0;
    m_eqPlot->setFreqRange(20, upperHz);
    m_phasePlot->setFreqRange(20, upperHz);
    m_groupDelayPlot->setFreqRange(20, upperHz);
}

void PlotGroup::setCurve(const Qel::FullCurveId &id, const QPair<QVector<std::complex<float>>, Zan::SamplingMetaData> &curve)
{
    const Zan::Plottable plottable = Zan::prepareComplexCurveForPlotting(curve);
    m_eqPlot->setCurveSamples(id, plottable.freqsHz, plottable.levelsDb);
    m_phasePlot->setCurveSamples(id, plottable.freqsHz, plottable.phasesDeg);
    const auto delays = plottable.groupDelay();
    // groupDelay() returns the delays first and their frequencies second, while setCurveSamples
    // takes x before y, hence the swap.
    m_groupDelayPlot->setCurveSamples(id, delays.second, delays.first);
}

void PlotGroup::setIrregularCurve(const Qel::FullCurveId &id,
                                  const QPair<QVector<std::complex<double>>, QVector<double>> &curve)
{
    // The id decides how the data are prepared: curves of relative amplitude take the EQ path, all
    // others the general one.
    const Zan::Plottable plottable = Qel::isRelativeAmplitude(id) ? Zan::splitEqCurveForPlotting(curve)
                                                                  : Zan::prepareIrregularCurveForPlotting(curve);
    m_eqPlot->setCurveSamples(id, plottable.freqsHz, plottable.levelsDb);
    m_phasePlot->setCurveSamples(id, plottable.freqsHz, plottable.phasesDeg);
    const auto delays = plottable.groupDelay();
    m_groupDelayPlot->setCurveSamples(id, delays.second, delays.first);
}

void PlotGroup::showFirCoeffs(const Qel::FullCurveId &id, const Zan::FirFilter *fir, const Zan::DelayTime &preFirDelay)
{
    // A FIR that could not be made leaves nothing to draw.
    if (!fir) {
        // Empty samples replace what an earlier filter left in the plot, for the taps and the
        // window alike.
        m_firPlot->setCurveSamples(id, {}, {});
        m_firPlot->setWindowSamples(id, {}, {});
        return;
    }
    const std::vector<float> &taps = fir->getFirCoeffs();
    const std::vector<float> &window = fir->getWindowCoeffs();
    qCDebug(lcApp).noquote() << "Show FIR coeffs" << id.toString() << ", coeffs:" << taps.size() << ", window:"
                             << window.size() << ", delay:" << preFirDelay.seconds * preFirDelay.sampleRate << "samples";
    const double fs = fir->samplingMetaData().sampleRate();
    QVector<double> timeMs(int(taps.size()));
    // Tap k lies k sample periods after the delay that precedes the FIR. At 48000 Hz with a delay
    // of 0.002 s, tap 480 stands at 10 + 2 = 12 ms.
    for (int k = 0; k < timeMs.size(); ++k)
        timeMs[k] = k * 1000.0 / fs + 1000.0 * preFirDelay.seconds;
    m_firPlot->setCurveSamples(id, timeMs, toDoubles(taps));
    // The window is drawn at the taps' times, so it needs exactly one value per tap; with any
    // other length its curve is hidden.
    if (window.size() == taps.size())
        m_firPlot->setWindowSamples(id, timeMs, toDoubles(window));
    else
        m_firPlot->setWindowSamples(id, {}, {});
}
