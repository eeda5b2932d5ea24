/*
 * Grades a name by emptiness first, then length, then Latin-1 encoding; a missing codec also makes
 * the name Invalid.
 */
#include "zan/device/namerules.h"

#include <QString>
#include <QTextCodec>

namespace Zan {

QValidator::State validateName(const QString &name, int maxLength)
{
    if (name.isEmpty())
        return QValidator::Intermediate;
    // With maxLength 16, at most 15 characters pass.
    if (name.size() >= maxLength)
        return QValidator::Invalid;
    const QTextCodec *latin1 = QTextCodec::codecForName("latin1");
    if (!latin1 || !latin1->canEncode(name))
        return QValidator::Invalid;
    return QValidator::Acceptable;
}

} // namespace Zan
