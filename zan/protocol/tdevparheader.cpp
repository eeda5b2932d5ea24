#include "zan/protocol/tdevparheader.h"

#include <QtEndian>

namespace Zan {

namespace {

enum : V1Param {
    ParamPing = 0,
    ParamPreset = 1,
    ParamDeviceData = 45,
    ParamPresetOrder = 46,
    ParamPresetRecall = 47,
    ParamEraseFlash = 49,
    ParamErasePreset = 50,
    ParamLiveMode = 52,
};

constexpr quint16 DeviceDataRecordSize = 68;
constexpr quint16 FirmwareUpdateMagic = 0xCC55;

tDevParHeader withSelector(tDevParHeader header, quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    header.selector = {{b0, b1, b2, b3}};
    return header;
}

} // namespace

quint16 tDevParHeader::sequence = 0;

tDevParHeader::tDevParHeader(V1Param parameter, bool blockTransfer, bool request)
    : parameter(parameter), seqNumber(sequence++)
{
    if (request)
        status |= 1U << RequestBit;
    if (blockTransfer)
        status |= 1U << BlockTransferBit;
}

QByteArray tDevParHeader::toByteArray() const
{
    QByteArray bytes(Size, '\0');
    char *p = bytes.data();
    qToLittleEndian<quint16>(parameter, p);
    qToLittleEndian<quint16>(status, p + 2);
    for (int i = 0; i < 4; ++i)
        p[4 + i] = static_cast<char>(selector[i]);
    qToLittleEndian<quint16>(value, p + 8);
    qToLittleEndian<quint16>(seqNumber, p + 10);
    return bytes;
}

tDevParHeader tDevParHeader::createRetrievePresetHeader(char preset)
{
    return withSelector(tDevParHeader(ParamPreset, true, true), 0x00, 0xFF, 0xFF, quint8(preset));
}

tDevParHeader tDevParHeader::createSendPresetHeader(char preset, quint16 length)
{
    tDevParHeader h = withSelector(tDevParHeader(ParamPreset, true, false), 0x00, 0xFF, 0xFF, quint8(preset));
    h.value = length;
    return h;
}

tDevParHeader tDevParHeader::createSendDeviceDataHeader()
{
    tDevParHeader h(ParamDeviceData, true, false);
    h.value = DeviceDataRecordSize;
    return h;
}

tDevParHeader tDevParHeader::createRetrieveDeviceDataHeader()
{
    return tDevParHeader(ParamDeviceData, true, true);
}

tDevParHeader tDevParHeader::createReorderPresetsHeader()
{
    return withSelector(tDevParHeader(ParamPresetOrder, true, false), 0x01, 0xFF, 0xFF, 0xFF);
}

tDevParHeader tDevParHeader::createEraseFlashHeader()
{
    return tDevParHeader(ParamEraseFlash, false, false);
}

tDevParHeader tDevParHeader::createErasePresetHeader(char preset)
{
    return withSelector(tDevParHeader(ParamErasePreset, false, false), 0xFF, 0xFF, 0xFF, quint8(preset));
}

tDevParHeader tDevParHeader::createRecallPresetHeader(char preset, bool flag)
{
    tDevParHeader h = withSelector(tDevParHeader(ParamPresetRecall, false, false), 0xFF, 0xFF, 0xFF, quint8(preset));
    h.value = flag ? 1 : 0;
    return h;
}

tDevParHeader tDevParHeader::createPing()
{
    return tDevParHeader(ParamPing, false, false);
}

tDevParHeader tDevParHeader::createUpdateFirmwareHeader()
{
    tDevParHeader h(ParamPing, false, false);
    h.value = FirmwareUpdateMagic;
    return h;
}

tDevParHeader tDevParHeader::createLiveModeHeader(quint16 value, quint8 selector)
{
    tDevParHeader h = withSelector(tDevParHeader(ParamLiveMode, false, false), selector, 0x00, 0x00, 0x00);
    h.value = value;
    return h;
}

QByteArray tHeaderResponse::toByteArray() const
{
    QByteArray bytes(Size, '\0');
    char *p = bytes.data();
    qToLittleEndian<quint16>(type, p);
    qToLittleEndian<quint16>(status, p + 2);
    qToLittleEndian<quint32>(uniqueId.value(), p + 4);
    qToLittleEndian<quint16>(seqNumber, p + 8);
    p[10] = static_cast<char>(data[0]);
    p[11] = static_cast<char>(data[1]);
    return bytes;
}

} // namespace Zan
