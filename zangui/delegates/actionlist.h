#pragma once

#include <QAction>
#include <QList>
#include <QVariant>

namespace ZanGui {

// The actions a model hands out in a role: a QList<QAction *> or a QVariantList of QObject pointers.
// Entries that are not actions are skipped.
QList<QAction *> actionsFromVariant(const QVariant &value);

} // namespace ZanGui
