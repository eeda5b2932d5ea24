/*
 * Wraps a delay editor as a control: the editor's valueChanged is passed straight on as
 * valueEdited, and values from the controller go in with the editor's signals blocked.
 */
#include "app/devices/cuscon/ctldelay.h"

#include "zangui/editors/delay192editor.h"

#include <QSignalBlocker>

namespace CusConUI {

CtlDelay::CtlDelay(QWidget *parent) : AbstractControl(parent), m_editor(new ZanGui::Delay192Editor(parent))
{
    using Unit = ZanGui::D192UnitSelectorModel::Unit;
    m_editor->setAvailableUnits({Unit::Ms, Unit::Mm, Unit::M, Unit::Ft, Unit::Samples192});
    // The limits are in 1/192 ms whichever unit is shown, so 192 stands for 1 ms.
    m_editor->setRange(0, MaxDelay192);
    connect(m_editor, &ZanGui::Delay192Editor::valueChanged, this, &CtlDelay::valueEdited);
}

void CtlDelay::setValue(const QVariant &value)
{
    const QSignalBlocker blocker(m_editor);
    m_editor->setValue(value);
}

void CtlDelay::setOverflowState(bool overflow)
{
    m_editor->setOverflowState(overflow);
}

std::vector<AbstractControl::WidgetSpan> CtlDelay::widgets() const
{
    return {{m_editor, 4}};
}

void CtlDelay::setEnabled(bool enabled)
{
    m_editor->setEnabled(enabled);
}

} // namespace CusConUI
