#include "zan/binary/vyk/firblock.h"

#include "zan/preset/exception.h"

#include <QtEndian>

#include <cstring>

namespace VykBin {

QVector<float> readFirCoefficients(const char *block, int count)
{
    QVector<float> coefficients(count);
    for (int i = 0; i < count; ++i) {
        const quint32 bits = qFromLittleEndian<quint32>(block + 4 * i);
        std::memcpy(&coefficients[i], &bits, 4);
    }
    return coefficients;
}

void writeFirCoefficients(char *block, int count, const QVector<float> &coefficients)
{
    // Cutting would change the filter silently; the caller has to shorten it.
    if (coefficients.size() > count)
        throw Zan::TreeExportFailure(
            QStringLiteral("FIR of %1 coefficients exceeds its block of %2").arg(coefficients.size()).arg(count));
    for (int i = 0; i < coefficients.size(); ++i) {
        quint32 bits = 0;
        std::memcpy(&bits, &coefficients.at(i), 4);
        qToLittleEndian<quint32>(bits, block + 4 * i);
    }
}

} // namespace VykBin
