/*
 * Builds a hidden panel holding a centred notice over a recompute button, which block() fills in
 * and brings up. A click on the button only emits unblockedByUser: the panel neither hides nor
 * recomputes by itself, and it never sets its own geometry, so its user does all three.
 */
#include "app/designer/document/configurationglassoverlay.h"

#include "zangui/scaling/scaler.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConfigurationGlassOverlay::ConfigurationGlassOverlay(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_button(new QPushButton(tr("Recompute FIR"), this))
{
    // In design pixels, so that the notice keeps standing above the page's text at any scale.
    m_label->setStyleSheet(QStringLiteral("QLabel { font-size: %1px; }").arg(ZanGui::Scaler(this).px(19)));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    // This stretch and the equal one after the button share the spare height, which keeps notice
    // and button centred vertically.
    layout->addStretch();
    layout->addWidget(m_label);
    layout->addSpacing(10);
    layout->addWidget(m_button);
    layout->addStretch();
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground); // the style sheet's background, which the defaults make transparent
    // The effect renders the whole widget, so label and button turn translucent along with the
    // background.
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.9);
    setGraphicsEffect(effect);
    connect(m_button, &QPushButton::clicked, this, &ConfigurationGlassOverlay::unblockedByUser);
    // An explicit hide keeps the parent's own show from bringing the panel up with its other
    // children.
    hide();
}

void ConfigurationGlassOverlay::block(Jov::ConfigurationBlockReason reason)
{
    QString version;
    switch (reason) {
    case Jov::OlderAlgorithm:
        version = tr("an older version");
        break;
    case Jov::NewerAlgorithm:
        version = tr("a newer version");
        break;
    case Jov::DifferentAlgorithm:
        version = tr("a different version");
        break;
    default:
        break;
    }
    m_label->setText(tr("The FIR filters for this Preset were computed with %1 of the algorithm and may change "
                        "if recomputed by this version.")
                         .arg(version));
    // Siblings created after the panel stack above it, so it is raised on each block.
    raise();
    show();
}
