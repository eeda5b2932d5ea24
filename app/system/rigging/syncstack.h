#pragma once

#include "qel/store/fieldspec.h"

class QDoubleSpinBox;
class QStackedWidget;
class QWidget;
class WidgetModelConnector;

// Binds the box to a group key: while the members agree the stack shows the value page with the box,
// otherwise the sync page with its sync button. Edits of the box write the key.
void connectSyncStack(WidgetModelConnector *connector, Qel::FieldKey<double> key, QDoubleSpinBox *box, QStackedWidget *stack,
                      QWidget *valuePage, QWidget *syncPage);
