#pragma once

#include "zangui/plot/stylableplotpicker.h"

#include <QPointer>

namespace ZanGui {

class EqGui;

// The graphical EQ's tracker: over a band's marker it shows that band's text; elsewhere the plot's
// own point text. Each plot supplies both texts. The tracker is drawn by a child of the canvas the size
// of its text, moved with it; these pickers draw no rubber band.
class EqGuiPlotPicker : public StylablePlotPicker
{
    Q_OBJECT

public:
    // Takes its tracker along: the tracker paints through this picker.
    ~EqGuiPlotPicker() override;

    QwtText trackerTextF(const QPointF &pos) const override;

protected:
    explicit EqGuiPlotPicker(EqGui *gui);

    // Qwt's tracker is an overlay the size of the canvas, masked to the text, hidden and shown again at
    // every move: most of the tracker's cost in a drag. A small child moved to the text repaints only
    // where the text was and is.
    void updateDisplay() override;

    // Rich text for the hovered band.
    virtual QString eqPointTrackerText(int eqType, double frequencyHz, double gainDb) const = 0;

    EqGui *gui() const { return m_gui; }

private:
    EqGui *m_gui;
    QPointer<QWidget> m_trackerLabel;
};

} // namespace ZanGui
