/*
 * Keeps check marks and boolean fields in step both ways, with m_updating breaking the loop
 * between them.
 */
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
    // Connected after setChecked, so showing the initial value writes nothing to the object.
    connect(action, &QAction::toggled, this, [this, key](bool checked) {
        if (!m_updating)
            m_apo->set(key, checked);
    });
    // For a repeated key this replaces the entry; the earlier action still writes the field.
    m_actionsByKey.insert(QString(key), {action, key});
    m_actions.append(action);
    return action;
}

void APOActionManager::onApoChanged(const QString &key)
{
    const auto bound = m_actionsByKey.constFind(key);
    if (bound == m_actionsByKey.cend())
        return;
    // A changed mark emits toggled; the flag stops that from writing the value back.
    m_updating = true;
    bound->first->setChecked(m_apo->get(bound->second));
    m_updating = false;
}

} // namespace Qel
