/*
 * Reduces a preset name to a limited character set by putting an underscore in place of anything
 * else.
 */
#include "qel/preset/safepresetname.h"

#include <QRegularExpression>

namespace Qel {

QString makeSafePresetName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("(unnamed)");
    // With Unicode properties \w also matches letters such as "ü", which therefore stay; "A/B: 1"
    // becomes "A_B_ 1".
    static const QRegularExpression unsafe(QStringLiteral("[^\\w()\\[\\] ]"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    return QString(name).replace(unsafe, QStringLiteral("_"));
}

} // namespace Qel
