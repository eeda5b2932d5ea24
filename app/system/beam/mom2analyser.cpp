/*
 * Shows the state of a beam-steering optimiser in four plots and five read-only numbers. buildForm
 * creates the widgets and setUpPlots the axes and the long-lived plot items, in that order; later
 * updates only swap samples, except for the delay curves, which are rebuilt. While connected, each
 * finished computation triggers update, which reads the optimiser's results afresh, so the dialog
 * keeps no copy of them beyond what is drawn. The connection is made on show and dropped on close,
 * and a show also catches up with results already there.
 */
#include "app/system/beam/mom2analyser.h"

#include "app/system/kit/dialogsizing.h"

#include "app/logging.h"
#include "app/system/beam/cweightedmean.h"
#include "qel/beam/beamsteeringalgomom.h"
#include "zan/filters/beamsteeringmultibeamfilter.h"
#include "zan/filters/beamsteeringpatchedmodulationfilter.h"
#include "zangui/plot/curveplot.h"
#include "zangui/plot/frequencyscale.h"
#include "zangui/style/globalstyleparams.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <qwt_column_symbol.h>
#include <qwt_plot.h>
#include <qwt_plot_barchart.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_legenditem.h>
#include <qwt_scale_engine.h>

#include <cmath>

namespace {

QColor cycleColour(int n)
{
    // Without the style parameters the hue moves by 40° per index and repeats after nine: n = 9
    // gives 360 % 360 = 0, the same as n = 0.
    return ZanGui::GlobalStyleParams::isInitialized ? ZanGui::GlobalStyleParams::instance()->getColour(n)
                                                    : QColor::fromHsv((n * 40) % 360, 200, 230);
}

QPen curvePen(const QColor &colour, double width, Qt::PenStyle style)
{
    return QPen(QBrush(colour), width, style, Qt::SquareCap, Qt::BevelJoin);
}

QwtPlotCurve *newCurve(const QString &title, const QPen &pen, bool inLegend, QwtPlot *plot)
{
    auto *curve = new QwtPlotCurve(title);
    curve->setPen(pen);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    curve->setItemAttribute(QwtPlotItem::Legend, inLegend);
    // From here on the plot owns the curve and deletes it with itself, unless someone deletes the
    // curve earlier.
    curve->attach(plot);
    return curve;
}

QwtPlot *newPlot(const QString &name, QWidget *parent)
{
    auto *plot = new QwtPlot(parent);
    plot->setObjectName(name);
    plot->setMinimumHeight(100);
    return plot;
}

QDoubleSpinBox *numberBox(const QString &name, double min, double max, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(min, max);
    box->setDecimals(2);
    // Read-only stops the user, not setValue. The value is still rounded to two decimals, and one
    // outside the range shows as the nearest limit.
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

void setFrequencyAxis(QwtPlot *plot)
{
    plot->setAxisTitle(QwtPlot::xBottom, Mom2Analyser::tr("Frequency [Hz]"));
    // The engine has to come before the scale division, and the division comes last because it
    // replaces the one that setAxisScale would have calculated.
    plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    plot->setAxisScale(QwtPlot::xBottom, 20.0, 20000.0);
    plot->setAxisScaleDraw(QwtPlot::xBottom, new ZanGui::FrequencyScaleDraw);
    plot->setAxisScaleDiv(QwtPlot::xBottom, ZanGui::makeFrequencyScaleDiv());
}

} // namespace

Mom2Analyser::Mom2Analyser(const Qel::BeamsteeringAlgoMom *optimiser, QWidget *parent)
    : QDialog(parent), m_optimiser(optimiser)
{
    Q_ASSERT(optimiser);
    buildForm();
    setUpPlots();
    // A new element affects the FIR bars alone, so only they are redrawn; a new beam goes through
    // the full update. Both connections last as long as the dialog, unlike the one to the
    // optimiser.
    connect(m_elementSelector, qOverload<int>(&QSpinBox::valueChanged), this, &Mom2Analyser::updateFirCoeffs);
    connect(m_beamSelector, qOverload<int>(&QSpinBox::valueChanged), this, &Mom2Analyser::update);
}

Mom2Analyser::~Mom2Analyser() = default;

void Mom2Analyser::buildForm()
{
    setObjectName(QStringLiteral("Mom2Analyser"));
    setWindowTitle(tr("MOM 2 Analyser"));
    resize(Kos::Kep::openingDialogSize(this, QSize(914, 550)));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_ratingPlot = newPlot(QStringLiteral("ratingPlot"), this);
    m_gaussAmpliPlot = newPlot(QStringLiteral("gaussAmpliPlot"), this);
    m_firCoeffPlot = newPlot(QStringLiteral("firCoeffPlot"), this);
    m_phaseShiftPlot = newPlot(QStringLiteral("phaseShiftPlot"), this);
    m_elementSelector = new QSpinBox(this);
    m_elementSelector->setObjectName(QStringLiteral("elementSelector"));
    // No range is set, so QSpinBox's default of 0 to 99 applies. The selected beam can therefore
    // exceed what a filter has, which updateDelayCurves checks.
    m_beamSelector = new QSpinBox(this);
    m_beamSelector->setObjectName(QStringLiteral("beamSelector"));
    grid->addWidget(m_ratingPlot, 0, 0);
    grid->addWidget(m_gaussAmpliPlot, 0, 1);
    grid->addWidget(m_elementSelector, 1, 0);
    grid->addWidget(m_beamSelector, 1, 1);
    grid->addWidget(m_firCoeffPlot, 2, 0);
    // Spans rows 2 and 3, so it stands beside both the FIR plot and the form of numbers below it.
    grid->addWidget(m_phaseShiftPlot, 2, 1, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    form->setSizeConstraint(QLayout::SetMaximumSize);
    m_volume = numberBox(QStringLiteral("volumeDoubleSpinBox"), -10000, 100000, this);
    m_difference = numberBox(QStringLiteral("differenceDoubleSpinBox"), 0, 10000, this);
    m_silence = numberBox(QStringLiteral("silenceDoubleSpinBox"), -10000, 1000000, this);
    m_goScore = numberBox(QStringLiteral("goScoreDoubleSpinBox"), -10000, 100000, this);
    m_total = numberBox(QStringLiteral("totalDoubleSpinBox"), -10000, 100000, this);
    // The label takes its object name from the first entry and its translated text from the
    // second; the field is one of the boxes created above.
    const struct
    {
        const char *name;
        QString text;
        QDoubleSpinBox *field;
    } rows[] = {{"volumeLabel", tr("Loudness"), m_volume},
                {"differenceLabel", tr("Regularity"), m_difference},
                {"silenceLabel", tr("Silence"), m_silence},
                {"silenceLabel_2", tr("GO Score"), m_goScore},
                {"bTotalBLabel", tr("<b>Total</b>"), m_total}};
    for (const auto &row : rows) {
        auto *label = new QLabel(row.text, this);
        label->setObjectName(QString::fromLatin1(row.name));
        form->addRow(label, row.field);
    }
    grid->addLayout(form, 3, 0);
}

void Mom2Analyser::setUpPlots()
{
    setFrequencyAxis(m_phaseShiftPlot);
    m_phaseShiftPlot->setAxisTitle(QwtPlot::yLeft, tr("Delay [ms]"));
    m_phaseShiftPlot->setAxisScale(QwtPlot::yLeft, -3.0, 3.0);
    setFrequencyAxis(m_gaussAmpliPlot);
    m_gaussAmpliPlot->setAxisTitle(QwtPlot::yLeft, tr("xi"));
    m_gaussAmpliPlot->setAxisScale(QwtPlot::yLeft, -2.0, 2.0);
    setFrequencyAxis(m_ratingPlot);
    m_ratingPlot->setAxisTitle(QwtPlot::yLeft, tr("Rating"));
    m_ratingPlot->setAxisScale(QwtPlot::yLeft, -10.0, 40.0);
    m_firCoeffPlot->setAxisTitle(QwtPlot::xBottom, tr("t [samples]"));
    m_firCoeffPlot->setAxisScale(QwtPlot::xBottom, 0.0, 512.0, 32.0);
    m_firCoeffPlot->setAxisTitle(QwtPlot::yLeft, tr("FIR Coeff"));
    m_firCoeffPlot->setAxisScale(QwtPlot::yLeft, -1.0, 1.0);
    for (QwtPlot *plot : {m_phaseShiftPlot, m_gaussAmpliPlot, m_ratingPlot, m_firCoeffPlot})
        addGridToPlot(plot);

    m_legend = new QwtPlotLegendItem;
    m_legend->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
    m_legend->setMaxColumns(1); // one entry a line: the entries never run into each other
    m_legend->attach(m_ratingPlot);

    // The order of this table is fixed by updateRatings, which addresses the curves by index:
    // level, shape, silence, total. A new row needs a matching entry there and in both loops
    // below.
    const struct
    {
        const char *title;
        int colour; // -1: white
    } ratings[] = {{"Loudness", 0}, {"Regularity", 2}, {"Silence", 4}, {"Total", -1}};
    for (const auto &r : ratings) {
        const QColor c = r.colour < 0 ? QColor(Qt::white) : cycleColour(r.colour);
        m_ratingCurves << newCurve(tr(r.title), curvePen(c, r.colour < 0 ? 3 : 2, Qt::SolidLine), true, m_ratingPlot);
    }
    // A second set in the same colours, dashed, thinner and without legend entries. The solid
    // curves show the score of the FIR result over the default frequencies, the dashed ones the
    // scores stored with the optimiser's result.
    for (const auto &r : ratings) {
        const QColor c = r.colour < 0 ? QColor(Qt::white) : cycleColour(r.colour);
        m_scoredCurves << newCurve(QString(), curvePen(c, r.colour < 0 ? 2 : 1, Qt::DashLine), false, m_ratingPlot);
    }

    m_amplitudeBand = new QwtPlotIntervalCurve;
    m_amplitudeBand->setPen(curvePen(QColor(7, 74, 106), 0, Qt::SolidLine));
    m_amplitudeBand->setBrush(QColor(7, 74, 106, 40));
    m_amplitudeBand->setRenderHint(QwtPlotItem::RenderAntialiased);
    m_amplitudeBand->attach(m_gaussAmpliPlot);

    m_firBars = new QwtPlotBarChart;
    auto *symbol = new QwtColumnSymbol(QwtColumnSymbol::Box);
    symbol->setFrameStyle(QwtColumnSymbol::NoFrame);
    // The box symbol is filled with the palette's Window colour, so that is the role to set.
    // Without the style parameters the default palette stays.
    QPalette palette;
    if (ZanGui::GlobalStyleParams::isInitialized)
        palette.setColor(QPalette::Window, ZanGui::GlobalStyleParams::instance()->meterLevelMid());
    symbol->setPalette(palette);
    m_firBars->setSymbol(symbol);
    m_firBars->setSpacing(0);
    m_firBars->attach(m_firCoeffPlot);
}

void Mom2Analyser::addGridToPlot(QwtPlot *plot)
{
    auto *grid = new QwtPlotGrid;
    grid->attach(plot);
    m_grids << grid;
}

// Hides QWidget::update, which is not virtual, so only calls through this class reach it. Repaint
// requests through a QWidget pointer do not recompute anything.
void Mom2Analyser::update()
{
    qCDebug(lcApp) << "Updating MOM analyser...";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the wait cursor appear before the work starts. User input stays queued, so a selector
    // cannot be changed in the middle of an update.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    updateDelayCurves();
    updateAmplitudeBand();
    updateRatings();
    updateFirCoeffs();
    QApplication::restoreOverrideCursor();
    qCDebug(lcApp) << "Finished updating MOM analyser";
}

void Mom2Analyser::updateDelayCurves()
{
    // Deleting a curve detaches it from the plot. The list is cleared at once, so no dangling
    // pointer remains, and the number of curves may differ from one result to the next.
    qDeleteAll(m_delayCurves);
    m_delayCurves.clear();
    const int beam = m_beamSelector->value();
    const QVector<double> &f = ZanGui::CurvePlot::DefaultFrequencyVector;
    const auto &filters = m_optimiser->optimizerResult().beamFilters;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        // Empty entries and filters without the selected beam get no curve. With beam 2 chosen, a
        // filter with two beams (0 and 1) is skipped.
        if (!filters[i] || beam >= filters[i]->nBeams())
            continue;
        const auto modulation = filters[i]->patchedModulationFilter(beam);
        QVector<double> delaysMs(f.size());
        // Scaled by 1000 for the axis in milliseconds: 0.0012 becomes 1.2.
        for (int k = 0; k < f.size(); ++k)
            delaysMs[k] = modulation->delayForFreq(f[k]) * 1000.0;
        // The colour follows the filter's index, not the number of curves drawn, so a filter keeps
        // its colour when others are skipped.
        QwtPlotCurve *curve = newCurve(QString(), curvePen(cycleColour(int(i)), 2, Qt::SolidLine), false, m_phaseShiftPlot);
        curve->setSamples(f, delaysMs);
        m_delayCurves << curve;
    }
    m_phaseShiftPlot->replot();
}

void Mom2Analyser::updateAmplitudeBand()
{
    QVector<QwtIntervalSample> samples;
    const auto &profile = m_optimiser->optimizerResult().amplitudeProfile;
    // The profile is a callable that may be unset. The sample list then stays empty, and setting
    // it below clears the band of an earlier result.
    if (profile) {
        for (double f : ZanGui::CurvePlot::DefaultFrequencyVector) {
            const Qel::Mom::AbstractAmplitudeProfile p = profile(f);
            // Widths of 4 or more are left out as well. A centre of 0.5 with a width of 1 gives a
            // band from 0 to 1.
            if (p.width < 4.0) // also false for NaN: undefined frequencies are skipped
                samples << QwtIntervalSample(f, p.centre - 0.5 * p.width, p.centre + 0.5 * p.width);
        }
    }
    m_amplitudeBand->setSamples(samples);
    m_gaussAmpliPlot->replot();
}

void Mom2Analyser::updateRatings()
{
    const auto &firScore = m_optimiser->firResult().second;
    if (firScore) {
        const QVector<double> &f = ZanGui::CurvePlot::DefaultFrequencyVector;
        QVector<double> values[4];
        for (double freq : f) {
            // One call yields all four parts of the score, so each frequency is evaluated once and
            // the result spread over the four lists.
            const Qel::Mom::OptimizerScore s = firScore(freq);
            values[0] << s.level;
            values[1] << s.shape;
            values[2] << s.silence;
            values[3] << s.total;
        }
        // Same order as the curves, so index c picks the curve, the values and the box that belong
        // together. The GO score is not a mean and is set separately below.
        QDoubleSpinBox *means[4] = {m_volume, m_difference, m_silence, m_total};
        for (int c = 0; c < 4; ++c) {
            m_ratingCurves[c]->setSamples(f, values[c]);
            means[c]->setValue(cWeightedMean(f, values[c]));
        }
    } else {
        // Without a score function the solid curves are emptied, so they do not show an earlier
        // result next to new dashed ones.
        for (QwtPlotCurve *curve : m_ratingCurves)
            curve->setSamples(QVector<QPointF>());
    }
    QVector<QPointF> scored[4];
    // The key of each entry is its frequency, used as x. These points lie where the optimiser
    // stored scores, independent of the default frequency vector, hence point lists of their own.
    for (const auto &entry : m_optimiser->optimizerResult().scores) {
        const Qel::Mom::OptimizerScore &s = entry.second;
        scored[0] << QPointF(entry.first, s.level);
        scored[1] << QPointF(entry.first, s.shape);
        scored[2] << QPointF(entry.first, s.silence);
        scored[3] << QPointF(entry.first, s.total);
    }
    for (int c = 0; c < 4; ++c)
        m_scoredCurves[c]->setSamples(scored[c]);
    m_goScore->setValue(m_optimiser->optimizerResult().bestValue);
    m_ratingPlot->replot();
}

void Mom2Analyser::updateFirCoeffs()
{
    // Bar k stands at x = k, the sample index. The axes are fixed at 0 to 512 samples and -1 to 1,
    // so anything beyond is cut off and not rescaled.
    const std::vector<double> coeffs = m_optimiser->firCoeffsForElement(m_elementSelector->value());
    m_firBars->setSamples(QVector<double>(coeffs.begin(), coeffs.end()));
    m_firCoeffPlot->replot();
}

void Mom2Analyser::showEvent(QShowEvent *event)
{
    // A show event can come more than once without a close in between, for instance after a hide.
    // The unique connection keeps a finished computation from running update twice.
    connect(m_optimiser, &Qel::BeamsteeringAlgoMom::computationFinished, this, &Mom2Analyser::update,
            Qt::UniqueConnection);
    // Results that arrived while the dialog was disconnected are fetched here. With no FIR result
    // yet there is nothing to draw, and the first one arrives through the signal.
    if (!m_optimiser->firResult().first.empty())
        update();
    QDialog::showEvent(event);
}

void Mom2Analyser::closeEvent(QCloseEvent *event)
{
    // Drops every connection from the optimiser to this dialog, so a closed dialog does no work
    // when a computation finishes. The next show connects again.
    disconnect(m_optimiser, nullptr, this, nullptr);
    QDialog::closeEvent(event);
}

QColor Mom2Analyser::gridColor() const
{
    // setGridColor gives all grids the same pen, so the first one speaks for the rest; an invalid
    // colour is returned if there are none.
    return m_grids.isEmpty() ? QColor() : m_grids.first()->majorPen().color();
}

void Mom2Analyser::setGridColor(const QColor &colour)
{
    for (QwtPlotGrid *grid : m_grids)
        grid->setPen(colour, 0.0, Qt::SolidLine);
}

QColor Mom2Analyser::fontColor() const
{
    // The font properties act on the legend inside the rating plot; axis titles and the form's
    // labels are not touched by them.
    return m_legend->textPen().color();
}

void Mom2Analyser::setFontColor(const QColor &colour)
{
    m_legend->setTextPen(QPen(colour));
}

QBrush Mom2Analyser::fontBackground() const
{
    return m_legend->backgroundBrush();
}

void Mom2Analyser::setFontBackground(const QBrush &brush)
{
    m_legend->setBackgroundBrush(brush);
}
