#pragma once

#include <QVector>

namespace Zan {

// Little-endian IEEE-754 float32 arrays as images store FIR coefficients. The caller has checked
// that count (or values.size()) floats fit at the pointer.
QVector<float> readFloat32Array(const char *bytes, int count);
void writeFloat32Array(char *bytes, const QVector<float> &values);

} // namespace Zan
