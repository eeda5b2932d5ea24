#pragma once

#include <QString>
#include <QStringList>

namespace Qel {

// The first of text + n for n = 1, 2, ... that taken does not hold (case-sensitive), n right-aligned in
// two characters (" 1" ... "99", then "100", ...). The text is cut to maxLength minus the width of n
// so that every candidate keeps within maxLength.
QString makeUniqueNumberedName(const QString &text, const QStringList &taken, int maxLength);

} // namespace Qel
