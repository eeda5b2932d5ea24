#include "qel/store/apoactionmanager.h"

#include "qel/store/abstractpersistentobject.h"

#include <QAction>

namespace Qel {

APOActionManager::APOActionManager(AbstractPersistentObject *apo) : QObject(apo), m_apo(apo)
{
    connect(apo, &AbstractPersistentObject::somethingChanged, this, &APOActionManager::onApoChanged);
}

QAction *APOActionManager::addAction(FieldKey<bool> key, const QString &text)
{
    auto *action = new QAction(text, this);
    action->setCheckable(true);
    action->setChecked(m_apo->get(key));
    connect(action, &QAction::toggled, this, [this, key](bool checked) {
        if (!m_updating)
            m_apo->set(key, checked);
    });
    m_actionsByKey.insert(QString(key), action);
    m_actions.append(action);
    return action;
}

void APOActionManager::onApoChanged(const QString &key)
{
    QAction *action = m_actionsByKey.value(key);
    if (!action)
        return;
    m_updating = true;
    action->setChecked(m_apo->get(key).toBool());
    m_updating = false;
}

} // namespace Qel
