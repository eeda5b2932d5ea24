#include "zangui/widgets/popupexplicationicon.h"

#include "zangui/scaling/widgethelpers.h"

#include <QEvent>

namespace ZanGui {

PopUpExplicationIcon::PopUpExplicationIcon(const QPixmap &pixmap, QWidget *parent) : PopUpExplicationIcon(parent)
{
    setPixmap(pixmap);
}

PopUpExplicationIcon::PopUpExplicationIcon(QWidget *parent) : QLabel(parent), m_window(window())
{
    setCursor(Qt::WhatsThisCursor);
    m_popUp = new QLabel(m_window);
    m_popUp->setProperty("popUp", true);
    m_popUp->setWordWrap(true);
    m_popUp->setTextFormat(Qt::RichText);
    m_popUp->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_popUp->hide();
    m_window->installEventFilter(this);
}

void PopUpExplicationIcon::setExplanation(const QString &text)
{
    if (m_popUp)
        m_popUp->setText(text);
}

bool PopUpExplicationIcon::isActive() const
{
    return m_popUp && m_popUp->isVisible();
}

void PopUpExplicationIcon::setActive(bool on)
{
    if (m_popUp)
        m_popUp->setVisible(on);
    ZanGui::setStyleProperty(this, "isActive", on);
}

void PopUpExplicationIcon::updatePopUpPosition()
{
    if (m_popUp)
        m_popUp->move(mapToGlobal(rect().bottomLeft()));
}

void PopUpExplicationIcon::mousePressEvent(QMouseEvent *)
{
    if (!isActive())
        updatePopUpPosition();
    setActive(!isActive());
}

bool PopUpExplicationIcon::event(QEvent *event)
{
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Move) && isActive())
        setActive(false);
    return QLabel::event(event);
}

bool PopUpExplicationIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && isActive()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            updatePopUpPosition();
            break;
        case QEvent::MouseButtonPress:
            setActive(false);
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace ZanGui
