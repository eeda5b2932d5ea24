#pragma once

#include <QString>
#include <QVariant>

namespace Qel {

class AbstractPersistentObject;

// The door for a key as text with an untyped value: the binders (a widget or a table cell edits the
// field its key names), the file reader and an object that hands a key on to others (a speaker group to
// its members) derive from it. The object checks the value against the field's row; everything else
// writes through typed keys.
class FieldTextPath
{
protected:
    // What the object stored (AbstractPersistentObject::set).
    static QVariant writeField(AbstractPersistentObject &object, const QString &key, const QVariant &value);
};

} // namespace Qel
