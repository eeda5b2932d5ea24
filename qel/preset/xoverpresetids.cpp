#include "qel/preset/xoverpresetids.h"

#include "zan/device/dsdid.h"

#include <QRegularExpression>
#include <QStringList>

namespace Qel {
namespace Amp2 {

namespace {

constexpr int Valid = 0;
constexpr int Incomplete = 1;
constexpr int Invalid = 2;
constexpr int MaxIdLength = 15;

int presetIdValidity(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('.'));
    if (parts.size() == 1)
        return Valid;
    if (parts.size() > 2)
        return Invalid;
    if (parts.at(1) == QLatin1String("v"))
        return Incomplete;
    static const QRegularExpression version(QStringLiteral("^v[0-9]{1,2}$"));
    return version.match(parts.at(1)).hasMatch() ? Valid : Invalid;
}

} // namespace

int checkIdValidity(const QString &id, IdType kind)
{
    if (id.size() > MaxIdLength || (kind == SpeakerComponentShortId && id.contains(QLatin1Char('.'))))
        return Invalid;
    switch (DsdId::validateGlobalId(id, QString())) {
    case DsdId::Okay:
        break;
    case DsdId::IdEmpty:
    case DsdId::SectionEmpty:
        return Incomplete;
    case DsdId::BrandSectionTooLong:
        return kind == ProductLineId || kind == PresetId ? Invalid : Valid;
    default:
        return Invalid;
    }
    if (kind == PresetId)
        return presetIdValidity(id);
    if (kind == ProductLineId)
        return id.contains(QLatin1Char('.')) ? Valid : Incomplete;
    return Valid;
}

} // namespace Amp2
} // namespace Qel
