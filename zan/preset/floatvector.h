#pragma once

// The value type of FIR coefficient items. Registered with the meta-type system under the name
// "FloatVector", so description files can name it and a QVariant holding one can be iterated
// generically (QSequentialIterable).

#include <QMetaType>
#include <QVector>

using FloatVector = QVector<float>;

class QVariant;

namespace Zan {

using ::FloatVector;

// Registers the name "FloatVector" and value comparison (so equal contents compare equal inside
// QVariant) once, thread-safely; returns the type id. Every function below calls it.
int registerFloatVectorMetaType();

// The vector held by the variant (shared, not copied) when it holds a FloatVector; otherwise
// the converted value, or an empty vector when the variant does not convert.
FloatVector variantToFloatVector(const QVariant &value);

QVariant variantFromFloatVector(const FloatVector &vector);

} // namespace Zan
