/*
 * Forwards reads and writes under a text key to the object's own get() and set(), keeping no
 * state.
 */
#include "qel/store/fieldtextpath.h"

#include "qel/store/abstractpersistentobject.h"

namespace Qel {

QVariant FieldTextPath::readField(const AbstractPersistentObject &object, const QString &key)
{
    return object.get(key);
}

QVariant FieldTextPath::writeField(AbstractPersistentObject &object, const QString &key, const QVariant &value)
{
    return object.set(key, value);
}

} // namespace Qel
