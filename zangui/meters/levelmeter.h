#pragma once

#include "zangui/meters/levelmeterinterface.h"

#include <QBrush>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace ZanGui {

// A level bar with a three-colour gradient: instant rise, linear fall, a peak-hold marker and an alarm
// background once full scale was reached. It repaints on its own coarse timer, only while visible and
// enabled.
class LevelMeter : public QWidget, public LevelMeterInterface
{
    Q_OBJECT
    Q_PROPERTY(QBrush background READ background WRITE setBackground)
    Q_PROPERTY(QBrush backgroundAlarm READ backgroundAlarm WRITE setBackgroundAlarm)
    Q_PROPERTY(QColor textColour READ textColour WRITE setTextColour)
    Q_PROPERTY(int textPadding READ textPadding WRITE setTextPadding)

public:
    enum PeakHoldMode : int {
        PeakHoldOff = 0,       // no fall, no marker
        PeakHoldTimed = 1,     // fall, and a peak marker that drops after 2 s
        PeakHoldLatchFull = 2, // as timed, but a peak at or above full scale stays until reset()
    };
    Q_ENUM(PeakHoldMode)

    // The repaint period of all meters in ms; set once at start-up, before any meter exists.
    static int RedrawInterval;

    // Milliseconds of a monotonic clock; tests replace it to step through the fall.
    using Clock = std::function<qint64()>;

    explicit LevelMeter(QWidget *parent = nullptr);

    double level() const override;
    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }
    void setClock(Clock clock);

    QBrush background() const { return m_background; }
    void setBackground(const QBrush &brush);
    QBrush backgroundAlarm() const { return m_backgroundAlarm; }
    void setBackgroundAlarm(const QBrush &brush);
    QColor textColour() const { return m_textColour; }
    void setTextColour(const QColor &colour);
    int textPadding() const { return m_textPadding; }
    void setTextPadding(int pixels);

public slots:
    void reset();
    void setLevel(double value) override;
    void setInverted(bool inverted);
    void setColorScheme(const QColor &low, const QColor &mid, const QColor &high, double midPosition) override;
    void setInlineText(const QString &text);
    void setPeakHold(LevelMeter::PeakHoldMode mode);
    void setWidth(int pixels);
    void setCornerRadius(double radius);
    void setLeftSideUnrounded(bool unrounded);
    void setRange(double emptyLevel, double fullLevel);
    double emptyLevel() const { return m_emptyLevel; }
    double fullLevel() const { return m_fullLevel; }
    bool isInverted() const { return m_inverted; }

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateTimer(bool visible);
    void applySizePolicy();

    int m_width = 10;
    double m_emptyLevel = 0.0;
    double m_fullLevel = 1.0;
    bool m_inverted = false;
    double m_level = 0.0;
    double m_displayedLevel = 0.0;
    double m_decayPerMs = 0.0002;
    double m_peakLevel = 0.0;
    double m_cornerRadius = 0.0;
    bool m_leftSideUnrounded = false;
    QString m_inlineText;
    int m_textPadding = 4;
    PeakHoldMode m_peakHold = PeakHoldTimed;
    int m_timerId = 0;
    bool m_timerRunning = false;
    Clock m_clock;
    qint64 m_decayStartMs = 0;
    qint64 m_peakStartMs = 0;
    QBrush m_background{Qt::black};
    QBrush m_backgroundAlarm{QColor(0x80, 0x00, 0x00)};
    QColor m_textColour{Qt::white};
    double m_midPosition = 0.8;
    QColor m_lowColour{0x00, 0x80, 0x00};
    QColor m_midColour{Qt::yellow};
    QColor m_highColour{Qt::red};
    Qt::Orientation m_orientation = Qt::Vertical;
};

} // namespace ZanGui
