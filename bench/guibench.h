#pragma once

// What the widget-kit benchmarks share: an offscreen Qt application, the built-in description of the
// default amplifier family, and a counter that sets measured time against one 60 Hz frame.

#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"

#include "zangui/eq/eqgui.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/zanpalette.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QEvent>
#include <QIcon>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <qwt_plot_canvas.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace bench {

constexpr double FrameSeconds = 1.0 / 60.0;

// One application per process, made before the first widget; it lives until the process ends, as
// the widgets of a benchmark may.
inline QApplication &ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "zangui_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The wall time of the whole run, per iteration, over the frame budget.
inline void reportFrameShare(benchmark::State &state, double seconds, const char *counterName)
{
    state.counters[counterName] = benchmark::Counter(seconds / FrameSeconds, benchmark::Counter::kAvgIterations);
}

// The description of the default amplifier family, from the built-in resources.
inline std::unique_ptr<Zan::PresetDescription> dspDescription()
{
    auto description = std::make_unique<Zan::PresetDescription>();
    Zan::PresetDescriptionXmlReader reader;
    reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
    reader.readDescription(QStringLiteral(":/fax/dsp.fax"), description.get());
    return description;
}

// Stand-ins for the 99 numbered EQ marker badges the style set-up provides.
inline void ensureMarkerBadges()
{
    ZanGui::ZanPalette &palette = ZanGui::ZanPalette::instance();
    while (palette.icons.size() < 99) {
        QPixmap badge(14, 14);
        badge.fill(QColor::fromHsv(palette.icons.size() * 3, 200, 230));
        palette.icons.append(QIcon(badge));
    }
}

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

// A marker drag on a graphical EQ: marker 10 pressed, then moved up and down by 6 design pixels per
// step, so that every move changes frequency and gain. The first four steps paint the window at its
// size; a user's drag starts after them. A replot only asks for a paint, so a step is over once the
// window has painted it.
class MarkerDrag
{
public:
    explicit MarkerDrag(ZanGui::EqGui &gui)
        : m_gui(gui), m_marker(gui.markers()[10]), m_offsetPx(ZanGui::Scaler().px(6))
    {
        QApplication::processEvents();
        gui.canvas()->installEventFilter(&m_counter);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(m_marker, &enter);
        m_start = m_marker->pos() + m_marker->relativeCentre();
        send(QEvent::MouseButtonPress, m_start, Qt::LeftButton);
        QApplication::processEvents();
        for (int i = 0; i < 4; ++i)
            step();
        m_counter.paints = 0;
        m_steps = 0;
    }
    ~MarkerDrag()
    {
        send(QEvent::MouseButtonRelease, m_start, Qt::NoButton);
        m_gui.canvas()->removeEventFilter(&m_counter);
    }
    MarkerDrag(const MarkerDrag &) = delete;
    MarkerDrag &operator=(const MarkerDrag &) = delete;

    // One step; its wall time in seconds.
    double step()
    {
        QElapsedTimer timer;
        timer.start();
        const int offset = (m_steps++ % 2) ? m_offsetPx : -m_offsetPx;
        send(QEvent::MouseMove, m_start + QPoint(offset, offset), Qt::LeftButton);
        QApplication::processEvents();
        return timer.nsecsElapsed() * 1e-9;
    }
    double paintsPerStep() const { return double(m_counter.paints) / std::max(1, m_steps); }

private:
    void send(QEvent::Type type, const QPoint &onCanvas, Qt::MouseButtons held)
    {
        QMouseEvent event(type, m_marker->mapFrom(m_gui.canvas(), onCanvas), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(m_marker, &event);
    }

    ZanGui::EqGui &m_gui;
    ZanGui::EqMarker *m_marker;
    int m_offsetPx;
    QPoint m_start;
    int m_steps = 0;
    PaintCounter m_counter;
};

// The median of the step times as a share of a frame; on a shared machine a step now and then waits for
// a core, and the median step is what a drag feels like.
inline double medianFrameShare(std::vector<double> stepSeconds)
{
    if (stepSeconds.empty())
        return 0.0;
    std::nth_element(stepSeconds.begin(), stepSeconds.begin() + stepSeconds.size() / 2, stepSeconds.end());
    return stepSeconds[stepSeconds.size() / 2] / FrameSeconds;
}

} // namespace bench
