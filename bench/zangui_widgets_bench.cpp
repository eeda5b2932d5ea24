// Widget costs against the budget of one 60 Hz frame (16.7 ms): a mouse drag on the graphical EQ with
// live model updates (20 bands in the preset, a 20-band extra filter, 1000 frequencies, two preset
// writes, markers, both curves, the replot and the paint it asks for), at scale 1 and 2, and one
// repaint of 81 level meters. The counter frame_share is the measured time per operation divided by
// the frame budget; paints_per_step counts the canvas paints of each drag step.
#include "clockprobe.h"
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
#include <numeric>
#include <string>
#include <vector>

using namespace ZanGui;

namespace {

void ensureApplication()
{
    bench::ensureGuiApplication();
    bench::ensureMarkerBadges();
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
    // The core's clock beside the steps: it moves by a seventh within minutes on this host.
    const double clockBefore = clockGhz();
    std::vector<double> stepSeconds;
    double paintsPerStep = 0.0;
    {
        bench::MarkerDrag drag(gui);
        for (auto _ : state)
            stepSeconds.push_back(drag.step());
        paintsPerStep = drag.paintsPerStep();
    }
    bench::reportFrameShare(state, std::accumulate(stepSeconds.begin(), stepSeconds.end(), 0.0), "frame_share");
    const double medianFrameShare = bench::medianFrameShare(stepSeconds);
    state.counters["frame_share_median"] = medianFrameShare;
    state.counters["paints_per_step"] = paintsPerStep;
    state.counters["scale"] = factor;
    state.counters["clock_ghz"] = (clockBefore + clockGhz()) / 2;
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
