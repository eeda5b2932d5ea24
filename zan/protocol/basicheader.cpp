#include "zan/protocol/basicheader.h"

#include "zan/common/lebytes.h"
#include "zan/protocol/wirefield.h"

#include <QStringList>
#include <QtEndian>

namespace Zan {

namespace {

constexpr int TypeOffset = 0;
constexpr int MarkerOffset = 1;
constexpr int StatusOffset = 2;
constexpr int UniqueIdOffset = 4;
constexpr int SeqNoOffset = 8;
constexpr int ComponentOffset = 10;
constexpr int ActionNoOffset = 11;
constexpr int StatusBits = 16;

const char *const FlagNames[] = {"RES", "EXP", "REQ", "ERR", "BLS", "BLO", "WAI", "NTF", "ANS"};


} // namespace

QByteArray tV2BlockMsg::toBytes() const
{
    QByteArray bytes(Size, '\0');
    qToLittleEndian<quint16>(blockNo, bytes.data());
    qToLittleEndian<quint16>(blockCount, bytes.data() + 2);
    return bytes;
}

std::optional<tV2BlockMsg> tV2BlockMsg::fromBytes(const QByteArray &bytes, int offset)
{
    if (!LeBytes::fits(bytes.size(), offset, Size))
        return std::nullopt;
    return tV2BlockMsg{readWireFieldOrZero<quint16>(bytes, offset), readWireFieldOrZero<quint16>(bytes, offset + 2)};
}

bool hasBasicHeader(const QByteArray &data)
{
    return data.size() >= BasicHeader::HeaderSize && data.at(MarkerOffset) == 1;
}

BasicHeader::BasicHeader() : m_bytes(HeaderSize, '\0')
{
    m_bytes[MarkerOffset] = 1;
}

BasicHeader::BasicHeader(const QByteArray &bytes) : m_bytes(bytes) {}

quint16 BasicHeader::status() const
{
    return readWireFieldOrZero<quint16>(m_bytes, StatusOffset);
}

bool BasicHeader::isFlagSet(int bit) const
{
    return bit >= 0 && bit < StatusBits && (status() >> bit) & 1U;
}

bool BasicHeader::isFinal() const
{
    return !isFlagSet(EXP) && !isFlagSet(WAI);
}

bool BasicHeader::hasError() const
{
    return isFlagSet(ERR);
}

bool BasicHeader::isRequest() const
{
    return isFlagSet(REQ);
}

bool BasicHeader::isBlockTransfer() const
{
    return isFlagSet(BLS);
}

DeviceError BasicHeader::deviceError() const
{
    return hasError() ? DeviceError(msgData()) : DeviceError();
}

DeviceUniqueId BasicHeader::uniqueId() const
{
    return DeviceUniqueId(readWireFieldOrZero<quint32>(m_bytes, UniqueIdOffset));
}

quint16 BasicHeader::seqNo() const
{
    return readWireFieldOrZero<quint16>(m_bytes, SeqNoOffset);
}

quint8 BasicHeader::componentId() const
{
    return readWireFieldOrZero<quint8>(m_bytes, ComponentOffset);
}

quint16 BasicHeader::msgType() const
{
    return readWireFieldOrZero<quint8>(m_bytes, TypeOffset);
}

quint8 BasicHeader::actionNo() const
{
    return readWireFieldOrZero<quint8>(m_bytes, ActionNoOffset);
}

bool BasicHeader::isValid() const
{
    return m_bytes.size() > MarkerOffset && m_bytes.at(MarkerOffset) == 1;
}

QByteArray BasicHeader::msgData() const
{
    return m_bytes.size() > HeaderSize ? m_bytes.mid(HeaderSize) : QByteArray();
}

std::optional<quint32> BasicHeader::genericMsg() const
{
    const int offset = HeaderSize + (isFlagSet(BLS) ? 4 : 0);
    if (!LeBytes::fits(m_bytes.size(), offset, 4))
        return std::nullopt;
    return readWireFieldOrZero<quint32>(m_bytes, offset);
}

QString BasicHeader::toString() const
{
    QStringList flags;
    for (int bit = RES; bit <= ANS; ++bit) {
        if (isFlagSet(bit))
            flags << QLatin1String(FlagNames[bit]);
    }
    return QStringLiteral("BH(type=0x%1 (%2), seq=0x%3, uid=0x%4, cpnt=%5)")
        .arg(msgType(), 0, 16)
        .arg(flags.join(QLatin1Char('|')))
        .arg(seqNo(), 0, 16)
        .arg(uniqueId().value(), 0, 16)
        .arg(componentId());
}

void BasicHeader::completeHeader()
{
    if (m_bytes.size() < HeaderSize)
        m_bytes.append(QByteArray(HeaderSize - m_bytes.size(), '\0'));
}

void BasicHeader::setFlag(StatusBit bit, bool on)
{
    completeHeader();
    quint16 value = status();
    if (on)
        value |= quint16(1U << bit);
    else
        value &= quint16(~(1U << bit));
    qToLittleEndian<quint16>(value, m_bytes.data() + StatusOffset);
}

void BasicHeader::clearFlags()
{
    completeHeader();
    qToLittleEndian<quint16>(0, m_bytes.data() + StatusOffset);
}

void BasicHeader::setMsgType(MsgType type)
{
    completeHeader();
    m_bytes[TypeOffset] = static_cast<char>(type);
}

void BasicHeader::setUniqueId(quint32 id)
{
    completeHeader();
    qToLittleEndian<quint32>(id, m_bytes.data() + UniqueIdOffset);
}

void BasicHeader::setSeqNo(quint16 seqNo)
{
    completeHeader();
    qToLittleEndian<quint16>(seqNo, m_bytes.data() + SeqNoOffset);
}

void BasicHeader::setComponentId(quint8 componentId)
{
    completeHeader();
    m_bytes[ComponentOffset] = static_cast<char>(componentId);
}

void BasicHeader::setActionNo(quint8 actionNo)
{
    setFlag(ANS, true);
    m_bytes[ActionNoOffset] = static_cast<char>(actionNo);
}

void BasicHeader::addData(const char *bytes, int size)
{
    completeHeader();
    if (bytes && size > 0)
        m_bytes.append(bytes, size);
}

void BasicHeader::addByteArray(const QByteArray &bytes)
{
    completeHeader();
    m_bytes.append(bytes);
}

void BasicHeader::clearPayload()
{
    completeHeader();
    m_bytes.truncate(HeaderSize);
}

void BasicHeader::insertBlockSize(int size)
{
    completeHeader();
    QByteArray word(4, '\0');
    qToLittleEndian<qint32>(size, word.data());
    m_bytes.insert(HeaderSize, word);
}

void BasicHeader::addGenericMsg(MsgType type)
{
    setMsgType(type);
    m_bytes.append(QByteArray(4, '\0'));
}

void BasicHeader::setError(const DeviceError &error)
{
    setFlag(ERR, true);
    m_bytes.append(error.toBytes());
}

// In a transfer started by a request, the acknowledgement asking for block number == block count
// (the one after the last block) is the only block message that does not ask for more.
void BasicHeader::setBlock(const tV2BlockMsg &msg, const QByteArray &blockData)
{
    clearPayload();
    setFlag(RES, true);
    setFlag(BLO, true);
    setFlag(EXP, msg.blockNo != msg.blockCount || !isFlagSet(REQ));
    m_bytes.append(msg.toBytes());
    m_bytes.append(blockData);
}

} // namespace Zan
