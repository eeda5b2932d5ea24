#include "zan/binary/float32array.h"

#include <QtEndian>

#include <cstring>

namespace Zan {

QVector<float> readFloat32Array(const char *bytes, int count)
{
    QVector<float> values(count);
    for (int i = 0; i < count; ++i) {
        const quint32 bits = qFromLittleEndian<quint32>(bytes + 4 * i);
        std::memcpy(&values[i], &bits, 4);
    }
    return values;
}

void writeFloat32Array(char *bytes, const QVector<float> &values)
{
    for (int i = 0; i < values.size(); ++i) {
        quint32 bits = 0;
        std::memcpy(&bits, &values.at(i), 4);
        qToLittleEndian<quint32>(bits, bytes + 4 * i);
    }
}

} // namespace Zan
