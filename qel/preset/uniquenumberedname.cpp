/*
 * Counts up from 1 until the shortened text plus the number is a name not yet taken.
 */
#include "qel/preset/uniquenumberedname.h"

#include <QSet>

#include <algorithm>

namespace Qel {

QString makeUniqueNumberedName(const QString &text, const QStringList &taken, int maxLength)
{
    const QSet<QString> takenSet(taken.cbegin(), taken.cend());
    for (qint64 n = 1;; ++n) {
        const QString number = QStringLiteral("%1").arg(n, 2);
        // With maxLength 8, "Preset" keeps 6 characters before " 1" but 5 before "100". A
        // maxLength below the number's width leaves the bare number, which is not cut.
        const int baseLength = std::max(0, maxLength - int(number.size()));
        const QString candidate = text.left(baseLength) + number;
        if (!takenSet.contains(candidate))
            return candidate;
    }
}

} // namespace Qel
