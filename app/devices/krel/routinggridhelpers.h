#pragma once

// What the views of both routing grids share.

class QEvent;
class QLabel;
class QTableView;

namespace KrelCon {

// The cell under the pointer becomes the model's hovered cell (Qt::UserRole + 1); true for the three hover
// events, which the caller consumes.
bool trackHover(QTableView *view, QEvent *event);
// Places the caption over the corner where the two headers of the view meet.
void placeCorner(QTableView *view, QLabel *caption);

} // namespace KrelCon
