/*
 * Converts between QString and fixed-size Latin-1 fields, bounding each access by the field
 * length.
 */
#include "zan/binary/textfield.h"

#include "zan/common/exception.h"

#include <cstring>

namespace Zan {

QString readZeroTerminatedName(const char *field, int fieldLength, bool requireTerminator)
{
    const int length = fieldLength > 0 ? fieldLength : 0;
    // memchr stops at the field's end, which strlen would not do without a NUL.
    const void *nul = length > 0 ? std::memchr(field, 0, std::size_t(length)) : nullptr;
    if (!nul && requireTerminator)
        throw TreeImportFailure(QStringLiteral("Name misses 0 termination"));
    const int textLength = nul ? int(static_cast<const char *>(nul) - field) : length;
    return QString::fromLatin1(field, textLength);
}

void writeZeroTerminatedName(char *field, int fieldLength, const QString &text)
{
    if (fieldLength <= 0)
        return;
    const QByteArray latin1 = text.toLatin1();
    // For a field of 24, a text of 30 characters gives n = 23; byte 23 stays zero.
    const int n = qMin(latin1.size(), fieldLength - 1);
    std::memset(field, 0, std::size_t(fieldLength));
    std::memcpy(field, latin1.constData(), std::size_t(n));
}

} // namespace Zan
