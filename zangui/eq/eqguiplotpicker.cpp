#include "zangui/eq/eqguiplotpicker.h"

#include "zangui/eq/eqgui.h"
#include "zangui/eq/eqmarker.h"
#include "zangui/models/eqtablemodel.h"

#include <QPaintEvent>
#include <QPainter>

#include <qwt_plot_canvas.h>

#include <functional>
#include <utility>

namespace ZanGui {

namespace {

// Paints the picker's tracker where it stands on the canvas, in the picker's font and pen, clipped to the
// canvas's contents as Qwt's overlay clipped it. The text is asked for when painted; a text whose box
// changed since the picker placed this widget (the band under the pointer changed meanwhile, as a drag
// changes it after the picker saw the move) has the widget placed again.
class TrackerLabel : public QWidget
{
public:
    // paint draws the tracker in canvas coordinates and gives back its box; replace places this widget again.
    TrackerLabel(QWidget *canvas, std::function<QRect(QPainter *)> paint, std::function<void()> replace)
        : QWidget(canvas), m_paint(std::move(paint)), m_replace(std::move(replace))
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
        if (m_paint(&painter) != geometry())
            QMetaObject::invokeMethod(this, m_replace, Qt::QueuedConnection);
    }

private:
    std::function<QRect(QPainter *)> m_paint;
    std::function<void()> m_replace;
};

} // namespace

EqGuiPlotPicker::EqGuiPlotPicker(EqGui *gui)
    : StylablePlotPicker(gui->canvas()), m_gui(gui)
{
    gui->setPicker(this);
}

EqGuiPlotPicker::~EqGuiPlotPicker()
{
    delete m_trackerLabel;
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
    if (!m_trackerLabel) {
        // As QwtPicker::drawTracker draws it, with the box kept to compare.
        const auto paint = [this](QPainter *painter) {
            painter->setFont(trackerFont());
            painter->setPen(trackerPen());
            const QRect box = trackerRect(painter->font());
            if (!box.isEmpty()) {
                const QwtText text = trackerText(trackerPosition());
                if (!text.isEmpty())
                    text.draw(painter, box);
            }
            return box;
        };
        m_trackerLabel = new TrackerLabel(canvas, paint, [this] { updateDisplay(); });
    }
    m_trackerLabel->setGeometry(rect);
    m_trackerLabel->update();
    m_trackerLabel->show();
}

} // namespace ZanGui
