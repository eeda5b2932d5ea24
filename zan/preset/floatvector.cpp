#include "zan/preset/floatvector.h"

#include <QVariant>

namespace Zan {

int registerFloatVectorMetaType()
{
    static const int id = [] {
        const int typeId = qRegisterMetaType<FloatVector>("FloatVector");
        // Without a comparator QVariant compares custom types by their bytes, i.e. by the shared
        // data pointer, so equal vectors would differ.
        if (!QMetaType::hasRegisteredComparators(typeId))
            QMetaType::registerEqualsComparator<FloatVector>();
        return typeId;
    }();
    return id;
}

FloatVector variantToFloatVector(const QVariant &value)
{
    const int id = registerFloatVectorMetaType();
    if (value.userType() == id)
        return *static_cast<const FloatVector *>(value.constData());
    QVariant converted = value;
    if (!converted.convert(id))
        return {};
    return converted.value<FloatVector>();
}

QVariant variantFromFloatVector(const FloatVector &vector)
{
    registerFloatVectorMetaType();
    return QVariant::fromValue(vector);
}

} // namespace Zan
