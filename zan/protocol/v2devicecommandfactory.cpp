/*
 * Turns device operations into version-2 commands. A builder packs its arguments into a few
 * message bytes, makeHeader sets type, flags and component, and fromBasicHeader adds the payload
 * size and the sequence number. Images, mappings, definitions and controller values travel as the
 * payload; the other arguments stay in the message data. Reading and writing often share a message
 * type and differ in the REQ flag. Lists are numbered in their own order, and the counter advances
 * even though the builders are const.
 */
#include "zan/protocol/v2devicecommandfactory.h"

#include "zan/cuscon/tcusconinfo.h"
#include "zan/device/devicedata.h"
#include "zan/protocol/tpresetlibraryversioninfo.h"

#include <QSharedPointer>

namespace Zan {

namespace {

// A builder that puts this number straight into a header makes a single command; only
// toComponentOrEach expands it into one command per component.
constexpr quint8 AllComponents = 255;

// The starting point of every command: EXP set, REQ for commands that ask for data.
BasicHeader makeHeader(BasicHeader::MsgType type, bool request, quint8 component, const QByteArray &msgData)
{
    BasicHeader header;
    header.setMsgType(type);
    header.setFlag(BasicHeader::EXP, true);
    header.setFlag(BasicHeader::REQ, request);
    header.setComponentId(component);
    // The message data goes in first; fromBasicHeader later inserts the payload size ahead of it,
    // so builders never write a size themselves.
    header.addByteArray(msgData);
    return header;
}

// Braces forbid narrowing, so a computed int needs an explicit quint8 cast at the call, which
// keeps its low eight bits.
QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray result;
    result.reserve(int(values.size()));
    for (const quint8 v : values)
        result.append(char(v));
    return result;
}

// With up set, position 3 and bank 2 give 1, 0, 3, 2. recallPresetCmd packs the same index in a
// different layout.
QByteArray indexBytes(const PresetInfoList::Index &index)
{
    return bytes({quint8(index.up ? 1 : 0), 0, index.position, index.bank});
}

// The 32-byte info record naming only a controller: its id up to the first zero byte, at most 23 bytes.
QByteArray idRecord(const QByteArray &controllerId)
{
    // An id of "AB", a zero byte and "C" is cut to "AB", so leftovers behind the terminator never
    // reach the record.
    const int nul = controllerId.indexOf('\0');
    tCusConInfo info;
    info.setId(nul < 0 ? controllerId : controllerId.left(nul));
    return QByteArray(reinterpret_cast<const char *>(info.bytes), tCusConInfo::Size);
}

QByteArray infoBytes(const tCusConInfo &info)
{
    return QByteArray(reinterpret_cast<const char *>(info.bytes), tCusConInfo::Size);
}

// Custom-controller messages: two leading bytes, then a 32-byte info record.
QByteArray cusConData(quint8 first, quint8 second, const QByteArray &record)
{
    return bytes({first, second}) + record;
}

} // namespace

V2DeviceCommandFactory::V2DeviceCommandFactory(const ConnectionInfo &connectionInfo, int nComponents,
                                               quint16 firstSeqNo)
    : AbstractDeviceCommandFactory(connectionInfo, nComponents)
    , m_nextSeqNo(firstSeqNo)
{
}

DeviceCommand V2DeviceCommandFactory::fromBasicHeader(BasicHeader header, const QByteArray &payload) const
{
    // An empty payload gets neither BLS nor a size word, so its command looks like one built
    // without a payload.
    if (!payload.isEmpty()) {
        header.setFlag(BasicHeader::BLS, true);
        header.insertBlockSize(payload.size());
    }
    // The current number is used and then advanced; after 65535 the counter wraps to 0. Building
    // twice from one header therefore still gives two different numbers.
    header.setSeqNo(m_nextSeqNo++);
    return DeviceCommand(m_connectionInfo, QSharedPointer<BasicHeader>::create(header), payload);
}

QList<DeviceCommand> V2DeviceCommandFactory::toEachComponent(const BasicHeader &header,
                                                             const QByteArray &payload) const
{
    QList<DeviceCommand> commands;
    // Each command gets its own header copy and number: with two components and the counter at 10,
    // component 0 takes 10 and component 1 takes 11. A component count of zero gives an empty
    // list.
    for (int component = 0; component < m_nComponents; ++component) {
        BasicHeader copy = header;
        copy.setComponentId(quint8(component));
        commands.append(fromBasicHeader(copy, payload));
    }
    return commands;
}

QList<DeviceCommand> V2DeviceCommandFactory::toComponentOrEach(BasicHeader header, quint8 component,
                                                               const QByteArray &payload) const
{
    // Both paths replace the component already in the header, so callers may build it with 255.
    if (component == AllComponents)
        return toEachComponent(header, payload);
    header.setComponentId(component);
    return {fromBasicHeader(header, payload)};
}

QList<DeviceCommand> V2DeviceCommandFactory::retrievePresetCmds(const PresetInfoList::Index &slot,
                                                                std::optional<quint8> component) const
{
    // The 0 used when no component is given is a placeholder that toEachComponent overwrites. A
    // given component, 255 included, yields exactly one command.
    const BasicHeader header = makeHeader(BasicHeader::MsgPreset, true, component.value_or(0), indexBytes(slot));
    if (component)
        return {fromBasicHeader(header, QByteArray())};
    return toEachComponent(header, QByteArray());
}

DeviceCommand V2DeviceCommandFactory::sendPresetCmd(const PresetInfoList::Index &index, const QByteArray &image,
                                                    quint8 component) const
{
    // Type and index bytes match those of retrievePresetCmds; the clear REQ flag and the image
    // payload make this the sending direction.
    return fromBasicHeader(makeHeader(BasicHeader::MsgPreset, false, component, indexBytes(index)), image);
}

DeviceCommand V2DeviceCommandFactory::erasePresetCmd(const PresetInfoList::Index &index, quint8 component) const
{
    return fromBasicHeader(makeHeader(BasicHeader::MsgErasePreset, false, component, indexBytes(index)),
                           QByteArray());
}

DeviceCommand V2DeviceCommandFactory::recallPresetCmd(const PresetInfoList::Index &index,
                                                      PresetRecallFlags flags) const
{
    // Only the low eight flag bits are kept, so they cannot spill into the up bit. With up set and
    // flags 1 the word is 0x0800 + 0x0200 + 1 = 0x0A01, sent low byte first as 01, 0A.
    const quint16 word = quint16(0x0800 + (index.up ? 0x0200 : 0) + (int(flags) & 0xFF));
    const QByteArray data = bytes({quint8(word & 0xFF), quint8(word >> 8), index.position, 0, index.bank, 0});
    return fromBasicHeader(makeHeader(BasicHeader::MsgPresetRecall, false, AllComponents, data), QByteArray());
}

QList<DeviceCommand> V2DeviceCommandFactory::sendDeviceDataCmds(const tDeviceData &record,
                                                                const QByteArray &extension,
                                                                bool extensionOnly, quint8 component) const
{
    // The record belongs to the second branch only: with extensionOnly the data is 1, 0 and the
    // extension, and the record is ignored. Everything travels as message data, so BLS stays
    // clear.
    QByteArray data = extensionOnly ? bytes({1, 0}) : bytes({0, 0}) + record.toBytes();
    data += extension;
    return {fromBasicHeader(makeHeader(BasicHeader::MsgDeviceData, false, component, data), QByteArray())};
}

QList<DeviceCommand> V2DeviceCommandFactory::retrieveDeviceDataCmds() const
{
    return toEachComponent(makeHeader(BasicHeader::MsgDeviceData, true, 0, bytes({0, 0, 0, 0})), QByteArray());
}

QList<DeviceCommand> V2DeviceCommandFactory::reorderPresetsCmd(const QByteArray &order, bool flag) const
{
    // The order follows the four leading bytes inside the message data and is not announced as a
    // payload.
    const QByteArray data = bytes({quint8(flag ? 5 : 1), 0, 0, 0}) + order;
    return {fromBasicHeader(makeHeader(BasicHeader::MsgPresetList, false, AllComponents, data), QByteArray())};
}

DeviceCommand V2DeviceCommandFactory::activePresetIdCmd() const
{
    BasicHeader header = makeHeader(BasicHeader::MsgPresetRecall, true, 0, QByteArray());
    header.addGenericMsg(BasicHeader::MsgPresetRecall);
    return fromBasicHeader(header, QByteArray());
}

QList<DeviceCommand> V2DeviceCommandFactory::retrievePresetListCmds(PresetListReqFlags flags) const
{
    const int value = int(flags);
    // The mask keeps flag bits 0 and 2, moved up to bits 3 and 5: value 1 gives 0x08, 4 gives
    // 0x20, 5 gives 0x28, and 2 alone gives 0.
    const QByteArray data = bytes({quint8((value * 8) & 0x28), quint8(flags & PresetListReqPresetList ? 3 : 1), 0, 0});
    return toEachComponent(makeHeader(BasicHeader::MsgPresetList, true, 0, data), QByteArray());
}

QList<DeviceCommand> V2DeviceCommandFactory::retrieveCusConListCmds() const
{
    // Shares its type with the preset list request. The first byte tells them apart, since that
    // builder yields only 0, 0x08, 0x20 or 0x28 there.
    return toEachComponent(makeHeader(BasicHeader::MsgPresetList, true, 0, bytes({2, 0, 0, 0})), QByteArray());
}

QList<DeviceCommand> V2DeviceCommandFactory::submitPresetMapping(quint8 component, const QByteArray &mapping,
                                                                 const tPresetLibraryVersionInfo &versionInfo) const
{
    const BasicHeader header = makeHeader(BasicHeader::MsgPresetList, false, component, bytes({0x48, 0, 0, 0}));
    // Version info and mapping form one payload in this order, and the announced size covers both.
    // For component 255 each component gets the full payload.
    return toComponentOrEach(header, component, versionInfo.toByteArray() + mapping);
}

QList<DeviceCommand> V2DeviceCommandFactory::eraseFlashCmds(EraseFlashFlags flags) const
{
    // Flags above the low three bits are dropped from the first byte; the user-settings choice is
    // also given as 0 or 1 in the second.
    const QByteArray data =
        bytes({quint8(int(flags) & 7), quint8(flags & EraseFlashUserSettingsOnly ? 1 : 0), 0, 0});
    return {fromBasicHeader(makeHeader(BasicHeader::MsgEraseFlash, false, AllComponents, data), QByteArray())};
}

DeviceCommand V2DeviceCommandFactory::liveModePulseCmd(quint16 timeout_ms, quint8 monitoringPeriod10ms,
                                                       bool forceTakeOver) const
{
    // The timeout goes low byte first: 500 ms is 0x01F4, sent as F4, 01. The monitoring period is
    // passed on unscaled, so callers supply it in its own unit.
    const QByteArray data = bytes({0, quint8(forceTakeOver ? 1 : 0), quint8(timeout_ms & 0xFF),
                                   quint8(timeout_ms >> 8), monitoringPeriod10ms, 0, 0, 0});
    return fromBasicHeader(makeHeader(BasicHeader::MsgLiveModePulse, false, AllComponents, data), QByteArray());
}

QList<DeviceCommand> V2DeviceCommandFactory::uploadFirmwareCmds(const QByteArray &image, bool bootloader,
                                                                quint8 component) const
{
    const BasicHeader header =
        makeHeader(BasicHeader::MsgFirmwareUpload, false, component, bytes({quint8(bootloader ? 1 : 0), 0, 0, 0}));
    // Each command carries the whole image as one payload; nothing is split into blocks here.
    return toComponentOrEach(header, component, image);
}

DeviceCommand V2DeviceCommandFactory::switchToBootloaderCmd(bool flag) const
{
    // The flag changes the address as well as the first byte: 1 goes to WholeDevice, 0 goes to
    // component 255.
    const BasicHeader header = makeHeader(BasicHeader::MsgBootloader, false,
                                          flag ? AbstractHeader::WholeDevice : AllComponents,
                                          bytes({quint8(flag ? 1 : 0), 0, 0, 0}));
    return fromBasicHeader(header, QByteArray());
}

DeviceCommand V2DeviceCommandFactory::rebootCmd() const
{
    // Shares its type with switchToBootloaderCmd, which sends 0 or 1 as the first byte; 2 marks
    // the reboot.
    return fromBasicHeader(makeHeader(BasicHeader::MsgBootloader, false, AllComponents, bytes({2, 0, 0, 0})),
                           QByteArray());
}

DeviceCommand V2DeviceCommandFactory::customControllerCmd(bool flag, const tCusConInfo &info,
                                                          const QByteArray &definition) const
{
    // The flag sits in the second leading byte, while submitCusConValuesCmd sets the first. The
    // record stays in the message data and only the definition is sent as payload.
    const QByteArray data = cusConData(0, flag ? 1 : 0, infoBytes(info));
    return fromBasicHeader(makeHeader(BasicHeader::MsgCusConDefinition, false, AbstractHeader::WholeDevice, data),
                           definition);
}

DeviceCommand V2DeviceCommandFactory::retrieveCusConDefCmd(const QByteArray &controllerId) const
{
    const QByteArray data = cusConData(0, 0, idRecord(controllerId));
    return fromBasicHeader(makeHeader(BasicHeader::MsgCusConDefinition, true, AbstractHeader::WholeDevice, data),
                           QByteArray());
}

DeviceCommand V2DeviceCommandFactory::retrieveCusConValuesCmd(const QByteArray &controllerId) const
{
    const QByteArray data = cusConData(0, 0, idRecord(controllerId));
    return fromBasicHeader(makeHeader(BasicHeader::MsgCusConValues, true, AbstractHeader::WholeDevice, data),
                           QByteArray());
}

DeviceCommand V2DeviceCommandFactory::submitCusConValuesCmd(const tCusConInfo &info, const QByteArray &values) const
{
    const QByteArray data = cusConData(1, 0, infoBytes(info));
    return fromBasicHeader(makeHeader(BasicHeader::MsgCusConValues, false, AbstractHeader::WholeDevice, data), values);
}

DeviceCommand V2DeviceCommandFactory::eraseCusConCmd(const QByteArray &controllerId) const
{
    // Addressed to component 255 in a single command, unlike the definition and values commands,
    // which go to WholeDevice.
    const QByteArray data = cusConData(0, 0, idRecord(controllerId));
    return fromBasicHeader(makeHeader(BasicHeader::MsgEraseCusCon, false, AllComponents, data), QByteArray());
}

DeviceCommand V2DeviceCommandFactory::identifyCmd(quint8 component) const
{
    return fromBasicHeader(makeHeader(BasicHeader::MsgIdentify, false, component, bytes({0, 0, 0, 0})),
                           QByteArray());
}

DeviceCommand V2DeviceCommandFactory::channelTestCmd(quint8 selectorA, quint8 selectorB) const
{
    return fromBasicHeader(
        makeHeader(BasicHeader::MsgChannelTest, false, AllComponents, bytes({0, 0, selectorA, selectorB})),
        QByteArray());
}

DeviceCommand V2DeviceCommandFactory::returnToEncoderSettingCmd() const
{
    // Uses the type of recallPresetCmd with four data bytes instead of six, and leaves REQ clear,
    // unlike activePresetIdCmd.
    return fromBasicHeader(
        makeHeader(BasicHeader::MsgPresetRecall, false, AllComponents, bytes({0x04, 0x00, 0xFF, 0xFF})),
        QByteArray());
}

} // namespace Zan
