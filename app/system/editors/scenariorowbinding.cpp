/*
 * Moves values between widgets and the scenario row, using one flag for each direction to break
 * the loop that their change signals would otherwise form. It relies on those signals being
 * delivered directly, while the flag is still set.
 */
#include "app/system/editors/scenariorowbinding_p.h"

#include "qel/store/scenario.h"
#include "zangui/connector/uipresetconnector.h"

#include <QWidget>

// A binder reads its columns as text, through the table's own get() (Qel::Scenario's takes typed keys).
QVariant ScenarioRowBinding::read(const QString &key) const
{
    return m_row->Zan::SqlSingeltonTable::get(key);
}

void ScenarioRowBinding::fillAll()
{
    m_updating = true;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it)
        ZanGui::setDataOnBox(it.value(), read(it.key()));
    m_updating = false;
}

void ScenarioRowBinding::fill(const QString &key)
{
    // The widget already holds the value being written; refilling it could disturb an entry in
    // progress.
    if (m_writing)
        return;
    // Keys without a widget are normal here, since the row reports changes of other fields too;
    // value() then gives null.
    QWidget *widget = m_widgets.value(key);
    if (!widget)
        return;
    m_updating = true;
    ZanGui::setDataOnBox(widget, read(key));
    m_updating = false;
}

void ScenarioRowBinding::write(const QString &key, const QVariant &value)
{
    if (m_updating)
        return;
    m_writing = true;
    m_row->setText(key, value);
    m_writing = false;
}
