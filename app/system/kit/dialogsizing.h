#pragma once

// Sizes of the system windows' dialogs that grow with the font and the scale instead of standing at
// fixed pixels.

class QListView;
class QSize;
class QWidget;

namespace Kos::Kep {

// The size a dialog designed at designSize (design pixels) opens at: scaled, and no larger than the
// available area of its screen.
QSize openingDialogSize(const QWidget *dialog, const QSize &designSize);

// Keeps the list at least as tall as its rows, up to maxRows of them, in the font it is polished with;
// again whenever its model's rows change.
void keepListTallForRows(QListView *list, int maxRows);

} // namespace Kos::Kep
