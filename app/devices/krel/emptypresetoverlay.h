#pragma once

#include "zangui/widgets/glassoverlay.h"

namespace KrelCon {

// Covers the dashboard while the amplifier has no channel in use, saying how to get one.
class EmptyPresetOverlay : public ZanGui::GlassOverlay
{
    Q_OBJECT
public:
    explicit EmptyPresetOverlay(QWidget *parent = nullptr);
};

} // namespace KrelCon
