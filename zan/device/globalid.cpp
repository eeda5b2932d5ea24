#include "zan/device/globalid.h"

#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

namespace DsdId {

namespace {

// The texts of the statuses 1 to 7; %1 is the expanded id.
QString messageFor(ValidationResult status)
{
    switch (status) {
    case IdTooLong:
        return QStringLiteral("Id \"%1\" too long (max 31 chars)");
    case IdEmpty:
        return QStringLiteral("Id must not be empty");
    case IllegalChars:
        return QStringLiteral("Id \"%1\" contains illegal characters (allowed are [a-zA-Z0-9_.+-])");
    case SectionTooLong:
        return QStringLiteral("Id \"%1\" contains overly long section(s) (max 15 chars)");
    case SectionEmpty:
        return QStringLiteral("Id \"%1\" contains empty section(s)");
    case BrandSectionTooLong:
        // The rule lets up to 9 characters pass, so the message says 9.
        return QStringLiteral("Brand id (first section of global id) in \"%1\" is too long (max 9 chars)");
    case MissingPrefix:
        return QStringLiteral("Global id must start with dsd_id or ~");
    case Okay:
        break;
    }
    return QString();
}

} // namespace

QString validationMessage(ValidationResult status, const QString &id)
{
    const QString message = messageFor(status);
    return message.contains(QLatin1String("%1")) ? message.arg(id) : message;
}

QString globalizeIdText(const QString &id, const QString &dsdId)
{
    if (id.startsWith(QLatin1String("~.")))
        return dsdId + id.mid(1);
    return id;
}

QString parseGlobalIdText(const Zan::JsonObjWithPath &json, const QString &key, const QString &dsdId, IdCheck check)
{
    const QString id = globalizeIdText(json.parseString(key), dsdId);
    if (check == NoCheck)
        return id;
    const ValidationResult status = validateGlobalId(id, dsdId);
    if (status == Okay || (status == MissingPrefix && check == CheckRules))
        return id;
    throw Zan::ConfigurationErrorJP(json.path().cd(key).toString(), validationMessage(status, id));
}

} // namespace DsdId
