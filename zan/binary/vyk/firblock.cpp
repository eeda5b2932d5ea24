#include "zan/binary/vyk/firblock.h"

#include "zan/common/exception.h"

#include "zan/binary/float32array.h"

namespace VykBin {

QVector<float> readFirCoefficients(const char *block, int count)
{
    return Zan::readFloat32Array(block, count);
}

void writeFirCoefficients(char *block, int count, const QVector<float> &coefficients)
{
    // Cutting would change the filter silently; the caller has to shorten it.
    if (coefficients.size() > count)
        throw Zan::TreeExportFailure(
            QStringLiteral("FIR of %1 coefficients exceeds its block of %2").arg(coefficients.size()).arg(count));
    Zan::writeFloat32Array(block, coefficients);
}

} // namespace VykBin
