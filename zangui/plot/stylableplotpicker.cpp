/*
 * Keeps a tracker text on show at the cursor, styled from the picker's own text colour and
 * background.
 */
#include "zangui/plot/stylableplotpicker.h"

namespace ZanGui {

StylablePlotPicker::StylablePlotPicker(QWidget *canvas)
    : QwtPlotPicker(canvas)
{
    setTrackerMode(QwtPicker::AlwaysOn);
}

QwtText StylablePlotPicker::trackerTextF(const QPointF &pos) const
{
    // As plain text, characters such as "<" in the subclass's string are shown as they are.
    QwtText text(pointTrackerText(pos), QwtText::PlainText);
    text.setColor(m_trackerTextColor);
    text.setBackgroundBrush(m_trackerBackground);
    return text;
}

} // namespace ZanGui
