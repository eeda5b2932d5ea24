#include "app/system/editors/scenariorowbinding_p.h"

#include "qel/store/scenario.h"
#include "zangui/connector/uipresetconnector.h"

#include <QWidget>

void ScenarioRowBinding::fillAll()
{
    m_updating = true;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it)
        ZanGui::setDataOnBox(it.value(), m_row->get(it.key()));
    m_updating = false;
}

void ScenarioRowBinding::fill(const QString &key)
{
    if (m_writing)
        return;
    QWidget *widget = m_widgets.value(key);
    if (!widget)
        return;
    m_updating = true;
    ZanGui::setDataOnBox(widget, m_row->get(key));
    m_updating = false;
}

void ScenarioRowBinding::write(const QString &key, const QVariant &value)
{
    if (m_updating)
        return;
    m_writing = true;
    m_row->set(key, value);
    m_writing = false;
}
