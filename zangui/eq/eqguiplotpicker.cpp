#include "zangui/eq/eqguiplotpicker.h"

#include "zangui/eq/eqgui.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/models/eqtablemodel.h"

#include <QPaintEvent>
#include <QPainter>

#include <qwt_plot_canvas.h>

namespace ZanGui {

namespace {

// Paints the picker's tracker where it stands on the canvas, in the picker's font and pen, clipped to the
// canvas's contents as Qwt's overlay clipped it.
class TrackerLabel : public QWidget
{
public:
    TrackerLabel(const QwtPicker *picker, QWidget *canvas) : QWidget(canvas), m_picker(picker)
    {
        setObjectName(QStringLiteral("EqTracker"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.translate(-pos());
        painter.setClipRect(parentWidget()->contentsRect());
        painter.setFont(m_picker->trackerFont());
        painter.setPen(m_picker->trackerPen());
        m_picker->drawTracker(&painter);
    }

private:
    const QwtPicker *m_picker;
};

} // namespace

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

void EqGuiPlotPicker::updateDisplay()
{
    QWidget *canvas = parentWidget();
    const bool wanted = canvas && canvas->isVisible() && isEnabled() && trackerPen().style() != Qt::NoPen
                        && (trackerMode() == AlwaysOn || (trackerMode() == ActiveOnly && isActive()));
    const QRect rect = wanted ? trackerRect(trackerFont()) : QRect();
    if (rect.isEmpty()) {
        if (m_trackerLabel)
            m_trackerLabel->hide();
        return;
    }
    if (!m_trackerLabel)
        m_trackerLabel = new TrackerLabel(this, canvas);
    m_trackerLabel->setGeometry(rect);
    m_trackerLabel->update();
    m_trackerLabel->show();
}

} // namespace ZanGui
