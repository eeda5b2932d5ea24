/*
 * Puts a text above a GIF in a small panel that floats over the middle of its parent. The shared
 * overlay helpers show, hide and centre it, and an event filter on the parent catches its resizes.
 * The movie's running state doubles as the busy state, so no separate flag is kept.
 */
#include "zangui/widgets/extendedbusyanimation.h"

#include "zangui/widgets/overlayplacement.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace ZanGui {

ExtendedBusyAnimation::ExtendedBusyAnimation(const QString &fileName, QWidget *parent)
    : QWidget(parent), m_movie(new QMovie(fileName, "gif", this)), m_explanation(new QLabel(this)),
      m_animation(new QLabel(this))
{
    ZanGui::setMovieAtFirstFrame(m_animation, m_movie);
    auto *layout = new QVBoxLayout(this);
    // The layout holds the panel at its size hint, so the panel grows and shrinks with the
    // explanation.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_explanation);
    layout->addWidget(m_animation, 0, Qt::AlignHCenter);
    if (parent)
        parent->installEventFilter(this);
    hide();
}

bool ExtendedBusyAnimation::isBusy() const
{
    return m_movie->state() == QMovie::Running;
}

void ExtendedBusyAnimation::setBusy(bool busy)
{
    ZanGui::setAnimatedOverlayBusy(this, m_movie, busy);
}

void ExtendedBusyAnimation::setExplanation(const QString &text)
{
    ZanGui::setOverlayExplanation(this, m_explanation, text);
}

bool ExtendedBusyAnimation::eventFilter(QObject *watched, QEvent *event)
{
    ZanGui::centreOnParentResize(this, watched, event);
    // The base result is passed on, so the parent still handles its own events.
    return QWidget::eventFilter(watched, event);
}

void ExtendedBusyAnimation::paintEvent(QPaintEvent *)
{
    ZanGui::paintStyleSheetBackground(this);
}

} // namespace ZanGui
