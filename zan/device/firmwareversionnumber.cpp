#include "zan/device/firmwareversionnumber.h"

#include <QStringList>

#include <tuple>

namespace Zan {

FirmwareVersionNumber::FirmwareVersionNumber(int majorPart, int minorPart, int patchPart, int buildPart)
    : major{majorPart}
    , minor{minorPart}
    , patch{patchPart}
    , build{buildPart}
{
}

FirmwareVersionNumber::FirmwareVersionNumber(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return;
    bool allRead = true;
    int *fields[] = {&major, &minor, &patch, &build};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        *fields[i] = parts.at(i).toInt(&ok);
        allRead = allRead && ok;
    }
    if (!allRead)
        major = -1;
}

FirmwareVersionNumber FirmwareVersionNumber::fromUint32(quint32 packed)
{
    return FirmwareVersionNumber(int(packed >> 24), int((packed >> 16) & 255u), int((packed >> 8) & 255u),
                                 int(packed & 255u));
}

quint32 FirmwareVersionNumber::toUint32() const
{
    // Unsigned arithmetic: parts above 255 spill into the next byte, negative parts wrap.
    return (quint32(major) << 24) + (quint32(minor) << 16) + (quint32(patch) << 8) + quint32(build);
}

QString FirmwareVersionNumber::toString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(patch).arg(build);
}

QString FirmwareVersionNumber::toDisplayString() const
{
    if (build >= 128)
        return toString() + QStringLiteral("-DEV");
    if (build >= 100)
        return toString() + QStringLiteral("-beta");
    return toString();
}

bool FirmwareVersionNumber::isBackwardCompatibleTo(const FirmwareVersionNumber &other) const
{
    return major == other.major && minor == other.minor && !(*this < other);
}

bool FirmwareVersionNumber::operator==(const FirmwareVersionNumber &o) const
{
    return std::tie(major, minor, patch, build) == std::tie(o.major, o.minor, o.patch, o.build);
}

bool FirmwareVersionNumber::operator<(const FirmwareVersionNumber &o) const
{
    return std::tie(major, minor, patch, build) < std::tie(o.major, o.minor, o.patch, o.build);
}

} // namespace Zan
