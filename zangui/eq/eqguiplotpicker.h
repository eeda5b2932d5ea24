#pragma once

#include "zangui/plot/stylableplotpicker.h"

namespace ZanGui {

class EqGui;

// The graphical EQ's tracker: over a band's marker it shows that band's text; elsewhere the plot's
// own point text. Each plot supplies both texts.
class EqGuiPlotPicker : public StylablePlotPicker
{
    Q_OBJECT

public:
    QwtText trackerTextF(const QPointF &pos) const override;

protected:
    explicit EqGuiPlotPicker(EqGui *gui);

    // Rich text for the hovered band.
    virtual QString eqPointTrackerText(int eqType, double frequencyHz, double gainDb) const = 0;

    EqGui *gui() const { return m_gui; }

private:
    EqGui *m_gui;
};

} // namespace ZanGui
