#pragma once

#include "zan/protocol/basicheader.h"
#include "zan/protocol/blocktransfer.h"
#include "zan/protocol/tblocktxresponse.h"
#include "zan/protocol/tdevparheader.h"
#include "zan/protocol/v2dataexchangerprotocol.h"

#include <QByteArray>
#include <QList>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <random>

// The device side of block transfers in either protocol version, as pure message logic: each
// datagram from the program goes in, the device's answers come out. It takes an upload block by
// block, hands out `stored` when asked for it, answers pings (a version-1 device answers the
// program's version-2 ping in version 1, which gives it a version-1 engine) and can make the
// program wait (WAI) before the final answer of a version-2 upload.
class BlockTransferDevice
{
public:
    enum Version { V1, V2 };
    static constexpr Zan::DeviceUniqueId UniqueId{0x00B10C55};

    explicit BlockTransferDevice(Version v) : version(v) {}

    // The answers to one datagram; `later` receives answers that go out after waitMs.
    QList<QByteArray> take(const QByteArray &datagram, QList<QByteArray> &later)
    {
        return version == V1 ? takeV1(datagram) : takeV2(datagram, later);
    }

    Version version;
    QByteArray stored;
    QByteArray received;
    // Version 2: before the final answer of an upload, a WAI asking for this many milliseconds
    // (in tens), the answer itself following after waitAnswerMs.
    int waitMs = 0;
    int waitAnswerMs = 0;
    int uploadsCompleted = 0;

    // A version-2 message of the device about the program's message: same type, sequence number
    // and component, the device's unique id, these flags and this message data.
    static QByteArray v2Msg(const Zan::BasicHeader &about, std::initializer_list<Zan::BasicHeader::StatusBit> flags,
                            const QByteArray &payload)
    {
        Zan::BasicHeader h;
        h.setMsgType(about.msgTypeEnum());
        h.setSeqNo(about.seqNo());
        h.setComponentId(about.componentId());
        h.setUniqueId(UniqueId.value());
        for (const auto flag : flags)
            h.setFlag(flag, true);
        h.addByteArray(payload);
        return h.data();
    }
    // The successful version-1 answer to the command with this sequence number.
    static QByteArray v1Answer(quint16 seqNo)
    {
        Zan::tHeaderResponse r;
        r.type = 1;
        r.status = 0xC000;
        r.uniqueId = UniqueId;
        r.seqNumber = seqNo;
        return r.toByteArray();
    }

private:
    int storedBlocks() const { return (stored.size() - 1) / Zan::V2DataExchangerProtocol::BlockSize + 1; }
    QByteArray v2Request(const Zan::BasicHeader &h) const
    {
        using B = Zan::BasicHeader;
        return v2Msg(h, {B::RES, B::EXP, B::BLO}, Zan::tV2BlockMsg{quint16(m_expected), quint16(m_count)}.toBytes());
    }
    QByteArray v2Block(const Zan::BasicHeader &h, int blockNo) const
    {
        using B = Zan::BasicHeader;
        const int size = Zan::V2DataExchangerProtocol::BlockSize;
        return v2Msg(h, {B::RES, B::EXP, B::BLO},
                     Zan::tV2BlockMsg{quint16(blockNo), quint16(storedBlocks())}.toBytes() + stored.mid(blockNo * size, size));
    }
    QList<QByteArray> v2Final(const Zan::BasicHeader &h, QList<QByteArray> &later)
    {
        using B = Zan::BasicHeader;
        if (waitMs <= 0)
            return {v2Msg(h, {B::RES}, {})};
        QByteArray wait(4, '\0');
        qToLittleEndian<quint16>(quint16(waitMs / 10), wait.data() + 2);
        later << v2Msg(h, {B::RES}, {});
        return {v2Msg(h, {B::RES, B::WAI}, wait)};
    }

    QList<QByteArray> takeV2(const QByteArray &d, QList<QByteArray> &later)
    {
        using B = Zan::BasicHeader;
        if (!Zan::hasBasicHeader(d))
            return {};
        const B h(d);
        if (h.msgType() == 0)
            return {v2Msg(h, {B::RES}, {})};
        if (h.isRequest() && !h.isFlagSet(B::BLO)) {
            // A repeated download command: our size or the program's first ack went missing.
            if (!m_acknowledged) {
                QByteArray size(4, '\0');
                qToLittleEndian<quint32>(quint32(stored.size()), size.data());
                return {v2Msg(h, {B::RES, B::EXP, B::BLS}, size)};
            }
            return {v2Block(h, m_wanted)};
        }
        if (h.isRequest()) {
            const auto ack = Zan::tV2BlockMsg::fromBytes(h.msgData());
            if (!ack || ack->blockNo >= storedBlocks())
                return {};
            m_acknowledged = true;
            m_wanted = ack->blockNo;
            return {v2Block(h, m_wanted)};
        }
        if (h.isFlagSet(B::BLS)) {
            if (h.seqNo() != m_uploadSeqNo) {
                m_uploadSeqNo = h.seqNo();
                m_expected = 0;
                m_count = 0xFFFF;
                received.clear();
            }
            return {m_expected >= m_count ? v2Msg(h, {B::RES}, {}) : v2Request(h)};
        }
        const auto block = Zan::tV2BlockMsg::fromBytes(h.msgData());
        if (!block)
            return {};
        m_count = block->blockCount;
        const bool fresh = block->blockNo == m_expected && m_expected < m_count;
        if (fresh) {
            received.append(h.msgData().mid(Zan::tV2BlockMsg::Size));
            ++m_expected;
        }
        if (m_expected < m_count)
            return {v2Request(h)};
        if (!fresh)
            return {v2Request(h), v2Msg(h, {B::RES}, {})};
        ++uploadsCompleted;
        return QList<QByteArray>{v2Request(h)} + v2Final(h, later);
    }

    // ---- version 1 ----
    static constexpr int V1Block = Zan::BlockTransfer::BlockSize;
    static quint64 maskOf(int n) { return n >= 64 ? ~quint64(0) : (quint64(1) << n) - 1; }
    static QByteArray blockTx(quint64 mask)
    {
        Zan::tBlockTxResponse r;
        r.blockMask = mask;
        r.trailer = 0;
        return r.toByteArray();
    }
    QByteArray v1Response() const { return v1Answer(m_v1SeqNo); }

    // What the program sends a version-1 device (the classifier of the engine reads what devices send).
    enum class V1Kind { Ping, Command, Block, Ack, Other };
    static V1Kind kindOf(const QByteArray &d)
    {
        if (d.startsWith(Zan::BlockTransfer::BlockTxHeader))
            return V1Kind::Block;
        if (d.size() >= 2 && qFromLittleEndian<quint16>(d.constData()) == Zan::tBlockTxResponse::Magic)
            return V1Kind::Ack;
        if (Zan::hasBasicHeader(d))
            return V1Kind::Ping;
        return d.size() == Zan::tDevParHeader::Size ? V1Kind::Command : V1Kind::Other;
    }

    QList<QByteArray> takeV1(const QByteArray &d)
    {
        switch (kindOf(d)) {
        case V1Kind::Ping: {
            // The program's ping: a version-1 answer (version byte 0) under our id.
            QByteArray answer(12, '\0');
            qToLittleEndian<quint16>(0x8000, answer.data() + 2);
            qToLittleEndian<quint32>(UniqueId.value(), answer.data() + 4);
            return {answer};
        }
        case V1Kind::Command: {
            const quint16 seqNo = qFromLittleEndian<quint16>(d.constData() + 10);
            const bool request = qFromLittleEndian<quint16>(d.constData() + 2) & 1;
            if (seqNo != m_v1SeqNo) {
                m_v1SeqNo = seqNo;
                if (request) {
                    m_mask = maskOf((stored.size() + V1Block - 1) / V1Block);
                } else {
                    const int length = qFromLittleEndian<quint16>(d.constData() + 8);
                    received = QByteArray(length, '\0');
                    m_mask = maskOf(length / V1Block + 1);
                }
            }
            return {blockTx(m_mask)};
        }
        case V1Kind::Block: {
            const int blockNo = quint8(d.at(7));
            const QByteArray data = d.mid(8);
            if (blockNo * V1Block + data.size() <= received.size())
                received.replace(blockNo * V1Block, data.size(), data);
            m_mask &= ~(quint64(1) << blockNo);
            if (m_mask != 0)
                return {blockTx(m_mask)};
            return {blockTx(0), v1Response()};
        }
        case V1Kind::Ack: {
            const quint64 mask = Zan::tBlockTxResponse::fromByteArray(d).blockMask;
            if (mask == 0)
                return {v1Response()};
            int blockNo = 0;
            while (!(mask & (quint64(1) << blockNo)))
                ++blockNo;
            return {Zan::BlockTransfer::BlockTxHeader + char(blockNo) + stored.mid(blockNo * V1Block, V1Block)};
        }
        case V1Kind::Other:
            break;
        }
        return {};
    }

    int m_expected = 0;
    int m_count = 0xFFFF;
    int m_uploadSeqNo = -1;
    bool m_acknowledged = false;
    int m_wanted = 0;
    quint64 m_mask = 0;
    quint16 m_v1SeqNo = 0xFFFF;
};

// Seeded faults of one direction of a link: loss, duplication and reordering (a message held back
// until the next one has gone, or until the hold time ends).
struct LinkFaults
{
    double loss = 0;
    double duplication = 0;
    double reordering = 0;
};

class FaultyDirection
{
public:
    FaultyDirection(const LinkFaults &faults, unsigned seed, std::function<void(const QByteArray &)> deliver)
        : m_faults(faults), m_random(seed), m_deliver(std::move(deliver))
    {
        m_flush.setSingleShot(true);
        QObject::connect(&m_flush, &QTimer::timeout, [this] { releaseHeld(); });
    }

    void pass(const QByteArray &d)
    {
        if (chance(m_faults.loss)) {
            ++lost;
            return;
        }
        if (m_held.isEmpty() && chance(m_faults.reordering)) {
            m_held = d;
            m_flush.start(20);
            return;
        }
        m_deliver(d);
        if (chance(m_faults.duplication))
            m_deliver(d);
        releaseHeld();
    }

    int lost = 0;

private:
    bool chance(double p) { return p > 0 && m_chance(m_random) < p; }
    void releaseHeld()
    {
        if (m_held.isEmpty())
            return;
        const QByteArray d = m_held;
        m_held.clear();
        m_flush.stop();
        m_deliver(d);
    }

    LinkFaults m_faults;
    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_chance{0.0, 1.0};
    std::function<void(const QByteArray &)> m_deliver;
    QByteArray m_held;
    QTimer m_flush;
};

