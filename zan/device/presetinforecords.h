#pragma once

#include <QVector>

#include <array>

class QByteArray;

namespace Zan {

// The 26-byte preset-info record: factory and user slots of bank 0 only.
struct tPresetInfo
{
    static constexpr int Size = 26;
    static constexpr int NameSize = 23;

    quint8 position = 0;
    quint8 userFlags = 0;     // bit 0: user preset
    quint8 basePosition = 0;  // factory slot a user preset is based on
    std::array<char, NameSize> name{}; // Latin-1, zero-filled; 23 characters leave no terminator

    static tPresetInfo fromBytes(const QByteArray &bytes, int offset = 0);
    QByteArray toBytes() const;
    // count records from the start of bytes; the count is checked against the bytes present first.
    static QVector<tPresetInfo> listFromBytes(const QByteArray &bytes, int count);
};

// The 32-byte preset-info record with banks, compatibility flags and the stored image size.
struct tPresetInfo2
{
    static constexpr int Size = 32;
    static constexpr int NameSize = 23;

    quint8 flags = 0; // bit 0 user preset, bit 1 state 1, bit 2 state 2
    quint8 bank = 0;
    quint8 position = 0;
    quint8 baseBank = 0;
    quint8 basePosition = 0;
    quint32 dataSize = 0;
    std::array<char, NameSize> name{};

    static tPresetInfo2 fromBytes(const QByteArray &bytes, int offset = 0);
    QByteArray toBytes() const;
    static QVector<tPresetInfo2> listFromBytes(const QByteArray &bytes, int count);
};

} // namespace Zan
