#pragma once

#include "qel/store/fieldspec.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <utility>

class QAction;

namespace Qel {

class AbstractPersistentObject;

// Checkable actions bound to boolean fields of one persistent object: toggling an action writes the
// field, a change of the field moves the check mark. A child of the object.
class APOActionManager : public QObject
{
    Q_OBJECT

public:
    explicit APOActionManager(AbstractPersistentObject *apo);

    // An action bound to the boolean value of key; a later action of the same key takes over the
    // updates.
    QAction *addAction(FieldKey<bool> key, const QString &text);
    const QVector<QAction *> &actions() const { return m_actions; }

public slots:
    void onApoChanged(const QString &key);

private:
    AbstractPersistentObject *m_apo;
    QHash<QString, std::pair<QAction *, FieldKey<bool>>> m_actionsByKey;
    QVector<QAction *> m_actions;
    bool m_updating = false;
};

} // namespace Qel
