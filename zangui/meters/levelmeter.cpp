/*
 * Turns levels into a bar that rises at once and falls at a steady rate, with a held peak marker.
 * setLevel() maps a value to a fraction of the range, 0 at the empty end and 1 at the full end;
 * timerEvent() lowers the shown fraction and lets the peak expire; paintEvent() turns both into
 * pixels. With PeakHoldOff the timer changes nothing and setLevel() alone moves the bar. Both
 * start times are readings of m_clock and mean nothing against another clock.
 */
#include "zangui/meters/levelmeter.h"

#include "zangui/scaling/scaler.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace ZanGui {

int LevelMeter::RedrawInterval = 20;

namespace {

constexpr qint64 PeakHoldMs = 2000;
constexpr int PeakMarkerPixels = 4;

// One clock serves all meters that keep the default; it starts counting at the first call.
qint64 monotonicMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

int roundToInt(double x)
{
    return static_cast<int>(std::lround(x));
}

} // namespace

LevelMeter::LevelMeter(QWidget *parent) : QWidget(parent), m_clock(&monotonicMs)
{
    // The meter paints its whole area, so Qt need not clear it first; many meters repaint at 50 Hz.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_decayStartMs = m_peakStartMs = m_clock();
    applySizePolicy();
}

// The new clock may count from another origin, so both start times are read from it again; the old
// ones could give a huge or negative elapsed time.
void LevelMeter::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_decayStartMs = m_peakStartMs = m_clock();
}

// Returns what the bar shows, fall included, not the last value set: in a range of -60 to 0 a
// shown fraction of 0.6 gives -24.
double LevelMeter::level() const
{
    return m_emptyLevel + m_displayedLevel * (m_fullLevel - m_emptyLevel);
}

// Leaves m_displayedLevel alone: with peak hold on, the next timer tick works it out from the
// zeroed m_level and the bar drops to empty.
void LevelMeter::reset()
{
    m_level = 0.0;
    m_peakLevel = 0.0;
    update();
}

void LevelMeter::setLevel(double value)
{
    // In a range of -60 to 0, the value -12 gives 48 / 60 = 0.8.
    double n = (value - m_emptyLevel) / (m_fullLevel - m_emptyLevel);
    // A range with equal ends or a NaN value must neither freeze the fall (an infinite level never
    // decays) nor reach the integer pixel arithmetic of painting.
    n = std::isnan(n) ? 0.0 : std::clamp(n, -1.0, 2.0);
    const qint64 now = m_clock();
    // With peak hold on, a value at or below the falling bar does not disturb the fall; only a
    // higher one lifts the bar and restarts the decay from there.
    if (m_peakHold == PeakHoldOff || n > m_displayedLevel) {
        m_level = m_displayedLevel = n;
        m_decayStartMs = now;
        if (m_peakHold == PeakHoldOff) {
            update();
            return;
        }
    }
    if (n > m_peakLevel) {
        m_peakLevel = m_displayedLevel;
        m_peakStartMs = now;
    }
    update();
}

void LevelMeter::setInverted(bool inverted)
{
    if (inverted == m_inverted)
        return;
    m_inverted = inverted;
    // Swapping the ends keeps each value at its place while the bar grows from the opposite edge:
    // with -60 to 0, the value -12 becomes 0.2 measured from the top instead of 0.8 from the
    // bottom. The early return matters, as a repeated call would swap the ends back.
    std::swap(m_emptyLevel, m_fullLevel);
}

void LevelMeter::setColorScheme(const QColor &low, const QColor &mid, const QColor &high, double midPosition)
{
    m_lowColour = low;
    m_midColour = mid;
    m_highColour = high;
    m_midPosition = midPosition;
}

void LevelMeter::setInlineText(const QString &text)
{
    m_inlineText = text;
}

void LevelMeter::setPeakHold(PeakHoldMode mode)
{
    m_peakHold = mode;
}

void LevelMeter::setWidth(int pixels)
{
    m_width = pixels;
    applySizePolicy();
}

void LevelMeter::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    applySizePolicy();
}

void LevelMeter::applySizePolicy()
{
    // The width is the thickness across the bar. The class has no size hint of its own, so the
    // minimum size carries the thickness, and the bar stretches along its length.
    if (m_orientation == Qt::Vertical) {
        setMinimumWidth(Scaler(this).px(m_width));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    } else {
        setMinimumHeight(Scaler(this).px(m_width));
        setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    }
}

void LevelMeter::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
}

void LevelMeter::setLeftSideUnrounded(bool unrounded)
{
    m_leftSideUnrounded = unrounded;
}

void LevelMeter::setRange(double emptyLevel, double fullLevel)
{
    // Callers pass the ends as for a meter that is not inverted, so setRange() and setInverted()
    // may be called in either order. emptyLevel() and fullLevel() return the swapped ends while
    // inverted.
    m_emptyLevel = m_inverted ? fullLevel : emptyLevel;
    m_fullLevel = m_inverted ? emptyLevel : fullLevel;
}

void LevelMeter::setBackground(const QBrush &brush)
{
    m_background = brush;
    update();
}

void LevelMeter::setBackgroundAlarm(const QBrush &brush)
{
    m_backgroundAlarm = brush;
    update();
}

void LevelMeter::setTextColour(const QColor &colour)
{
    m_textColour = colour;
    update();
}

void LevelMeter::setTextPadding(int pixels)
{
    m_textPadding = pixels;
    update();
}

bool LevelMeter::event(QEvent *event)
{
    switch (event->type()) {
    // Show and Hide pass their own answer because isVisible() stays true for a minimised window,
    // whose Hide event must still stop the timer.
    case QEvent::Show:
        updateTimer(true);
        break;
    case QEvent::Hide:
        updateTimer(false);
        break;
    case QEvent::EnabledChange:
        updateTimer(isVisible());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void LevelMeter::updateTimer(bool visible)
{
    // isEnabledTo() leaves out the window itself: disabling the meter or a parent below the window
    // stops the timer, disabling just the window does not.
    const bool shouldRun = visible && isEnabledTo(window());
    if (shouldRun && !m_timerRunning) {
        m_timerId = startTimer(RedrawInterval, Qt::CoarseTimer);
        m_timerRunning = m_timerId != 0;
    } else if (!shouldRun && m_timerRunning) {
        killTimer(m_timerId);
        m_timerRunning = false;
    }
}

void LevelMeter::timerEvent(QTimerEvent *event)
{
    if (!m_timerRunning || event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    if (m_peakHold == PeakHoldOff)
        return;
    const qint64 now = m_clock();
    // Computed from the start of the fall rather than step by step, so late ticks of the coarse
    // timer do not change its speed. At 0.0002 per ms a full bar empties in 5 s.
    m_displayedLevel = std::max(0.0, m_level - static_cast<double>(now - m_decayStartMs) * m_decayPerMs);
    const bool latched = m_peakHold == PeakHoldLatchFull && m_peakLevel >= 1.0;
    // An expired peak drops to the bar and is held there for another 2 s, so the marker comes down
    // in steps. With ticks every 20 ms, a peak of 0.8 without new input expires at 2020 ms and
    // lands on 0.8 - 0.404 = 0.396.
    if (now - m_peakStartMs > PeakHoldMs && !latched) {
        m_peakLevel = m_displayedLevel;
        m_peakStartMs = now;
    }
    update();
}

void LevelMeter::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    // The widget is declared opaque, so the area outside rounded corners must be filled here too.
    painter.fillRect(event->rect(), palette().window());

    const QRect r = contentsRect();
    const Scaler scaler(this);
    const int markerPx = scaler.px(PeakMarkerPixels);
    const bool vertical = m_orientation == Qt::Vertical;
    // The half of a rectangle whose corners leftSideUnrounded squares off.
    const auto squaredHalf = [vertical](const QRect &rect) {
        return vertical ? QRect(rect.left(), rect.top(), rect.width() / 2, rect.height())
                        : QRect(rect.left(), rect.top(), rect.width(), rect.height() / 2);
    };
    const auto drawRounded = [&](const QRect &rect) {
        painter.drawRoundedRect(rect, m_cornerRadius, m_cornerRadius);
        if (m_leftSideUnrounded)
            painter.drawRect(squaredHalf(rect));
    };

    if (!isEnabled()) {
        QBrush hatched = m_background;
        hatched.setStyle(Qt::Dense4Pattern);
        painter.setBrush(hatched);
        drawRounded(r);
    } else {
        painter.setBrush(m_peakLevel >= 1.0 ? m_backgroundAlarm : m_background);
        drawRounded(r);

        // From the empty end (0) to the full end (1).
        QLinearGradient gradient;
        // The gradient spans the whole meter, not the bar, so a colour stays at its level while
        // the bar moves.
        if (vertical) {
            gradient.setStart(0, m_inverted ? r.top() : r.bottom());
            gradient.setFinalStop(0, m_inverted ? r.bottom() : r.top());
        } else {
            gradient.setStart(m_inverted ? r.right() : r.left(), 0);
            gradient.setFinalStop(m_inverted ? r.left() : r.right(), 0);
        }
        gradient.setColorAt(0.0, m_lowColour);
        gradient.setColorAt(m_midPosition, m_midColour);
        gradient.setColorAt(1.0, m_highColour);
        painter.setBrush(gradient);

        QRect marker;
        QRect bar;
        if (vertical) {
            // The marker's outer edge sits at the peak and its thickness reaches towards the empty
            // end. At a peak of 0 it has no valid part inside the meter and is not drawn; peaks
            // above full scale stay at the full end.
            const double fromFull = std::max(0.0, 1.0 - m_peakLevel);
            if (!m_inverted) {
                const int y = roundToInt(r.top() + r.height() * fromFull);
                marker = QRect(QPoint(r.left(), y), QPoint(r.right(), std::min(y + markerPx - 1, r.bottom())));
                // With a top of 0 and a height of 100, a level of 0.8 starts the bar at row 20 and
                // fills rows 20 to 99.
                const int top = roundToInt(r.top() + r.height() * (1.0 - m_displayedLevel));
                bar = QRect(QPoint(r.left(), top), r.bottomRight());
            } else {
                const int y = roundToInt(r.bottom() - r.height() * fromFull);
                marker = QRect(QPoint(r.left(), std::max(y - markerPx + 1, r.top())), QPoint(r.right(), y));
                const int end = roundToInt(r.top() + r.height() * m_displayedLevel);
                bar = QRect(r.left(), r.top(), r.width(), end - r.top());
            }
        } else {
            const double peak = std::min(1.0, m_peakLevel);
            if (!m_inverted) {
                const int x = roundToInt(r.left() + r.width() * peak);
                marker = QRect(x - markerPx, r.top(), markerPx, r.height());
                const int end = roundToInt(r.left() + r.width() * m_displayedLevel);
                bar = QRect(r.left(), r.top(), end - r.left(), r.height());
            } else {
                const int x = roundToInt(r.left() + r.width() * (1.0 - peak));
                marker = QRect(x, r.top(), markerPx, r.height());
                const int start = roundToInt(r.left() + r.width() * (1.0 - m_displayedLevel));
                bar = QRect(QPoint(start, r.top()), r.bottomRight());
            }
        }
        // A rectangle that runs backwards lies wholly beyond the empty end; QRect's intersection would
        // first turn it round.
        if (marker.isValid() && !(marker & r).isEmpty())
            painter.drawRect(marker & r);
        if (bar.isValid() && !(bar & r).isEmpty())
            drawRounded(bar & r);
    }

    if (!m_inlineText.isEmpty()) {
        // Reads from bottom to top along the bar.
        painter.translate(r.bottomLeft());
        painter.rotate(270);
        painter.setPen(m_textColour);
        painter.setBrush(m_textColour);
        // After the turn x runs up the meter and y across it to the right, so height and width
        // change places and the padding counts from the bottom.
        const int padding = scaler.px(m_textPadding);
        painter.drawText(QRect(padding, 0, r.height() - padding, r.width()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_inlineText);
    }
}

} // namespace ZanGui
