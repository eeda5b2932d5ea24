#pragma once

class QDoubleSpinBox;
class QStackedWidget;
class QString;
class QWidget;
class WidgetModelConnector;

// Binds the box to a group key: while the members agree the stack shows the value page with the box,
// otherwise the sync page with its sync button. Edits of the box write the key.
void connectSyncStack(WidgetModelConnector *connector, const QString &key, QDoubleSpinBox *box, QStackedWidget *stack,
                      QWidget *valuePage, QWidget *syncPage);
