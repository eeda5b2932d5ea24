#pragma once

#include "zan/protocol/abstractheader.h"

#include <optional>

namespace Zan {

// Block number and block count in front of the data of a version-2 block message.
struct tV2BlockMsg
{
    static constexpr int Size = 4;

    quint16 blockNo = 0;
    quint16 blockCount = 0;

    QByteArray toBytes() const;
    // Empty when fewer than 4 bytes lie at offset.
    static std::optional<tV2BlockMsg> fromBytes(const QByteArray &bytes, int offset = 0);
};

// True when the data holds at least a 12-byte header whose marker byte is 1.
bool hasBasicHeader(const QByteArray &data);

// The version-2 message: a 12-byte header followed by the payload, kept in one implicitly shared
// byte array. Readers tolerate arrays shorter than the header (they answer 0 / empty); setters
// first complete the header to its 12 bytes.
class BasicHeader : public AbstractHeader
{
public:
    static constexpr int HeaderSize = 12;

    enum StatusBit {
        RES = 0,
        EXP = 1,
        REQ = 2,
        ERR = 3,
        BLS = 4,
        BLO = 5,
        WAI = 6,
        NTF = 7,
        ANS = 8,
    };

    enum MsgType : quint8 {
        MsgPing = 0,
        MsgLiveCommand = 1,
        MsgDeviceData = 2,
        MsgPresetList = 3,
        MsgPresetRecall = 4,
        MsgErasePreset = 5,
        MsgPreset = 6,
        MsgEraseFlash = 7,
        MsgLiveModePulse = 9,
        MsgMonitoringData = 10,
        MsgFirmwareUpload = 11,
        MsgBootloader = 12,
        MsgCusConDefinition = 13,
        MsgCusConValue = 14,
        MsgEraseCusCon = 15,
        MsgCusConValues = 16,
        MsgIdentify = 17,
        MsgChannelTest = 18,
    };

    BasicHeader();
    // Wraps the bytes as they are; callers test hasBasicHeader first.
    explicit BasicHeader(const QByteArray &bytes);

    ProtocolVersion protocolVersion() const override { return V2; }
    QByteArray data() const override { return m_bytes; }
    bool isFlagSet(int bit) const override;
    bool isFinal() const override;
    bool hasError() const override;
    bool isRequest() const override;
    bool isBlockTransfer() const override;
    DeviceError deviceError() const override;
    DeviceUniqueId uniqueId() const override;
    quint16 seqNo() const override;
    quint8 componentId() const override;
    quint16 msgType() const override;
    QByteArray msgData() const override;
    QString toString() const override;

    MsgType msgTypeEnum() const { return static_cast<MsgType>(msgType()); }
    quint8 actionNo() const;
    bool isValid() const;
    // The 32-bit word of a generic message: payload word 1 with BLS set, else word 0.
    std::optional<quint32> genericMsg() const;

    void setFlag(StatusBit bit, bool on);
    void clearFlags();
    void setMsgType(MsgType type);
    void setUniqueId(quint32 id);
    void setSeqNo(quint16 seqNo);
    void setComponentId(quint8 componentId);
    // Sets ANS too.
    void setActionNo(quint8 actionNo);
    void addData(const char *bytes, int size);
    void addByteArray(const QByteArray &bytes);
    void clearPayload();
    // Inserts the size as 4 little-endian bytes in front of the payload.
    void insertBlockSize(int size);
    void addGenericMsg(MsgType type);
    // Sets ERR and appends the error's 4 bytes.
    void setError(const DeviceError &error);
    // Replaces the payload by a block message; see the .cpp for the EXP rule.
    void setBlock(const tV2BlockMsg &msg, const QByteArray &blockData);

private:
    quint16 status() const;
    void completeHeader();

    QByteArray m_bytes;
};

} // namespace Zan
