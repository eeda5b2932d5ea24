/*
 * Centres one translated message in the overlay; the equal stretches above and below the label
 * keep it in the vertical middle at any height.
 */
#include "app/devices/krel/emptypresetoverlay.h"

#include <QLabel>
#include <QVBoxLayout>

namespace KrelCon {

EmptyPresetOverlay::EmptyPresetOverlay(QWidget *parent)
    : ZanGui::GlassOverlay(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("No channels configured.\nLoad DEVICE PRESET or ADD CHANNEL to get started..."), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(label);
    layout->addStretch();
}

} // namespace KrelCon
