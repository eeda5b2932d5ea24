#pragma once

#include <QString>

namespace Zan {

// Latin-1 text of a fixed-size, NUL-padded field: the characters up to the first NUL, or the whole
// field. With requireTerminator a field without NUL (also one of length 0) throws TreeImportFailure
// "Name misses 0 termination".
QString readZeroTerminatedName(const char *field, int fieldLength, bool requireTerminator);

// Stores text as Latin-1 in a fixed-size field, cut to fieldLength - 1 bytes so that a NUL always
// follows it (readers require one), the rest NUL-filled. Every family writes its text fields here.
void writeZeroTerminatedName(char *field, int fieldLength, const QString &text);

} // namespace Zan
