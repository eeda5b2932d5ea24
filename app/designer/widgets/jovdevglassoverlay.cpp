/*
 * Covers its parent with a panel at 70 % opacity that shows a title, a message and a running
 * animation. The two named begin calls set the message and then share beginBlocking(), which
 * starts the animation and brings the panel to the front; endBlocking() undoes that.
 */
#include "app/designer/widgets/jovdevglassoverlay.h"

#include "zangui/scaling/scaler.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

JovDevGlassOverlay::JovDevGlassOverlay(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_message(new QLabel(this))
    , m_animationLabel(new QLabel(this))
    , m_movie(new QMovie(QStringLiteral("://resources/busy.gif"), QByteArrayLiteral("gif"), this))
{
    // In design pixels, so that the texts keep standing above the window's at any scale.
    const ZanGui::Scaler scaler(this);
    m_title->setStyleSheet(QStringLiteral("QLabel { font-size: %1px; }").arg(scaler.px(30)));
    m_message->setStyleSheet(QStringLiteral("QLabel { font-size: %1px; }").arg(scaler.px(19)));
    m_animationLabel->setMovie(m_movie);
    // The effect covers the children too, so the labels are translucent along with the background.
    // The widget takes ownership of it.
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.7);
    setGraphicsEffect(effect);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground); // the style sheet's background, which the defaults make transparent
    auto *layout = new QVBoxLayout(this);
    // The stretches above and below keep the three labels in the vertical middle.
    layout->addStretch();
    for (QLabel *label : {m_title, m_message, m_animationLabel}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addStretch();
    // Hidden explicitly, or showing the parent would show the panel with it.
    hide();
}

void JovDevGlassOverlay::beginBlockingForFirComputation(const QString &name)
{
    m_message->setText(tr("computing FIR for \"%1\"").arg(name));
    beginBlocking();
}

void JovDevGlassOverlay::beginBlockingForDownload(const QString &name)
{
    m_message->setText(tr("downloading \"%1\" from device").arg(name));
    beginBlocking();
}

void JovDevGlassOverlay::beginBlocking()
{
    // Set on each call, so a title put in through titleLabel() lasts only until the next one.
    m_title->setText(QStringLiteral("Please Wait..."));
    m_movie->start();
    // Siblings created later would otherwise lie above the panel and still take clicks.
    raise();
    show();
}

void JovDevGlassOverlay::endBlocking()
{
    // Stopped so that no frames are decoded for a hidden panel.
    m_movie->stop();
    hide();
}
