#pragma once

#include <QString>
#include <QVariant>

namespace Qel {

class AbstractPersistentObject;

// The door for a key as text with an untyped value: the binders (a widget or a table cell shows and edits
// the field its key names), the file reader and an object that hands a key on to others (a speaker group
// to its members) derive from it. The object checks a written value against the field's row; everything
// else reads and writes through typed keys.
class FieldTextPath
{
protected:
    // What the object holds under key (AbstractPersistentObject::get).
    static QVariant readField(const AbstractPersistentObject &object, const QString &key);
    // What the object stored (AbstractPersistentObject::set).
    static QVariant writeField(AbstractPersistentObject &object, const QString &key, const QVariant &value);
};

} // namespace Qel
