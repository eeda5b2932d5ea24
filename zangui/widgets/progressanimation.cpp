#include "zangui/widgets/progressanimation.h"

#include "zangui/widgets/overlayplacement.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace ZanGui {

ProgressAnimation::ProgressAnimation(QWidget *parent)
    : QWidget(parent), m_explanation(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(tr("Cancel"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_explanation, 0, Qt::AlignHCenter);
    layout->addWidget(m_bar, 0, Qt::AlignHCenter);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressAnimation::cancelRequested);
    if (parent)
        parent->installEventFilter(this);
    setAutoFillBackground(true);
    hide();
}

void ProgressAnimation::setBusy(bool busy)
{
    if (!busy) {
        hide();
        return;
    }
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    raise();
    show();
    ZanGui::centreInParent(this);
}

void ProgressAnimation::setProgress(double fraction)
{
    if (fraction < 0) {
        m_bar->setRange(0, 0);
        return;
    }
    m_bar->setRange(0, 100);
    m_bar->setValue(int(std::lround(100 * fraction)));
}

void ProgressAnimation::setExplanation(const QString &text)
{
    ZanGui::setOverlayExplanation(this, m_explanation, text);
}

bool ProgressAnimation::eventFilter(QObject *watched, QEvent *event)
{
    ZanGui::centreOnParentResize(this, watched, event);
    return QWidget::eventFilter(watched, event);
}

void ProgressAnimation::paintEvent(QPaintEvent *)
{
    ZanGui::paintStyleSheetBackground(this);
}

} // namespace ZanGui
