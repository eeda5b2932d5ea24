#pragma once

#include <QIcon>

#include <functional>

namespace ZanGui {

// An icon whose pictures are made when it is first drawn or asked for a pixmap, then kept: for sets that
// are built whole at start-up but mostly never shown (a badge per EQ band). Copies share what was made.
QIcon deferredIcon(std::function<QIcon()> make);

} // namespace ZanGui
