#include "zangui/widgets/extendedbusyanimation.h"

#include "zangui/widgets/overlayplacement.h"

#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

ExtendedBusyAnimation::ExtendedBusyAnimation(const QString &fileName, QWidget *parent)
    : QWidget(parent), m_movie(new QMovie(fileName, "gif", this)), m_explanation(new QLabel(this)),
      m_animation(new QLabel(this))
{
    m_movie->jumpToFrame(0);
    m_animation->setFixedSize(m_movie->currentImage().size());
    m_movie->stop();
    m_animation->setMovie(m_movie);
    auto *layout = new QVBoxLayout(this);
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
    m_explanation->setText(text);
    if (isVisible()) {
        adjustSize();
        ZanGui::centreInParent(this);
    }
}

bool ExtendedBusyAnimation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        ZanGui::centreInParent(this);
    return QWidget::eventFilter(watched, event);
}

void ExtendedBusyAnimation::paintEvent(QPaintEvent *)
{
    ZanGui::paintStyleSheetBackground(this);
}
