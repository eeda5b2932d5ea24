#pragma once

#include "zan/device/deviceuniqueid.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace Zan {

// Parameter code of a version-1 command: what the command addresses.
using V1Param = quint16;

// The 12-byte version-1 command record. Every constructed record takes the next number of one
// program-wide 16-bit sequence counter (GUI thread only), wrapping from 65535 to 0.
struct tDevParHeader
{
    static constexpr int Size = 12;
    static constexpr int RequestBit = 0;
    static constexpr int BlockTransferBit = 2;

    static quint16 sequence;

    tDevParHeader(V1Param parameter, bool blockTransfer, bool request);

    V1Param parameter;
    quint16 status = 0;
    std::array<quint8, 4> selector{{0xFF, 0xFF, 0xFF, 0xFF}};
    quint16 value = 0;
    quint16 seqNumber;

    QByteArray toByteArray() const;
    bool isRequest() const { return status & (1U << RequestBit); }
    bool isBlockTransfer() const { return status & (1U << BlockTransferBit); }

    static tDevParHeader createRetrievePresetHeader(char preset);
    static tDevParHeader createSendPresetHeader(char preset, quint16 length);
    static tDevParHeader createSendDeviceDataHeader();
    static tDevParHeader createRetrieveDeviceDataHeader();
    static tDevParHeader createReorderPresetsHeader();
    static tDevParHeader createEraseFlashHeader();
    static tDevParHeader createErasePresetHeader(char preset);
    static tDevParHeader createRecallPresetHeader(char preset, bool flag);
    static tDevParHeader createPing();
    static tDevParHeader createUpdateFirmwareHeader();
    static tDevParHeader createLiveModeHeader(quint16 value, quint8 selector);
};

// The 12-byte version-1 response record.
struct tHeaderResponse
{
    static constexpr int Size = 12;

    quint16 type = 0;
    quint16 status = 0;
    Zan::DeviceUniqueId uniqueId{};
    quint16 seqNumber = 0;
    std::array<quint8, 2> data{};

    QByteArray toByteArray() const;
};

} // namespace Zan
