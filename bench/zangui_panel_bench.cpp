// Control-panel widget costs against the budget of one 60 Hz frame (16.7 ms), over the virtual
// logical-channel amplifier with custom controllers installed:
// - a marker drag step on the channel's EQ plot (JcEqGui) with two controller EQs and the "Total" curve,
//   measured as zangui_widgets_bench measures the plain editor (warm-up, median step, paints per step),
//   at scale 1 and 2, beside the plain EqGui over the same bands in the same run; the verdict: a median
//   step of at most 25 % of a frame and at most 1.3 times the plain editor's;
// - JcCusConConnector::updateUiCompletely over 16 channel strips of four widgets: at most 10 % of a frame.
#include "clockprobe.h"
#include "guibench.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zangui/editors/delay192editor.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/eq/eqgui.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/eq/jceqgui.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/panel/jccusconconnector.h"
#include "zangui/style/zanpalette.h"
#include "zangui/widgets/fancyslider.h"

#include "support/scaledlook.h"
#include "support/virtualamp2panel.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ZanGui;

namespace {

constexpr double DragStepFrameShareTarget = 0.25;
constexpr double DragStepRatioTarget = 1.3;
constexpr double RefreshFrameShareTarget = 0.10;

Zan::TIAddr channel(int n)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, n};
}

const Qel::DCRUniversal *repository()
{
    static const Qel::DCRUniversal *made = new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    return made;
}

Zan::CusConCtlDefinition control(const char *name, Zan::CusConCtlType type, int n, int nBands = 0)
{
    Zan::CusConCtlDefinition c;
    c.name = name;
    c.type = type;
    c.connections.push_back({VirtualAmp2::Uid, channel(n)});
    if (type == Zan::CusConCtlType::EqParametric)
        c.defaultValueEq = Zan::CusConEqValue::buildZeroEq(nBands);
    return c;
}

QVariant bands(int n, double firstHz)
{
    auto list = std::make_unique<Zan::CusConEqValue::Bands>();
    for (int i = 0; i < n; ++i)
        list->push_back({Zan::BiquadParam{firstHz * std::pow(2.0, i), Zan::EqBell, 2.0, i % 2 ? 3.0 : -3.0}, true});
    return QVariant::fromValue(Zan::CusConEqValue(std::move(list)));
}

// The amplifier with one controller on every channel: a gain, a delay and two EQ controls of one band each.
VirtualAmp2::Panel &panel()
{
    static VirtualAmp2::Panel *made = [] {
        bench::ensureGuiApplication();
        auto *p = new VirtualAmp2::Panel(repository());
        for (int n = 0; n < 4; ++n) {
            auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Room %1").arg(n), Qt::blue);
            def->addControl(control("Level", Zan::CusConCtlType::Gain, n));
            def->addControl(control("Time", Zan::CusConCtlType::Delay, n));
            def->addControl(control("Low", Zan::CusConCtlType::EqParametric, n, 1));
            def->addControl(control("High", Zan::CusConCtlType::EqParametric, n, 1));
            Zan::CusConValues values = def->buildZeroValues();
            values.ctlValues[0].value = QVariant::fromValue(QPair<bool, double>(false, -3.0));
            values.ctlValues[1].value = QVariant(40.0);
            values.ctlValues[2].value = bands(1, 200.0);
            values.ctlValues[3].value = bands(1, 3000.0);
            if (!p->install(def, values))
                qFatal("the controllers did not reach the virtual amplifier");
        }
        return p;
    }();
    return *made;
}

void ensureMarkers(int sizePx)
{
    bench::ensureMarkerBadges();
    ZanPalette &palette = ZanPalette::instance();
    palette.setEqMarkerSize(sizePx);
    palette.setEqMarkerSizeHover(sizePx);
}

// A logical channel of 20 active bands, as the plain editor's benchmark has them.
std::unique_ptr<Zan::DPreset> channelPreset()
{
    std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(4001));
    Zan::TreeItem *input = preset->deviceItem()->createChild(Zan::InputTag);
    for (int i = 0; i < 20; ++i) {
        Zan::TreeItem *eq = input->createChild(Zan::EqTag);
        eq->setChildData(QStringLiteral("active"), true);
        eq->setChildData(QStringLiteral("frequency"), 25.0 * std::pow(1.42, i));
        eq->setChildData(QStringLiteral("gain"), i % 3 - 1.0);
    }
    return preset;
}

// Argument: the scale factor (1 or 2).
void BM_JcEqGuiDragStep(benchmark::State &state)
{
    VirtualAmp2::Panel &amp = panel();
    const double factor = state.range(0);
    const ScaledLook look(factor);
    const Scaler scaler;
    ensureMarkers(scaler.px(24));
    // Each editor over its own copy of the bands: a drag in one must not redraw the other.
    const std::unique_ptr<Zan::DPreset> plainPreset = channelPreset();
    const std::unique_ptr<Zan::DPreset> panelPreset = channelPreset();
    EqTableModel plainModel;
    plainModel.setAddress(plainPreset.get(), channel(0));
    EqTableModel panelModel;
    panelModel.setAddress(panelPreset.get(), channel(0));

    // The plain editor over the same bands, dragged step for step beside the panel's plot: the yardstick
    // of this run, under the same load.
    EqGui plainGui;
    JcEqGui gui;
    for (auto [editor, model] : {std::pair<EqGui *, EqTableModel *>{&plainGui, &plainModel}, {&gui, &panelModel}}) {
        editor->resize(scaler.size(QSize(800, 400)));
        editor->show();
        editor->setEqModel(model);
        editor->setGainScale(-20, 20);
        editor->liveModelUpdate = true;
    }
    gui.init(new QTableView(&gui), channel(0));
    gui.setCusConWatcher(&amp.watcher);
    if (!gui.hasCusConFilter() || !gui.totalCurve()->isVisible()) {
        state.SkipWithError("no controller EQs on the plot");
        return;
    }
    // The core's clock beside the steps: it moves by a seventh within minutes on this host.
    const double clockBefore = clockGhz();
    std::vector<double> plainSeconds;
    std::vector<double> panelSeconds;
    double paintsPerStep = 0.0;
    {
        bench::MarkerDrag plainDrag(plainGui);
        bench::MarkerDrag panelDrag(gui);
        for (auto _ : state) {
            plainSeconds.push_back(plainDrag.step());
            panelSeconds.push_back(panelDrag.step());
        }
        paintsPerStep = panelDrag.paintsPerStep();
    }
    const double panelShare = bench::medianFrameShare(panelSeconds);
    const double plainShare = bench::medianFrameShare(plainSeconds);
    const double ratio = plainShare > 0.0 ? panelShare / plainShare : 0.0;
    state.counters["frame_share_median"] = panelShare;
    state.counters["plain_frame_share_median"] = plainShare;
    state.counters["ratio_to_plain"] = ratio;
    state.counters["paints_per_step"] = paintsPerStep;
    state.counters["scale"] = factor;
    state.counters["clock_ghz"] = (clockBefore + clockGhz()) / 2;
    static std::map<int, std::string> failures;
    if (paintsPerStep < 1.0 || panelShare > DragStepFrameShareTarget || ratio > DragStepRatioTarget) {
        failures[int(factor)] = QStringLiteral("scale %1: %2 paints per step, median step %3 of a frame, %4 times the plain "
                                               "editor's (targets: at least 1 paint, at most %5, at most %6 times)")
                                    .arg(factor)
                                    .arg(paintsPerStep)
                                    .arg(panelShare, 0, 'f', 3)
                                    .arg(ratio, 0, 'f', 2)
                                    .arg(DragStepFrameShareTarget)
                                    .arg(DragStepRatioTarget)
                                    .toStdString();
        state.SkipWithError(failures[int(factor)].c_str());
    }
}

void BM_UpdateUiCompletely16Strips(benchmark::State &state)
{
    VirtualAmp2::Panel &amp = panel();
    std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(4001));
    preset->deviceItem()->resizeChildArray(QStringLiteral("input"), 4);
    JcCusConConnector connector(&amp.watcher, preset.get());
    QWidget window;
    std::vector<std::unique_ptr<QWidget>> widgets;
    for (int strip = 0; strip < 16; ++strip) {
        const Zan::TIAddr at = channel(strip % 4);
        auto slider = std::make_unique<FancySlider>(&window);
        slider->setRange(-800, 120);
        auto mute = std::make_unique<QPushButton>(&window);
        auto delay = std::make_unique<DelayEditor>(&window);
        auto delay192 = std::make_unique<Delay192Editor>(&window);
        connector.addGainSlider(slider.get(), at);
        connector.addMuteWidget(mute.get(), at);
        connector.addDelayEditor(delay.get(), at);
        connector.addDelay192Editor(delay192.get(), at);
        widgets.push_back(std::move(slider));
        widgets.push_back(std::move(mute));
        widgets.push_back(std::move(delay));
        widgets.push_back(std::move(delay192));
    }
    window.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        connector.updateUiCompletely();
    const double share = timer.nsecsElapsed() * 1e-9 / std::max<int64_t>(1, state.iterations()) / bench::FrameSeconds;
    state.counters["frame_share"] = share;
    static std::string failure;
    if (share > RefreshFrameShareTarget) {
        failure = QStringLiteral("%1 of a frame (target: at most %2)").arg(share, 0, 'f', 3).arg(RefreshFrameShareTarget).toStdString();
        state.SkipWithError(failure.c_str());
    }
}

} // namespace

BENCHMARK(BM_JcEqGuiDragStep)->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateUiCompletely16Strips)->Unit(benchmark::kMicrosecond);
