#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace Zan {

// The 4 bytes that name a preset library's version in front of a preset mapping sent to a device.
// The protocol passes them on unchanged.
struct tPresetLibraryVersionInfo
{
    static constexpr int Size = 4;

    std::array<quint8, Size> bytes{};

    QByteArray toByteArray() const
    {
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), Size);
    }
};

} // namespace Zan
