// The preset connector under a window's load: 300 spin boxes bound to the gain, frequency and
// quality of 100 EQ bands, and 100 checkers that each read the type and switch of one band. Measured:
// the connector's answer to one change signal of the preset for a bound address (its boxes are found
// by a hash lookup; only the checkers' dependencies are scanned), and a burst of 500 preset writes as
// a live edit or a preset recall makes them. The counter frame_fraction is the time against the budget
// of one 60 Hz frame (16.7 ms).

#include "guibench.h"

#include "zangui/connector/uipresetconnector.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QDoubleSpinBox>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Zan::TIAddr;
using ZanGui::UiPresetConnector;

constexpr int Inputs = 5;
constexpr int EqsPerInput = 20;
constexpr int BoundEqs = Inputs * EqsPerInput; // 100 bands, 3 boxes each
const Zan::Tag *const BoxFields[] = {&Zan::GainTag, &Zan::FrequencyTag, &Zan::QualityTag};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

TIAddr eqAddress(int band)
{
    return TIAddr::fromString(QStringLiteral("/device/input[%1]/eq[%2]").arg(band / EqsPerInput).arg(band % EqsPerInput));
}

// One window's worth of bindings over one preset.
struct BoundWindow
{
    BoundWindow()
    {
        qInstallMessageHandler(quiet);
        description = bench::dspDescription();
        preset = std::make_unique<Zan::DPreset>(description.get());
        preset->setNChildren(TIAddr::fromString("/device"), Zan::InputTag, Inputs);
        for (int input = 0; input < Inputs; ++input)
            preset->setNChildren(TIAddr::fromString(QStringLiteral("/device/input[%1]").arg(input)), Zan::EqTag,
                                 EqsPerInput);
        connector = new UiPresetConnector(preset.get());
        for (int band = 0; band < BoundEqs; ++band) {
            const TIAddr eq = eqAddress(band);
            for (const Zan::Tag *field : BoxFields) {
                auto *box = new QDoubleSpinBox(&window);
                box->setRange(-100000, 100000);
                connector->addBox(box, eq.child(*field));
                addresses.push_back(eq.child(*field));
                if (field == BoxFields[0]) {
                    connector->addChecker(box, [eq](UiPresetConnector::PresetProxy p) {
                        return p.read(eq.child(Zan::ActiveTag)).toBool()
                                       && p.read(eq.child(Zan::EqTypeTag)).toInt() >= 0
                                   ? UiPresetConnector::Enabled
                                   : UiPresetConnector::Disabled;
                    });
                }
            }
        }
        connector->updateUiFromPreset();
        qInstallMessageHandler(nullptr);
    }

    QApplication &app = bench::ensureGuiApplication(); // before any widget
    std::unique_ptr<Zan::PresetDescription> description;
    std::unique_ptr<Zan::DPreset> preset;
    QWidget window;
    UiPresetConnector *connector = nullptr;
    std::vector<TIAddr> addresses;
};

BoundWindow &window()
{
    static BoundWindow *w = new BoundWindow;
    return *w;
}

void reportFrameFraction(benchmark::State &state, std::chrono::steady_clock::duration elapsed)
{
    bench::reportFrameShare(state, std::chrono::duration<double>(elapsed).count(), "frame_fraction");
}

void BM_OnValueChangedOneAddress(benchmark::State &state)
{
    BoundWindow &w = window();
    std::size_t i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The signal alone, without a write: what is measured is the connector's part of a change.
        emit w.preset->valueChanged(w.addresses[i]);
        i = (i + 1) % w.addresses.size();
    }
    state.SetItemsProcessed(state.iterations());
    reportFrameFraction(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_OnValueChangedOneAddress);

void BM_FiveHundredPresetWrites(benchmark::State &state)
{
    BoundWindow &w = window();
    double value = 1.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int k = 0; k < 500; ++k) {
            const TIAddr &addr = w.addresses[std::size_t(k) % w.addresses.size()];
            w.preset->writeValue(addr, addr.last().first == QLatin1String("frequency") ? 1000.0 + value : value, true);
        }
        value = value > 5.0 ? 1.0 : value + 0.5;
    }
    state.SetItemsProcessed(state.iterations() * 500);
    reportFrameFraction(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_FiveHundredPresetWrites)->Unit(benchmark::kMillisecond);

} // namespace
