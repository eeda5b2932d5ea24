#include "zangui/widgets/busyanimation.h"

#include "zangui/widgets/overlayplacement.h"

#include <QEvent>
#include <QMovie>

BusyAnimation::BusyAnimation(const QString &fileName, QWidget *parent)
    : QLabel(parent), m_movie(new QMovie(fileName, "gif", this))
{
    m_movie->jumpToFrame(0);
    setFixedSize(m_movie->currentImage().size());
    m_movie->stop();
    setMovie(m_movie);
    if (parent)
        parent->installEventFilter(this);
    hide();
}

void BusyAnimation::setBusy(bool busy)
{
    ZanGui::setAnimatedOverlayBusy(this, m_movie, busy);
}

bool BusyAnimation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        ZanGui::centreInParent(this);
    return QLabel::eventFilter(watched, event);
}
