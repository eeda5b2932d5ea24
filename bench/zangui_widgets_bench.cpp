// Widget costs against the budget of one 60 Hz frame (16.7 ms): a mouse drag on the graphical EQ with
// live model updates (20 bands in the preset, a 20-band extra filter, 1000 frequencies, two preset
// writes, markers, both curves, the replot and the paint it asks for), at scale 1 and 2, and one
// repaint of 81 level meters. The counter frame_share is the measured time per operation divided by
// the frame budget; paints_per_step counts the canvas paints of each drag step.
#include "guibench.h"

#include "zan/filters/biquadfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"
#include "zangui/eq/eqgui.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/meters/levelmeter.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/style/zanpalette.h"

#include "support/scaledlook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPixmap>

#include <qwt_plot_canvas.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace ZanGui;

namespace {

void ensureApplication()
{
    bench::ensureGuiApplication();
    ZanPalette &palette = ZanPalette::instance();
    while (palette.icons.size() < 99) {
        QPixmap badge(14, 14);
        badge.fill(QColor::fromHsv(palette.icons.size() * 3, 200, 230));
        palette.icons.append(QIcon(badge));
    }
}

// An editor whose extra filter is a 20-band chain, as the control-panel plot adds controller bands.
class ExtraFilterEqGui : public ZanGui::EqGui
{
protected:
    std::unique_ptr<Zan::Filter> buildExtraFilter() override
    {
        const Zan::SamplingMetaData grid = Zan::StandardGrid;
        auto chain = std::make_unique<Zan::SerialFilter>(grid);
        for (int i = 0; i < 20; ++i)
            chain->addFilter(std::make_shared<Zan::BiquadFilter>(30.0 * std::pow(1.4, i), Zan::EqBell, 2.0,
                                                                 (i % 2 ? 3.0 : -3.0), grid));
        return chain;
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A drag step may take this share of a frame, paint included, so that the rest of the window keeps up.
constexpr double DragStepFrameShareTarget = 0.25;

// Argument: the scale factor (1 or 2).
void BM_EqGuiLiveMouseMove(benchmark::State &state)
{
    ensureApplication();
    const double factor = state.range(0);
    const ScaledLook look(factor);
    const Scaler scaler;
    ZanPalette::instance().setEqMarkerSize(scaler.px(24));
    ZanPalette::instance().setEqMarkerSizeHover(scaler.px(24));
    const std::unique_ptr<Zan::PresetDescription> description = bench::dspDescription();
    Zan::DPreset preset(description.get());
    EqTableModel model;
    model.setAddress(&preset, Zan::TIAddr::fromString(QStringLiteral("/device/output[0]")));
    for (int i = 0; i < 20; ++i) {
        const int row = model.addElement();
        model.setData(model.index(row, EqTableModel::FrequencyColumn), 25.0 * std::pow(1.42, i));
        model.setData(model.index(row, EqTableModel::GainColumn), i % 3 - 1.0);
    }
    ExtraFilterEqGui gui;
    gui.resize(scaler.size(QSize(800, 400)));
    gui.show();
    gui.setEqModel(&model);
    gui.setGainScale(-20, 20);
    gui.liveModelUpdate = true;
    QApplication::processEvents();
    PaintCounter counter;
    gui.canvas()->installEventFilter(&counter);

    ZanGui::EqMarker *marker = gui.markers()[10];
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(marker, &enter);
    const QPoint start = marker->pos() + marker->relativeCentre();
    QMouseEvent press(QEvent::MouseButtonPress, marker->mapFrom(gui.canvas(), start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(marker, &press);
    QApplication::processEvents();

    int step = 0;
    const int offsetPx = scaler.px(6);
    // Up and down by a few pixels, so that every move changes frequency and gain; the replot only asks
    // for a paint, so a step is over once the window has painted it.
    const auto dragStep = [&] {
        const int offset = (step++ % 2) ? offsetPx : -offsetPx;
        const QPoint to = start + QPoint(offset, offset);
        QMouseEvent move(QEvent::MouseMove, marker->mapFrom(gui.canvas(), to), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(marker, &move);
        QApplication::processEvents();
    };
    // The first steps paint the whole window at its new size; a user's drag starts after them.
    for (int i = 0; i < 4; ++i)
        dragStep();
    counter.paints = 0;

    std::vector<double> stepSeconds;
    stepSeconds.reserve(size_t(state.max_iterations));
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        const qint64 before = timer.nsecsElapsed();
        dragStep();
        stepSeconds.push_back((timer.nsecsElapsed() - before) * 1e-9);
    }
    const double seconds = timer.nsecsElapsed() * 1e-9;
    bench::reportFrameShare(state, seconds, "frame_share");
    // On a shared machine a step now and then waits for a core; the median step is what a drag feels like.
    std::nth_element(stepSeconds.begin(), stepSeconds.begin() + stepSeconds.size() / 2, stepSeconds.end());
    const double medianFrameShare = stepSeconds.empty() ? 0.0 : stepSeconds[stepSeconds.size() / 2] / bench::FrameSeconds;
    state.counters["frame_share_median"] = medianFrameShare;
    const double paintsPerStep = double(counter.paints) / std::max<int64_t>(1, state.iterations());
    state.counters["paints_per_step"] = paintsPerStep;
    state.counters["scale"] = factor;
    QMouseEvent release(QEvent::MouseButtonRelease, marker->mapFrom(gui.canvas(), start), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(marker, &release);
    // The run fails, with its numbers, when the measure misses the paint or the median step misses its target.
    static std::string failure;
    if (paintsPerStep < 1.0 || medianFrameShare > DragStepFrameShareTarget) {
        failure = QStringLiteral("scale %1: %2 paints per step, median step %3 of a frame (target: at least 1 paint, at most %4)")
                      .arg(factor)
                      .arg(paintsPerStep)
                      .arg(medianFrameShare, 0, 'f', 3)
                      .arg(DragStepFrameShareTarget)
                      .toStdString();
        state.SkipWithError(failure.c_str());
    }
}

void BM_Paint81Meters(benchmark::State &state)
{
    ensureApplication();
    QWidget panel;
    auto *grid = new QGridLayout(&panel);
    QVector<LevelMeter *> meters;
    for (int i = 0; i < 81; ++i) {
        auto *meter = new LevelMeter;
        meter->setColorScheme(Qt::darkGreen, Qt::yellow, Qt::red, 0.7);
        meter->setInlineText(QStringLiteral("Ch %1").arg(i + 1));
        grid->addWidget(meter, i / 27, i % 27);
        meters.append(meter);
    }
    panel.resize(27 * 16, 3 * 200);
    panel.show();
    QApplication::processEvents();
    int step = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < meters.size(); ++i)
            meters[i]->setLevel(0.5 + 0.4 * std::sin(0.1 * step + i));
        panel.repaint();
    }
    bench::reportFrameShare(state, timer.nsecsElapsed() * 1e-9, "frame_share");
}

} // namespace

// A fixed count makes one run per repetition: the verdict is never taken on a first run of one step.
BENCHMARK(BM_EqGuiLiveMouseMove)->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint81Meters)->Unit(benchmark::kMillisecond);
