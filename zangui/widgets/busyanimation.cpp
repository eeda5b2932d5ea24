/*
 * Shows a GIF over its parent while busy; the shared overlay helpers start, stop and centre it,
 * and an event filter on the parent keeps it centred when the parent is resized.
 */
#include "zangui/widgets/busyanimation.h"

#include "zangui/widgets/overlayplacement.h"

#include <QMovie>

namespace ZanGui {

BusyAnimation::BusyAnimation(const QString &fileName, QWidget *parent)
    : QLabel(parent), m_movie(new QMovie(fileName, "gif", this))
{
    ZanGui::setMovieAtFirstFrame(this, m_movie);
    if (parent)
        parent->installEventFilter(this);
    // An explicit hide keeps the label from appearing along with its parent.
    hide();
}

void BusyAnimation::setBusy(bool busy)
{
    ZanGui::setAnimatedOverlayBusy(this, m_movie, busy);
}

bool BusyAnimation::eventFilter(QObject *watched, QEvent *event)
{
    ZanGui::centreOnParentResize(this, watched, event);
    return QLabel::eventFilter(watched, event);
}

} // namespace ZanGui
