/*
 * Lets input boxes take the wheel only while focused, by a focus policy and a check in wheelEvent
 * that need each other, and draws a placeholder in an unselected combo box.
 */
#include "zangui/input/cautiousboxes.h"

#include <QStylePainter>
#include <QWheelEvent>

namespace ZanGui {

namespace {

// Returns false when the event must travel on to the parent.
bool takesWheel(QWidget *box, QWheelEvent *event)
{
    if (box->hasFocus())
        return true;
    // An ignored wheel event goes on to the parent widget, which can then scroll.
    event->ignore();
    return false;
}

} // namespace

CautiousSpinBox::CautiousSpinBox(QWidget *parent) : ClampingSpinBox(parent)
{
    // StrongFocus covers Tab and click but not the wheel. Under WheelFocus the wheel itself would
    // focus the box first, and takesWheel would then let it through.
    setFocusPolicy(Qt::StrongFocus);
}

void CautiousSpinBox::wheelEvent(QWheelEvent *event)
{
    if (takesWheel(this, event))
        QSpinBox::wheelEvent(event);
}

CautiousDoubleSpinBox::CautiousDoubleSpinBox(QWidget *parent) : ClampingDoubleSpinBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CautiousDoubleSpinBox::wheelEvent(QWheelEvent *event)
{
    if (takesWheel(this, event))
        QDoubleSpinBox::wheelEvent(event);
}

CautiousComboBox::CautiousComboBox(QWidget *parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CautiousComboBox::wheelEvent(QWheelEvent *event)
{
    if (takesWheel(this, event))
        QComboBox::wheelEvent(event);
}

void PlaceholderComboBox::setPlaceholderText(const QString &text)
{
    m_placeholderText = text;
    update();
}

void PlaceholderComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The frame is already drawn, so the italic font and the replaced text affect the label only;
    // the box's real text and index stay as they are.
    if (currentIndex() < 0) {
        QFont italic = painter.font();
        italic.setItalic(true);
        painter.setFont(italic);
        option.currentText = m_placeholderText;
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace ZanGui
