// The spectrum (empty, with the curves of the gallery scenario's positions and areas, with its legend
// hidden), the delay alignment widget with a reference and five sources, and the analyser after an
// update. The delays and levels come from a source that answers at once from the distance, as a
// simulated system would roughly do.

#include "app/system/views/delayalignmentanalyser.h"
#include "app/system/views/delayalignmentcontrols.h"
#include "app/system/views/delayalignmentmodel.h"
#include "app/system/views/delayalignmentplot.h"
#include "app/system/views/delayalignmentwidget.h"
#include "app/system/views/listenercurve.h"
#include "app/system/views/spectrum.h"
#include "app/system/views/spectrumcontrols.h"
#include "app/system/views/speakersignalsource.h"
#include "gallery/app/gallery.h"
#include "gallery/app/system/views/curvessettled.h"
#include "gallery/app/system/views/galleryscenario.h"

#include "support/persistentobjectaccess.h"
#include "zan/common/vector3d.h"
#include "zangui/plot/hideablelegend.h"

#include <QComboBox>
#include <QFutureInterface>

#include <cmath>

namespace {

using namespace ViewsGallery;

// Straight-line distance in three dimensions, heights included. The levels, arrivals and complex
// fields below all start from this one figure, so they agree with each other for any point and
// system.
float distanceM(const QVector3D &point, const Qel::LoudspeakerSystemObject *system)
{
    return (Zan::toVector3D(system->pos()) - point).length();
}

// Levels falling with the distance, arrivals at the chain's delay plus the distance at 343 m/s.
class DistanceSource : public SpeakerSignalSource
{
public:
    // The distance is held at 1 m or more, so a point on top of the system gives 110 dB less its
    // offset and not the logarithm of zero. At 10 m the level is 110 - 20 = 90 dB before the
    // offset, and each doubling of distance takes off about 6 dB.
    QFuture<double> level_dB(const QVector3D &point, Qel::LoudspeakerSystemObject *system) override
    {
        return ready(110.0 - 20.0 * std::log10(std::max(1.0f, distanceM(point, system))) - gainOffset(system));
    }
    // Seconds throughout: 34.3 m of path adds 0.1 s to the nominal delay.
    QFuture<double> arrival_s(const QVector3D &point, const Qel::LoudspeakerSystemObject *system) override
    {
        return ready(nominalDelay_s(system).value_or(0.0) + distanceM(point, system) / 343.0);
    }
    // Derived from the length of the name, so systems differ without any stored setting: 10
    // characters give 10 % 4 = 2, hence 2 ms. The result always holds a value, so the value_or
    // fallbacks in this class are never taken.
    std::optional<double> nominalDelay_s(const Qel::LoudspeakerSystemObject *system) const override
    {
        return 0.001 * (system->name().size() % 4);
    }
    // Must use the same arrival as arrival_s, or the phase of the field would contradict the delay
    // shown for the same source.
    std::vector<std::complex<double>> complexField(const QVector3D &point, const Qel::LoudspeakerSystemObject *system,
                                                   const Zan::SamplingMetaData &grid) const override
    {
        const double arrival = nominalDelay_s(system).value_or(0.0) + distanceM(point, system) / 343.0;
        // One value for each sample of the grid, spaced evenly from 0 Hz to half the sample rate.
        std::vector<std::complex<double>> field(grid.nSamples());
        const std::complex<double> j(0.0, 1.0);
        for (std::size_t k = 0; k < field.size(); ++k) {
            // Angular frequency: the last k gives pi times the sample rate, which is half the
            // sample rate in hertz. Dividing by size - 1 is what puts the last sample exactly
            // there.
            const double omega = M_PI * grid.sampleRate() * double(k) / double(field.size() - 1);
            // A direct arrival plus a copy 12 ms later at 0.3 of its amplitude, about 10 dB down,
            // which ripples the response every 83 Hz or so. The divisor is a first-order low pass:
            // at 3 kHz it is 1 + j, a drop of 3 dB.
            field[k] = (std::exp(-j * omega * arrival) + 0.3 * std::exp(-j * omega * (arrival + 0.012)))
                / (1.0 + j * omega / (2.0 * M_PI * 3000.0));
        }
        return field;
    }

private:
    // Subtracted from the level, so a larger entry means a quieter system. A name of 10 characters
    // gives 10 % 3 = 1, hence 12 dB less; the table needs as many entries as the divisor.
    static double gainOffset(const Qel::LoudspeakerSystemObject *system)
    {
        static const double offsets[] = {0.0, 12.0, 30.0};
        return offsets[system->name().size() % 3];
    }
    // The result is reported before the finish, so whoever sees the future finished also finds its
    // value. The future shares the state of the local interface and stays valid after it is gone.
    static QFuture<double> ready(double value)
    {
        QFutureInterface<double> fi;
        fi.reportStarted();
        fi.reportResult(value);
        fi.reportFinished();
        return fi.future();
    }
};

// The properties are set by name, and Qt accepts an unknown name silently as a dynamic property,
// so a misspelt one would leave the colour unchanged without an error.
void styleAsSpectrum(Spectrum &spectrum)
{
    spectrum.setCanvasBackground(QColor(3, 21, 27));
    spectrum.setProperty("fontColor", QColor(Qt::white));
    spectrum.setProperty("fontBackground", QBrush(QColor(3, 21, 27, 178)));
    spectrum.setProperty("gridColor", QColor(255, 255, 255, 25));
}

} // namespace

// Each block builds its own scenario, so edits made for one picture do not reach the next. The
// scenario is declared before the widgets that use it and so outlives them.
CORVANA_GALLERY_PAGES("views")
{
    const QSize size(900, 480);
    {
        GalleryScenario scenario;
        scenario.simulation->setActive(false);
        // From the last row down, so that a removal does not shift the rows still to be visited.
        for (int row = scenario.listeners->rowCount() - 1; row >= 0; --row)
            scenario.listeners->listenerObject(row)->remove();
        Spectrum spectrum(scenario.manager.get(), scenario.simulation);
        styleAsSpectrum(spectrum);
        spectrum.setLeftAxisLimits(40.0, 120.0);
        gallery.save(&spectrum, QStringLiteral("spectrum-empty"), size);
    }
    {
        GalleryScenario scenario;
        for (int row = 0; row < scenario.listeners->rowCount(); ++row)
            Qel::writeText(*scenario.listeners->listenerObject(row), QStringLiteral("is_computed"), true);
        Spectrum spectrum(scenario.manager.get(), scenario.simulation);
        styleAsSpectrum(spectrum);
        // Shown, as on its tab: a hidden Spectrum computes nothing.
        spectrum.resize(size);
        spectrum.show();
        scenario.simulation->updateInputSignal();
        QComboBox *box = spectrum.controls()->bandTypeBox();
        // Chosen by the item's data, not its place in the list; if no item carries 3, findData
        // gives -1 and the box is left with no selection.
        box->setCurrentIndex(box->findData(3));
        waitUntil([&] { return ViewsGallery::curvesSettled(spectrum); }, 20000);
        // The pistons' levels, as a user would frame them.
        double lowest = 1e9;
        double highest = -1e9;
        for (const ListenerCurve *curve : spectrum.curves())
            for (const QPointF &p : curve->currentData()) {
                lowest = std::min(lowest, p.y());
                highest = std::max(highest, p.y());
            }
        // Rounded outwards to steps of 5 with one more step on either side: levels from 62.3 to
        // 88.1 give an axis from 55 to 95.
        if (highest > lowest)
            spectrum.setLeftAxisLimits(5.0 * std::floor(lowest / 5.0) - 5.0, 5.0 * std::ceil(highest / 5.0) + 5.0);
        gallery.save(&spectrum, QStringLiteral("spectrum-filled"), size);
        spectrum.legend()->hideLegend();
        spectrum.replot();
        gallery.save(&spectrum, QStringLiteral("spectrum-legend-hidden"), size);
    }
    {
        GalleryScenario scenario;
        const char *names[] = {"Main Right", "Front Fill", "Delay Tower", "Sub"};
        // x, y, z and dir_phi, in the order of the names. With the system the scenario already
        // holds these four make five sources.
        const double places[][4] = {{-4, 5, 8, 0}, {1, 4, 1, 0}, {14, 2, 6, 0}, {0, 5, 0.5, 0}};
        for (int k = 0; k < 4; ++k) {
            const int id = scenario.devices->addSpeakerSystem(
                DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.rk.line")), QString::fromLatin1(names[k]));
            auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(scenario.devices->object(scenario.devices->rowById(id)));
            GalleryScenario::set(system, {{"ls.pos_x", places[k][0]}, {"ls.pos_y", places[k][1]},
                                          {"ls.pos_z", places[k][2]}, {"ls.dir_phi", places[k][3]}});
        }
        // Shared by the widget and the analyser, so both pictures rest on the same delays and
        // levels.
        auto source = std::make_shared<DistanceSource>();
        DelayAlignmentWidget widget(scenario.manager.get(), nullptr, source);
        widget.controls()->listenerSelector()->setCurrentIndex(1);
        // The scenario's own rebuild ran before the widget existed, so the change is announced
        // again by hand.
        emit scenario.simulation->audioSystemChanged();
        // The condition never holds, so this simply runs the event loop for 100 ms.
        waitUntil([] { return false; }, 100);
        widget.plot()->setCanvasBackground(QColor(3, 21, 27));
        widget.plot()->setProperty("fontColor", QColor(Qt::white));
        widget.plot()->setProperty("fontBackground", QBrush(QColor(3, 21, 27, 178)));
        widget.onTableRowHovered(2);
        gallery.save(&widget, QStringLiteral("delayalignment-five-sources"), QSize(909, 450));

        // Works with the widget's controls and the listener chosen there, so the widget has to
        // stay alive and the controls must be set before the update.
        DelayAlignmentAnalyser analyser(scenario.manager.get(), nullptr, source);
        analyser.setControls(widget.controls());
        analyser.update();
        gallery.save(&analyser, QStringLiteral("delayalignment-analyser"), QSize(695, 413));
    }
}
