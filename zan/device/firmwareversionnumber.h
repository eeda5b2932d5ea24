#pragma once

#include <QMetaType>
#include <QString>

namespace Zan {

// Four-part firmware version major.minor.patch.build. A version read from unusable text has major -1.
class FirmwareVersionNumber
{
public:
    FirmwareVersionNumber() = default;
    FirmwareVersionNumber(int majorPart, int minorPart, int patchPart, int buildPart);
    // "1.2.3.4"; anything but four dot-separated numbers gives major -1, never throws.
    explicit FirmwareVersionNumber(const QString &text);

    // Packed form of the device record: major in the most significant byte, build in the least.
    static FirmwareVersionNumber fromUint32(quint32 packed);
    quint32 toUint32() const;

    QString toString() const;
    // toString() plus "-DEV" for builds from 128 and "-beta" for builds 100 to 127.
    QString toDisplayString() const;

    // Same major and minor, and not older than other.
    bool isBackwardCompatibleTo(const FirmwareVersionNumber &other) const;

    bool operator==(const FirmwareVersionNumber &o) const;
    bool operator!=(const FirmwareVersionNumber &o) const { return !(*this == o); }
    bool operator<(const FirmwareVersionNumber &o) const;
    bool operator<=(const FirmwareVersionNumber &o) const { return !(o < *this); }
    bool operator>(const FirmwareVersionNumber &o) const { return o < *this; }
    bool operator>=(const FirmwareVersionNumber &o) const { return !(*this < o); }

    // Brace initialisers below: glibc may define major()/minor() as function-like macros.
    int major{-1};
    int minor{-1};
    int patch{-1};
    int build{-1};
};

} // namespace Zan

Q_DECLARE_METATYPE(Zan::FirmwareVersionNumber)
