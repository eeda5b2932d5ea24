#include "zan/binary/cusconvaluecoding.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/common/records.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconitemdescription.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscon/tcusconctlvalueheader.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QDebug>
#include <QPair>
#include <QtEndian>

#include <cstring>

namespace Zan {

namespace {

constexpr int EntryHeaderSize = 3;
constexpr int GainSize = 3;
constexpr int DelaySize = 4;
constexpr int MuteSize = 1;
constexpr int BiquadSize = int(sizeof(tBiquad));
// Header of values stored for a whole controller: bit 0 always set, bit 1 the bypass flag.
constexpr quint16 ValuesHeader = 0x1;
constexpr quint16 ValuesHeaderBypass = 0x2;

QByteArray takeFront(QByteArray &bytes, int n)
{
    const QByteArray front = bytes.left(n);
    bytes.remove(0, n);
    return front;
}

template <typename T>
void appendLittleEndian(QByteArray &bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian<T>(value, raw);
    bytes.append(raw, int(sizeof(T)));
}

template <typename T>
T littleEndianAt(const QByteArray &bytes, int offset)
{
    Q_ASSERT(offset >= 0 && bytes.size() - offset >= int(sizeof(T)));
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

// A mute state from a state, or from a number or bool (controllers read from files hold true for
// muted); 0 when nothing fits.
quint8 muteCode(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<CusConMuteValue>())
        return quint8(value.value<CusConMuteValue>());
    bool ok = false;
    const int code = value.toInt(&ok);
    return ok && code >= 0 && code <= int(CusConMuteValue::NoState) ? quint8(code) : 0;
}

// The value of one entry or bare value whose size has been checked; takes its bytes off the front.
QVariant splitOffGain(QByteArray &bytes, const TreeItemDescription &gain)
{
    const QByteArray raw = takeFront(bytes, GainSize);
    const bool muted = raw.at(0) != 0;
    const double gainDb = gain.variantFromBinaryValue(littleEndianAt<quint16>(raw, 1)).toDouble();
    return QVariant::fromValue(qMakePair(muted, gainDb));
}

QVariant splitOffDelay(QByteArray &bytes, const TreeItemDescription &delay)
{
    return delay.variantFromBinaryValue(littleEndianAt<qint32>(takeFront(bytes, DelaySize), 0));
}

QVariant splitOffMute(QByteArray &bytes)
{
    return QVariant::fromValue(CusConMuteValue(quint8(takeFront(bytes, MuteSize).at(0))));
}

} // namespace

CusConValueCoding::CusConValueCoding(const DeviceConfigRepo *repository)
    : m_repository(repository)
{
}

QByteArray CusConValueCoding::convertCusConValuesToBinary(const QVector<CusConValue> &values) const
{
    QByteArray bytes;
    for (const CusConValue &value : values) {
        tCusConCtlValueHeader header = tCusConCtlValueHeader::defaultFromCusConValue(value);
        if (value.isBypass)
            header.flags |= tCusConCtlValueHeader::FlagBypass;
        const QByteArray data = convertSingleValueToBinary(value);
        Q_ASSERT(data.size() == header.length);
        bytes.append(char(header.type));
        bytes.append(char(header.flags));
        bytes.append(char(header.length));
        bytes.append(data);
    }
    return bytes;
}

QByteArray CusConValueCoding::convertCusConValuesToBinaryPlusHeader(const CusConValues &values) const
{
    QByteArray bytes;
    appendLittleEndian<quint16>(bytes, values.isBypass ? ValuesHeader | ValuesHeaderBypass : ValuesHeader);
    bytes.append(convertCusConValuesToBinary(values.ctlValues));
    return bytes;
}

QByteArray CusConValueCoding::convertSingleValueToBinary(const CusConValue &value) const
{
    QByteArray bytes;
    switch (value.type) {
    case CusConCtlType::Gain: {
        const auto gain = value.value.value<QPair<bool, double>>();
        const TreeItemDescription &description = cusConItemDescription(m_repository, CusConPresetTypeId, GainTag);
        bytes.append(char(gain.first ? 1 : 0));
        appendLittleEndian<quint16>(bytes, quint16(description.binaryValueFromVariant(gain.second)));
        break;
    }
    case CusConCtlType::Delay: {
        const TreeItemDescription &description = cusConItemDescription(m_repository, CusConPresetTypeId, Delay192Tag);
        appendLittleEndian<qint32>(bytes, qint32(description.binaryValueFromVariant(value.value)));
        break;
    }
    case CusConCtlType::Mute:
        bytes.append(char(muteCode(value.value)));
        break;
    case CusConCtlType::EqParametric:
        bytes = convertCusConEqValueToBinary(value.value.value<CusConEqValue>());
        break;
    default:
        break;
    }
    return bytes;
}

QByteArray CusConValueCoding::convertCusConEqValueToBinary(const CusConEqValue &eq) const
{
    QByteArray bytes;
    for (const tBiquad &biquad : eq.toBinary(m_repository))
        bytes.append(reinterpret_cast<const char *>(biquad.bytes), BiquadSize);
    return bytes;
}

std::optional<QVector<CusConValue>> CusConValueCoding::buildCusConValuesFromBinary(QByteArray bytes) const
{
    const TreeItemDescription &gain = cusConItemDescription(m_repository, CusConPresetTypeId, GainTag);
    const TreeItemDescription &delay = cusConItemDescription(m_repository, CusConPresetTypeId, Delay192Tag);
    QVector<CusConValue> values;
    while (bytes.size() >= EntryHeaderSize) {
        const QByteArray raw = takeFront(bytes, EntryHeaderSize);
        tCusConCtlValueHeader header;
        header.type = CusConCtlType(quint8(raw.at(0)));
        header.flags = quint8(raw.at(1)) & tCusConCtlValueHeader::FlagBypass;
        header.length = quint8(raw.at(2));
        const int n = header.length;
        if (bytes.size() < n) {
            qCDebug(Zan::lcBinary) << "Received bogus length in TLV:" << n << ", but only" << bytes.size()
                                   << "bytes left";
            return std::nullopt;
        }

        CusConValue value;
        value.type = header.type;
        value.isBypass = header.isBypass();
        switch (header.type) {
        case CusConCtlType::Gain:
            if (n != GainSize) {
                qCDebug(Zan::lcBinary) << "Unsupported gain format of" << n << "bytes";
                return std::nullopt;
            }
            value.value = splitOffGain(bytes, gain);
            break;
        case CusConCtlType::Delay:
            if (n != DelaySize) {
                qCDebug(Zan::lcBinary) << "Unsupported" << Delay192Tag << "format of" << n << "bytes";
                return std::nullopt;
            }
            value.value = splitOffDelay(bytes, delay);
            break;
        case CusConCtlType::Mute:
            if (n != MuteSize) {
                qCDebug(Zan::lcBinary) << "Unsupported mute-format:" << n << "bytes";
                return std::nullopt;
            }
            value.value = splitOffMute(bytes);
            break;
        case CusConCtlType::EqParametric: {
            const std::optional<QVariant> eq = checkHeaderAndReadEqParametric(header, bytes);
            if (!eq)
                return std::nullopt;
            value.value = *eq;
            break;
        }
        default:
            bytes.remove(0, n);
            break;
        }
        values.append(value);
    }
    return values;
}

std::optional<CusConValues> CusConValueCoding::buildCusConValuesFromBinaryPlusHeader(QByteArray bytes) const
{
    if (bytes.size() < 2)
        return std::nullopt;
    const quint16 header = littleEndianAt<quint16>(takeFront(bytes, 2), 0);
    if (header != ValuesHeader && header != (ValuesHeader | ValuesHeaderBypass))
        return std::nullopt;
    std::optional<QVector<CusConValue>> values = buildCusConValuesFromBinary(bytes);
    if (!values)
        return std::nullopt;
    CusConValues result;
    result.isBypass = (header & ValuesHeaderBypass) != 0;
    result.ctlValues = std::move(*values);
    return result;
}

std::optional<QVariant> CusConValueCoding::trySplitOffSingleCusConValue(QByteArray &bytes, CusConCtlType type,
                                                                        PresetTypeId presetTypeId)
{
    switch (type) {
    case CusConCtlType::Gain:
        if (bytes.size() < GainSize)
            return std::nullopt;
        return splitOffGain(bytes, cusConItemDescription(m_repository, presetTypeId, GainTag));
    case CusConCtlType::Delay:
        if (bytes.size() < DelaySize)
            return std::nullopt;
        return splitOffDelay(bytes, cusConItemDescription(m_repository, presetTypeId, Delay192Tag));
    case CusConCtlType::Mute:
        if (bytes.isEmpty())
            return std::nullopt;
        return splitOffMute(bytes);
    case CusConCtlType::EqParametric:
        return readEqParametric(bytes, bytes.size() / BiquadSize);
    default:
        return std::nullopt;
    }
}

std::optional<QVariant> CusConValueCoding::checkHeaderAndReadEqParametric(const tCusConCtlValueHeader &header,
                                                                          QByteArray &remaining) const
{
    if (header.length % BiquadSize != 0) {
        qCDebug(Zan::lcBinary) << "Unsupported EQ format of" << header.length << "bytes";
        return std::nullopt;
    }
    return readEqParametric(remaining, header.length / BiquadSize);
}

std::optional<QVariant> CusConValueCoding::readEqParametric(QByteArray &remaining, int nBands) const
{
    try {
        return QVariant::fromValue(splitOffCusConEqValue(remaining, nBands));
    } catch (const IllegalCusConValue &e) {
        qCDebug(Zan::lcBinary) << "Failed reading CusConEqValue:" << e.what();
        return std::nullopt;
    }
}

CusConEqValue CusConValueCoding::splitOffCusConEqValue(QByteArray &remaining, int nBands) const
{
    std::vector<tBiquad> biquads;
    biquads.reserve(std::size_t(std::max(nBands, 0)));
    for (int i = 0; i < nBands; ++i) {
        if (remaining.size() < BiquadSize)
            throw SplitOffParseFailed(BiquadSize, remaining.size());
        tBiquad biquad;
        std::memcpy(biquad.bytes, remaining.constData(), BiquadSize);
        remaining.remove(0, BiquadSize);
        biquads.push_back(biquad);
    }
    return CusConEqValue::fromBinary(biquads, m_repository);
}

} // namespace Zan
