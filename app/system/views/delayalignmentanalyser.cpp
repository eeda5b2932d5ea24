/*
 * Computes the impulse response of a source at a listener position and plots it with its start
 * marked. update() takes the selection from the controls, asks the signal source for the nominal
 * delay and the complex field, and removes that delay before the inverse transform. The delay is
 * added back to the time axis and to the marker, so both show absolute milliseconds. A click on
 * the button runs update().
 */
#include "app/system/views/delayalignmentanalyser.h"

#include "app/system/kit/dialogsizing.h"

#include "app/logging.h"
#include "app/system/views/delayalignmentcontrols.h"
#include "app/system/views/simulationsignalsource.h"

#include "qel/listeners/listenerposition.h"
#include "qel/simulation/simulation.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/fft/fftbuffer.h"
#include "zan/filters/armautils.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"
#include "zangui/style/globalstyleparams.h"

#include <QGridLayout>
#include <QPushButton>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_zoomer.h>

#include <armadillo>

#include <cmath>

namespace {

constexpr double SampleRateHz = Zan::StandardGridSampleRateHz;
constexpr std::uint64_t Bins = Zan::StandardGridBins;
constexpr double ImpulseWindowDb = 20.0;
const Zan::SamplingMetaData AnalyserGrid(SampleRateHz, Bins, 0.0);

// The bin frequencies, shared by every analyser.
const QVector<double> &binFrequencies()
{
    static const QVector<double> frequencies = [] {
        QVector<double> f(static_cast<int>(Bins));
        // Bins run from 0 Hz to half the sample rate inclusive, hence Bins - 1 steps: 5 bins at
        // 48000 Hz would lie 6000 Hz apart.
        const double stepHz = SampleRateHz / 2.0 / double(Bins - 1);
        for (int k = 0; k < f.size(); ++k)
            f[k] = k * stepHz;
        return f;
    }();
    return frequencies;
}

QPen thinPen(const QColor &colour)
{
    // Width 0 makes a cosmetic pen, one pixel wide at any scale.
    return QPen(QBrush(colour), 0, Qt::SolidLine);
}

} // namespace

// In the initialiser list the parameter hides the member of the same name, so the null test is
// made on the caller's pointer. The manager is read only when that pointer is null.
DelayAlignmentAnalyser::DelayAlignmentAnalyser(const Qel::ScenarioDbManager *manager, QWidget *parent,
                                               std::shared_ptr<SpeakerSignalSource> source)
    : QDialog(parent)
    , source(source ? std::move(source)
                    : std::make_shared<SimulationSignalSource>(manager->part<Qel::Simulation>()))
    , m_phasePlot(new QwtPlot(this))
    , m_timeDomainPlot(new QwtPlot(this))
    , m_updateButton(new QPushButton(tr("Update"), this))
    , m_phaseCurve(new QwtPlotCurve)
    , m_impulseCurve(new QwtPlotCurve)
    , m_marker(new QwtPlotMarker)
{
    setObjectName(QStringLiteral("DelayAlignmentAnalyser"));
    resize(Kos::Kep::openingDialogSize(this, QSize(695, 413)));
    setWindowTitle(tr("Delay Alignment Analyser"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_phasePlot->setObjectName(QStringLiteral("phasePlot"));
    m_timeDomainPlot->setObjectName(QStringLiteral("timeDomainPlot"));
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    grid->addWidget(m_phasePlot, 1, 0);
    grid->addWidget(m_timeDomainPlot, 1, 1);
    grid->addWidget(m_updateButton, 2, 0, 1, 2);

    m_phasePlot->hide();
    m_timeDomainPlot->setAxisTitle(QwtPlot::xBottom, tr("Time [ms]"));
    m_timeDomainPlot->setAxisTitle(QwtPlot::yLeft, tr("Amplitude"));
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    for (QwtPlotCurve *curve : {m_phaseCurve, m_impulseCurve}) {
        curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
        curve->setPen(thinPen(style->primaryCurveColour()));
    }
    // Attached items belong to their plot, which by default deletes them, so the destructor has
    // nothing to free.
    m_phaseCurve->attach(m_phasePlot);
    m_impulseCurve->attach(m_timeDomainPlot);
    m_marker->setLineStyle(QwtPlotMarker::VLine);
    m_marker->setLinePen(thinPen(style->delayAlignColourReference()));
    m_marker->attach(m_timeDomainPlot);
    auto *zoomer = new QwtPlotZoomer(m_timeDomainPlot->canvas(), true);
    zoomer->setRubberBandPen(thinPen(style->delayAlignColourIrrelevant()));
    zoomer->setTrackerPen(thinPen(style->delayAlignColourIrrelevant()));
    connect(m_updateButton, &QPushButton::clicked, this, &DelayAlignmentAnalyser::update);
}

DelayAlignmentAnalyser::~DelayAlignmentAnalyser() = default;

void DelayAlignmentAnalyser::setControls(DelayAlignmentControls *c)
{
    controls = c;
}

Qel::LoudspeakerSystemObject *DelayAlignmentAnalyser::currentSource() const
{
    return controls ? controls->currentSource() : nullptr;
}

QVector3D DelayAlignmentAnalyser::currentCoord() const
{
    const Qel::ListenerPosition *position = controls ? controls->currentListener() : nullptr;
    return position ? position->pos() : QVector3D();
}

// Hides QWidget::update() for calls through this type, so these compute instead of scheduling a
// repaint.
void DelayAlignmentAnalyser::update()
{
    Qel::LoudspeakerSystemObject *lss = currentSource();
    const std::optional<double> nominal = lss ? source->nominalDelay_s(lss) : std::nullopt;
    const std::vector<std::complex<double>> field =
        nominal ? source->complexField(currentCoord(), lss, AnalyserGrid) : std::vector<std::complex<double>>();
    // A source without a nominal delay, or a field of another length, hides the curves; the loops
    // below index field up to Bins - 1 and rely on this test.
    if (!nominal || field.size() != Bins) {
        m_phaseCurve->hide();
        m_impulseCurve->hide();
        m_phasePlot->replot();
        m_timeDomainPlot->replot();
        return;
    }
    const double n = *nominal;
    // Shifted earlier by the chain's delay: the window starts at the nominal arrival.
    const std::vector<std::complex<float>> shift = Zan::GainDelayPhaseFilter(AnalyserGrid, -n, 1.0, 0.0).getVector();
    arma::Col<std::complex<float>> h(Bins);
    for (std::uint64_t k = 0; k < Bins; ++k)
        h[k] = std::complex<float>(field[k]) * shift[k];

    // A real signal with Bins spectrum values has 2 * (Bins - 1) samples: 5 bins would give 8.
    const int samples = int(2 * Bins - 2);
    const double msPerSample = 1000.0 / SampleRateHz;
    QVector<double> times(samples);
    // With a nominal delay of 0.01 s the axis begins at 10 ms, putting back what the shift took
    // out.
    for (int m = 0; m < samples; ++m)
        times[m] = m * msPerSample + n * 1000.0;
    m_timeDomainPlot->setAxisScale(QwtPlot::xBottom, times.first(), times.last());
    m_timeDomainPlot->setAxisAutoScale(QwtPlot::yLeft, true);

    QVector<double> phase(static_cast<int>(Bins));
    // Taken after the shift, so the phase lacks the slope of the nominal delay; it is wrapped to
    // -180 to 180 degrees.
    for (std::uint64_t k = 0; k < Bins; ++k)
        phase[int(k)] = std::atan2(h[k].imag(), h[k].real()) / (M_PI / 180.0);
    const arma::Col<float> impulse = Zan::FftBuffer(Bins).irfft(h);
    QVector<double> amplitude(samples);
    // Squared, so both swings of the impulse point upwards.
    for (int m = 0; m < samples; ++m)
        amplitude[m] = double(impulse[m]) * double(impulse[m]);

    // The start is counted in samples from the window's beginning: at 48000 Hz, sample 96 with a
    // nominal 10 ms would put the marker at 12 ms.
    const double start = Zan::curveImpulseStart_samples(h, ImpulseWindowDb) * msPerSample + n * 1000.0;
    qCDebug(lcApp) << "Impulse Start @" << start;

    m_phaseCurve->setSamples(binFrequencies(), phase);
    m_impulseCurve->setSamples(times, amplitude);
    m_marker->setXValue(start);
    m_phaseCurve->show();
    m_impulseCurve->show();
    m_marker->show();
    m_phasePlot->replot();
    m_timeDomainPlot->replot();
}
