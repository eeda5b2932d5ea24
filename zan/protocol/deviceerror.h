#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Zan {

// The 4-byte error word a device puts in front of an error answer: 16-bit code, a byte of extra
// flags, a zero byte (little-endian). Code 0xFFFF stands for "no error".
class DeviceError
{
public:
    static constexpr quint16 NoErrorCode = 0xFFFF;
    static constexpr int Size = 4;

    DeviceError() = default;
    explicit DeviceError(quint16 errorCode) : m_code(errorCode) {}
    // The first 4 bytes; fewer than 4 give the empty error.
    explicit DeviceError(const QByteArray &bytes);

    quint16 code() const { return m_code; }
    quint8 extraFlags() const { return m_extraFlags; }
    bool isError() const { return m_code != NoErrorCode; }
    QByteArray toBytes() const;
    QString toString() const;

    bool operator==(const DeviceError &o) const { return m_code == o.m_code && m_extraFlags == o.m_extraFlags; }
    bool operator!=(const DeviceError &o) const { return !(*this == o); }

private:
    quint16 m_code = NoErrorCode;
    quint8 m_extraFlags = 0;
};

} // namespace Zan
