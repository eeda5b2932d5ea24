#pragma once

#include <QBrush>
#include <QColor>

// A brush running from top to bottom over an item painted around its own origin: a linear gradient
// from (0, -20) to (0, 20), top at stop 0 and bottom at stop 1.
QBrush verticalGradientBrush(const QColor &top, const QColor &bottom);
