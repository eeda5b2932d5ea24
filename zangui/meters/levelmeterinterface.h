#pragma once

class QColor;

namespace ZanGui {

// What windows need of a level meter, so that a meter with a scale can stand where a plain one does.
// Meters are owned and deleted as widgets, never through this interface.
class LevelMeterInterface
{
public:
    virtual void setColorScheme(const QColor &low, const QColor &mid, const QColor &high, double midPosition) = 0;
    virtual void setLevel(double value) = 0;
    virtual double level() const = 0;

protected:
    ~LevelMeterInterface() = default;
};

// The style object's meter colours, greyed when the channel is muted.
void setLevelMeterDefaultScheme(LevelMeterInterface *meter, bool muted);

} // namespace ZanGui
