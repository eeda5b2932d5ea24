#include "zangui/eq/eqguiplotpicker.h"

#include "zangui/eq/eqgui.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/models/eqtablemodel.h"

#include <qwt_plot_canvas.h>

namespace ZanGui {

EqGuiPlotPicker::EqGuiPlotPicker(EqGui *gui)
    : StylablePlotPicker(gui->canvas()), m_gui(gui)
{
    gui->setPicker(this);
}

QwtText EqGuiPlotPicker::trackerTextF(const QPointF &pos) const
{
    QwtText text = StylablePlotPicker::trackerTextF(pos);
    if (const ZanGui::EqMarker *marker = m_gui->highlightedMarker()) {
        const auto cell = [this, marker](int column) {
            return m_gui->modelValue(marker->id(), column, Qt::EditRole).toDouble();
        };
        text.setText(eqPointTrackerText(marker->type(), cell(EqTableModel::FrequencyColumn),
                                        cell(EqTableModel::GainColumn)),
                     QwtText::RichText);
    }
    return text;
}

} // namespace ZanGui
