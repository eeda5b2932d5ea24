#pragma once

class QDoubleSpinBox;
class QLabel;
class QString;
class QTableView;
class QWidget;

namespace Zan {
class TreeItem;
}

namespace EWHelpers {

// An EQ or filter item's "is-special": one a user of the finished preset may still change. Absent reads
// false.
bool isSpecial(const Zan::TreeItem *item);

// A named cautious double spin box without keyboard tracking, as the block editors' forms use them.
QDoubleSpinBox *doubleSpinBox(const char *objectName, int decimals, const QString &suffix, QWidget *parent);
// A named label, optionally the buddy's.
QLabel *label(const char *objectName, const QString &text, QWidget *parent, QWidget *buddy = nullptr);

// The common set-up of the block editors' tables: no selection or focus, editing on every trigger, sized
// to the contents, fixed headers, rows of 25 pixels.
void prepareTableView(QTableView *view);

} // namespace EWHelpers
