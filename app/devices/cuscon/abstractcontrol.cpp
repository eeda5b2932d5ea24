/*
 * Holds what controls share, with a label standing in for unknown types.
 */
#include "app/devices/cuscon/abstractcontrol.h"

#include <QLabel>

namespace CusConUI {

AbstractControl::AbstractControl(QWidget *parent) : QObject(parent) {}

void AbstractControl::setOverflowState(bool) {}

// Relies on the virtual widgets(), so call it only once the concrete control is fully constructed.
void AbstractControl::setCtlPos(int ctlPos)
{
    for (const WidgetSpan &widget : widgets())
        widget.first->setProperty("ctlPos", ctlPos);
}

CtlPlaceholder::CtlPlaceholder(QWidget *parent)
    : AbstractControl(parent), m_label(new QLabel(tr("Control unsupported by this software version"), parent))
{
}

std::vector<AbstractControl::WidgetSpan> CtlPlaceholder::widgets() const
{
    // Four columns for the text.
    return {{m_label, 4}};
}

} // namespace CusConUI
