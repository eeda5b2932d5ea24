#pragma once

class QTableView;

namespace Zan {
class TreeItem;
}

namespace EWHelpers {

// An EQ or filter item's "is-special": one a user of the finished preset may still change. Absent reads
// false.
bool isSpecial(const Zan::TreeItem *item);

// The common set-up of the block editors' tables: no selection or focus, editing on every trigger, sized
// to the contents, fixed headers, rows of 25 pixels.
void prepareTableView(QTableView *view);

} // namespace EWHelpers
