#pragma once

#include <QColor>

#include <qwt_scale_draw.h>

namespace ZanGui {

// Level labels: "+6" above zero, "-6" below, and "0 dB" (optionally in its own colour) at zero.
class DecibelScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double value) const override;

    void setZeroLabelShown(bool shown) { m_zeroLabelShown = shown; }
    // Invalid: the default text colour.
    void setZeroLabelColour(const QColor &colour) { m_zeroLabelColour = colour; }

private:
    bool m_zeroLabelShown = true;
    QColor m_zeroLabelColour;
};

// A scale of ticks and labels without its backbone line.
class NoBackboneScaleDraw : public QwtScaleDraw
{
protected:
    void drawBackbone(QPainter *) const override {}
};

} // namespace ZanGui
