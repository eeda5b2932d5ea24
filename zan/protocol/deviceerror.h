#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace Zan {

// The 32-bit error word a device puts in front of an error answer (little-endian): bits 0-15 the
// error code, bits 16-23 extra flags qualifying it, bits 24-31 carried along uninterpreted.
// Code 0xFFFF stands for "no error".
class DeviceError
{
public:
    enum ErrCode : quint16 {
        BadRequest = 1,
        UnknownResource = 2,
        Busy = 3,
        OutOfResource = 4,
        Internal = 5,
        InconsistentBootloader = 6,
        SyncLost = 7,
        NoErrCode = 0xFFFF,
    };
    static constexpr quint16 NoErrorCode = NoErrCode;
    static constexpr int Size = 4;

    DeviceError() = default;
    DeviceError(ErrCode errorCode) : m_value(errorCode) {}
    explicit DeviceError(quint16 errorCode) : m_value(errorCode) {}
    // The first 4 bytes as the whole word; fewer than 4 give the empty error.
    explicit DeviceError(const QByteArray &bytes);

    quint16 code() const { return quint16(m_value & 0xFFFF); }
    quint8 extraFlags() const { return quint8((m_value >> 16) & 0xFF); }
    quint32 value() const { return m_value; }
    bool isError() const { return code() != NoErrorCode; }
    // Bit n of the extra-flags byte.
    bool checkExtraFlag(int n) const { return n >= 0 && n < 8 && (extraFlags() >> n) & 1; }
    QByteArray toBytes() const;
    QString toString() const;

    bool operator==(const DeviceError &o) const { return m_value == o.m_value; }
    bool operator!=(const DeviceError &o) const { return !(*this == o); }

private:
    quint32 m_value = NoErrorCode;
};

} // namespace Zan
