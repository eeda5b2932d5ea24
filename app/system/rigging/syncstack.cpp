/*
 * Routes a key's value to one of two stack pages through a custom setter, and registers the box
 * with the connector so that its edits can be read back.
 */
#include "app/system/rigging/syncstack.h"

#include "app/system/kit/widgetmodelconnector.h"

#include <QDoubleSpinBox>
#include <QStackedWidget>

void connectSyncStack(WidgetModelConnector *connector, Qel::FieldKey<double> key, QDoubleSpinBox *box, QStackedWidget *stack,
                      QWidget *valuePage, QWidget *syncPage)
{
    connector->customSetters.insert(box, [stack, valuePage, syncPage](QWidget *widget, const QVariant &value) {
        // An invalid value selects the sync page and leaves the box's number untouched. A height
        // of 0.0 is still a valid value and shows the box.
        if (!value.isValid()) {
            stack->setCurrentWidget(syncPage);
            return;
        }
        stack->setCurrentWidget(valuePage);
        static_cast<QDoubleSpinBox *>(widget)->setValue(value.toDouble());
    });
    connector->addInternal(key, box, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                           [](const QWidget *w) { return QVariant(static_cast<const QDoubleSpinBox *>(w)->value()); });
}
