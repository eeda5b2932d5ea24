#pragma once

#include <QVector>

namespace VykBin {

// The little-endian float32 coefficients of a FIR block of count values.
QVector<float> readFirCoefficients(const char *block, int count);
// Stores the coefficients from the block start; the rest of the block is left as it is. Throws
// Zan::TreeExportFailure for more coefficients than the block holds, before writing anything.
void writeFirCoefficients(char *block, int count, const QVector<float> &coefficients);

} // namespace VykBin
