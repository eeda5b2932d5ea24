#pragma once

// The texts a user reads in a window as it stands: its title, the entries of its menus (sub-menus, context
// menus and the menus of its buttons too), its buttons, labels, group box and dock titles, tab labels,
// combo-box entries and the headers and cells of its item views; each in the form a manual quotes it
// (ManualTexts::shownText). Hidden children count: a stacked page or an editor the window shows once
// something is selected is still the window's.

#include <QList>
#include <QSet>
#include <QString>

class QAction;
class QWidget;

namespace WindowTexts {

QSet<QString> of(const QWidget *window);
// The actions' texts and those of their sub-menus.
void addActions(QSet<QString> &texts, const QList<QAction *> &actions);

} // namespace WindowTexts
