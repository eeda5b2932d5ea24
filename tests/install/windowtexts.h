#pragma once

// The texts a user reads in a window as it stands: its title, the entries of its menus (sub-menus, context
// menus and the menus of its buttons too), its buttons, labels, group box and dock titles, tab labels,
// combo-box entries and the headers and cells of its item views; each in the form a manual quotes it
// (ManualTexts::shownText). Only what the window shows as it stands counts: a hidden child or menu entry
// (a stacked page not on top, an editor that appears once something is selected, an entry of some device
// state) is quoted in the manual as a text of a state (<q class="state">), which the sources must hold.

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
