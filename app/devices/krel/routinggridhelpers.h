#pragma once

// What the views of both routing grids share.

#include <QColor>
#include <QList>
#include <QString>

class QEvent;
class QLabel;
class QTableView;

namespace Zan {
class DPreset;
class TreeItem;
} // namespace Zan

namespace KrelCon {

// The cell under the pointer becomes the model's hovered cell (Qt::UserRole + 1); true for the three hover
// events, which the caller consumes.
bool trackHover(QTableView *view, QEvent *event);
// Places the caption over the corner where the two headers of the view meet.
void placeCorner(QTableView *view, QLabel *caption);

// The logical channels of a preset, /device/input[*], in preset order.
QList<Zan::TreeItem *> channelItems(const Zan::DPreset *preset);
// A channel's child "name" as text; empty without one.
QString channelName(const Zan::TreeItem *channel);
// A channel's child "colour", converted when stored otherwise; invalid when it does not convert.
QColor channelColour(const Zan::TreeItem *channel);

} // namespace KrelCon
