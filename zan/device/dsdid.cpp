#include "zan/device/dsdid.h"

#include <QRegularExpression>

namespace DsdId {

ValidationResult validateGlobalId(const QString &id, const QString &prefix)
{
    // Compiled once; function-local statics are initialised thread-safely.
    static const QRegularExpression allowed(QStringLiteral("^[[:word:].+-]+$"));

    if (id.size() > 31)
        return IdTooLong;
    if (id.isEmpty())
        return IdEmpty;
    if (!allowed.match(id).hasMatch())
        return IllegalChars;
    const QStringList sections = id.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (const QString &section : sections) {
        if (section.size() > 15)
            return SectionTooLong;
        if (section.isEmpty())
            return SectionEmpty;
    }
    if (sections.first().size() > 9)
        return BrandSectionTooLong;
    if (!prefix.isEmpty() && !id.startsWith(prefix + QLatin1Char('.')))
        return MissingPrefix;
    return Okay;
}

QString joinPresetId(const std::tuple<IdType<ProductLinePhantom>, IdType<CompShortPhantom>, IdType<PresetPhantom>> &id)
{
    return std::get<0>(id).toString() + QLatin1Char('.') + std::get<1>(id).toString() + QLatin1Char('.')
        + std::get<2>(id).toString();
}

} // namespace DsdId
