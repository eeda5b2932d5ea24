/*
 * Turns a preset address and its value into a live command in either of two binary forms, and
 * turns received version-2 bytes back into commands, addresses and log text. Version 2 writes the
 * path below the address's root as level and index pairs, deepest first, then a value or a
 * string's length, with the string's bytes right behind. Version 1 has one parameter code, four
 * selector bytes and a 16-bit value. Building an unencodable command logs a warning and gives an
 * empty optional, so callers must test the result. Nothing here changes the preset, and the tables
 * are constant once built.
 */
#include "zan/live/livecommand.h"

#include "zan/binary/blockcodecs.h"
#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/routingitem.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/protocol/v2livecmdlevel.h"

#include <QDebug>
#include <QHash>
#include <QStringList>
#include <QtEndian>

namespace Zan {

namespace {

constexpr int MaxIndex = 0xFF;
// Equal to MaxIndex, so as an int it passes fitsIndex; buildV1LiveCmd needs this for routing
// addresses that lack an input or output step.
constexpr quint8 NoSelector = 0xFF;
constexpr V1Param RoutingParam = 37;

// Version-1 parameter codes by the tag of the address's last step. Devices know these numbers.
const QHash<QString, V1Param> &v1Params()
{
    // Built on the first call and never changed afterwards, so iterators and references into it
    // stay valid.
    static const QHash<QString, V1Param> table = {
        {DeviceTag, 1},
        {InputTag, 2},
        {OutputTag, 3},
        {EqTag, 4},
        {FilterTag, 5},
        {SampleRateTag, 7},
        {NameTag, 8},
        {HardwareInputTag, 9},
        {SensitivityTag, 10},
        {MuteTag, 11},
        {PhaseInversionTag, 12},
        {AutomixerTag, 13},
        {EqTypeTag, 14},
        {GainTag, 15},
        {FrequencyTag, 16},
        {DelayTag, 17},
        {ActiveTag, 18},
        {QualityTag, 19},
        {CharacteristicTag, 20},
        {FilterTypeTag, 21},
        {OrderTag, 22},
        {RippleTag, 23},
        {PhantomPowerTag, 26},
        {HighpassTag, 27},
        {AttenuateTag, 28},
        {AutoRangeTag, 29},
        {SensitivityMinTag, 30},
        {SensitivityMaxTag, 31},
        {AutoMuteTag, 32},
        {TimeToRiseTag, 33},
        {TimeToFallTag, 34},
        {ActivityThresholdTag, 35},
        {MuteThresholdTag, 36},
        {TimeToRiseSoloTag, 38},
        {TimeToFallSoloTag, 39},
        {ActivityThresholdSoloTag, 40},
        {GainInactiveMicTag, 41},
        {ThresholdIncPerMicTag, 42},
        {ActivityDiscriminatorTag, 43},
        {AutomixerSoloTag, 44},
        {AutoGainFlagTag, 53},
        {ThresholdTag, 54},
        {AttackTag, 55},
        {ReleaseTag, 56},
        {RatioTag, 57},
        {SettingsLibIdTag, 58},
    };
    return table;
}

// Version-1 selector slots: (slot of the kind byte, kind) by tag; the index goes into the next byte.
struct V1Selector
{
    // Either 0 or 2 in the table, which keeps kindSlot + 1 inside the four selector bytes.
    int kindSlot;
    quint8 kind;
};

// Tags that share a kind slot exclude each other in one command: an equalizer, a compressor and a
// filter all write bytes 2 and 3. Tags not listed, such as the device root, leave the selector
// alone.
const QHash<QString, V1Selector> &v1Selectors()
{
    static const QHash<QString, V1Selector> table = {
        {InputTag, {0, 1}}, {OutputTag, {0, 2}},     {OpenMicControlTag, {0, 3}},
        {EqTag, {2, 5}},    {CompressorTag, {2, 6}}, {FilterTag, {2, 7}},
    };
    return table;
}

void refuse(const TIAddr &addr, const char *why)
{
    qCWarning(Zan::lcLive) << "Cannot build live cmd for" << addr.toString() << ":" << why;
}

// Indexes travel as one byte. Without this check the casts to quint8 would wrap, and 256 would
// address element 0.
bool fitsIndex(int index)
{
    return index >= 0 && index <= MaxIndex;
}

// The (level, index) pairs of the steps below the root, deepest first; empty when a step cannot
// be encoded.
std::optional<tV2LiveCommandMsg> encodePath(const TIAddr &addr)
{
    // The root step is not encoded, so an address of the root alone gives 0 here and a message to
    // which no pair is written; an address without steps gives -1 and is refused.
    const int below = addr.level() - 1;
    if (below < 0) {
        refuse(addr, "empty address");
        return std::nullopt;
    }
    if (below > tV2LiveCommandMsg::PathPairs) {
        refuse(addr, "more than five steps below the root");
        return std::nullopt;
    }
    tV2LiveCommandMsg msg;
    for (int j = 1; j < addr.level(); ++j) {
        const TIAddr::Step &step = addr.at(j);
        const V2LiveCmd::Level level = V2LiveCmd::levelByTag(step.first);
        if (level == V2LiveCmd::NoLevel) {
            refuse(addr, "a tag without live-command level");
            return std::nullopt;
        }
        if (!fitsIndex(step.second)) {
            refuse(addr, "an index outside 0..255");
            return std::nullopt;
        }
        // Fills from the back because the address runs from the root down. With four steps, j = 1
        // lands in path[2] and j = 3, the deepest, in path[0]; addressFromMsg reads the slots in
        // the opposite direction.
        msg.path[size_t(addr.level() - 1 - j)] = {quint8(level), quint8(step.second)};
    }
    return msg;
}

// The emptiness test must come first, since first() needs at least one step.
bool isRouting(const TIAddr &addr)
{
    return !addr.isEmpty() && addr.first().first == Zan::MatrixTag;
}

bool isDeviceValue(const TIAddr &addr)
{
    return !addr.isEmpty() && addr.first().first == DeviceTag;
}

// Packs the routing cell at the address into 16 bits for both command versions. A value that is
// not a RoutingItem is packed as a default one, so this has no failure result. The preset must not
// be null.
quint16 packedRoutingCell(const TIAddr &addr, const DPreset *preset)
{
    const QVariant value = preset->readValue(addr);
    const RoutingItem cell = value.canConvert<RoutingItem>() ? value.value<RoutingItem>() : RoutingItem();
    quint16 word = 0;
    Bin::mapRoutingItemTo16Bit(word, cell);
    return word;
}

// The item's binary value; empty (logged) when the address names no item or the item has none.
std::optional<int> binaryValueAt(const TIAddr &addr, const DPreset *preset)
{
    const TreeItem *item = preset->itemForAddressOrNull(addr);
    if (!item) {
        refuse(addr, "no item at the address");
        return std::nullopt;
    }
    // Items without a binary value report it by throwing; it becomes an empty optional here
    // because 0 is a valid value. Exceptions of other types pass through to the caller.
    try {
        return item->binaryValue();
    } catch (const IllegalItemData &) {
        refuse(addr, "the item has no binary value");
        return std::nullopt;
    }
}

} // namespace

// Layout: two flag bytes, five pairs in bytes 2 to 11, then the value from byte 12, lowest byte
// first. A value of 300 is written as 2C 01 00 00 whatever the host's byte order. fromBytes must
// keep the same offsets.
QByteArray tV2LiveCommandMsg::toByteArray() const
{
    QByteArray bytes(Size, '\0');
    bytes[0] = char(crtFlags);
    bytes[1] = char(optionFlags);
    for (int i = 0; i < PathPairs; ++i) {
        bytes[2 + 2 * i] = char(path[size_t(i)].level);
        bytes[3 + 2 * i] = char(path[size_t(i)].index);
    }
    qToLittleEndian<quint32>(value, bytes.data() + 12);
    return bytes;
}

tV2LiveCommandMsg tV2LiveCommandMsg::fromBytes(const QByteArray &bytes, int offset)
{
    // The caller must make sure that Size bytes are there from offset on, as release builds drop
    // the assertion. The loop in liveCmdGroupFromByteArray does this with its condition.
    Q_ASSERT(LeBytes::fits(bytes.size(), offset, Size));
    tV2LiveCommandMsg msg;
    msg.crtFlags = LeBytes::readU8(bytes, offset);
    msg.optionFlags = LeBytes::readU8(bytes, offset + 1);
    for (int i = 0; i < PathPairs; ++i)
        msg.path[size_t(i)] = {LeBytes::readU8(bytes, offset + 2 + 2 * i), LeBytes::readU8(bytes, offset + 3 + 2 * i)};
    msg.value = LeBytes::readU32(bytes, offset + 12);
    return msg;
}

std::optional<LiveCmd> buildV2LiveCmdFromValue(const TIAddr &addr, quint32 value, bool option)
{
    std::optional<tV2LiveCommandMsg> msg = encodePath(addr);
    if (!msg)
        return std::nullopt;
    msg->optionFlags = option ? 1 : 0;
    msg->value = value;
    return LiveCmd(*msg, QByteArray());
}

std::optional<LiveCmd> buildV2LiveCmdFromString(const TIAddr &addr, const QString &text)
{
    std::optional<tV2LiveCommandMsg> msg = encodePath(addr);
    if (!msg)
        return std::nullopt;
    // The terminating zero is part of the payload and of the length: "Mic" gives four bytes and a
    // value of 4, and an empty text still gives one byte. Characters outside Latin-1 do not
    // survive the conversion.
    const QByteArray payload = text.toLatin1() + '\0';
    msg->crtFlags = tV2LiveCommandMsg::StringBit;
    msg->value = quint32(payload.size());
    return LiveCmd(*msg, payload);
}

// Picks the form by the address and the item: a routing cell goes as a packed number, an item
// without binary export value as a string, the rest as a number. The option flag reaches the
// message in the last case alone.
std::optional<LiveCmd> buildV2LiveCmd(const TIAddr &addr, const DPreset *preset, bool option)
{
    if (isRouting(addr))
        return buildV2LiveCmdFromValue(addr, packedRoutingCell(addr, preset), false);
    if (!isDeviceValue(addr)) {
        refuse(addr, "neither a preset value nor a routing cell");
        return std::nullopt;
    }
    const TreeItem *item = preset->itemForAddressOrNull(addr);
    // A missing item falls through to binaryValueAt, which logs it and returns nothing.
    if (item && !item->hasBinaryExportValue())
        return buildV2LiveCmdFromString(addr, item->data().toString());
    const std::optional<int> binary = binaryValueAt(addr, preset);
    if (!binary)
        return std::nullopt;
    // A negative value keeps its two's complement bits: -60 is sent as 4294967236.
    return buildV2LiveCmdFromValue(addr, quint32(*binary), option);
}

std::optional<tDevParHeader> buildV1LiveCmd(const TIAddr &addr, const DPreset *preset)
{
    if (isRouting(addr)) {
        // A missing step yields 255 and is accepted, so a routing address may name just an input
        // or just an output.
        const int input = addr.contains(InputTag) ? addr.at(addr.positionOf(InputTag)).second : NoSelector;
        const int output = addr.contains(OutputTag) ? addr.at(addr.positionOf(OutputTag)).second : NoSelector;
        if (!fitsIndex(input) || !fitsIndex(output)) {
            refuse(addr, "an index outside 0..255");
            return std::nullopt;
        }
        tDevParHeader cmd(RoutingParam, false, false);
        // The leading 0 is none of the kinds in v1Selectors. Input and output sit at fixed places
        // here, without a kind byte before each.
        cmd.selector = {0, quint8(input), quint8(output), NoSelector};
        cmd.value = packedRoutingCell(addr, preset);
        return cmd;
    }
    if (!isDeviceValue(addr)) {
        qCWarning(Zan::lcLive) << "Cannot build v1 cmd for addr" << addr.toString();
        return std::nullopt;
    }
    // The last step decides the parameter, while the loop below takes the selectors from the whole
    // address.
    const QString tag = addr.last().first;
    const auto param = v1Params().constFind(tag);
    if (param == v1Params().constEnd()) {
        qCWarning(Zan::lcLive) << "Cannot translate item of type" << tag << "to v1 live cmd.";
        return std::nullopt;
    }
    std::array<quint8, 4> selector{{NoSelector, NoSelector, NoSelector, NoSelector}};
    for (const TIAddr::Step &step : addr) {
        const auto slot = v1Selectors().constFind(step.first);
        if (slot == v1Selectors().constEnd())
            continue;
        if (!fitsIndex(step.second)) {
            refuse(addr, "an index outside 0..255");
            return std::nullopt;
        }
        // A later step of the same kind overrides an earlier one.
        selector[size_t(slot->kindSlot)] = slot->kind;
        // Input 3, equalizer 0, filter 2 ends as {1, 3, 7, 2}: the equalizer first writes {5, 0}
        // into the last two bytes, then the filter replaces both.
        selector[size_t(slot->kindSlot + 1)] = quint8(step.second);
    }
    const std::optional<int> binary = binaryValueAt(addr, preset);
    if (!binary)
        return std::nullopt;
    tDevParHeader cmd(*param, false, false);
    cmd.selector = selector;
    // Keeps the low 16 bits, so -60 becomes 65476.
    cmd.value = quint16(*binary);
    return cmd;
}

// An empty group gives no message.
std::optional<BasicHeader> buildV2LiveMessage(const LiveCmdGroup &group)
{
    if (group.isEmpty())
        return std::nullopt;
    BasicHeader header;
    header.setFlag(BasicHeader::EXP, true);
    header.setComponentId(AbstractHeader::WholeDevice);
    header.setMsgType(BasicHeader::MsgLiveCommand);
    for (const LiveCmd &cmd : group) {
        // Each string must directly follow its own command, because liveCmdGroupFromByteArray
        // looks for it there. Commands without a string add an empty array.
        header.addByteArray(cmd.first.toByteArray());
        header.addByteArray(cmd.second);
    }
    return header;
}

// Reads commands until fewer than Size bytes are left; such a remainder is ignored. Bad flags or a
// bad string length discard the whole group, including the commands already read, so an empty
// result can mean empty, too short or refused input.
LiveCmdGroup liveCmdGroupFromByteArray(const QByteArray &bytes)
{
    LiveCmdGroup group;
    int offset = 0;
    while (bytes.size() - offset >= tV2LiveCommandMsg::Size) {
        const tV2LiveCommandMsg msg = tV2LiveCommandMsg::fromBytes(bytes, offset);
        offset += tV2LiveCommandMsg::Size;
        if (msg.crtFlags & tV2LiveCommandMsg::UnsupportedCrtBits) {
            qCWarning(Zan::lcLive).noquote() << "Live cmd contains unsupported crt flags"
                                 << QStringLiteral("0b%1").arg(msg.crtFlags, 8, 2, QLatin1Char('0'));
            return LiveCmdGroup();
        }
        QByteArray payload;
        if (msg.carriesString()) {
            // Unsigned on both sides: a length of 2^31 or more must not turn negative.
            const quint32 left = quint32(bytes.size() - offset);
            if (msg.value > left) {
                qCWarning(Zan::lcLive) << "Live cmd advertises string of length" << msg.value << "but only" << left
                           << "bytes are left";
                return LiveCmdGroup();
            }
            // The check above bounds the length by the bytes left, so the cast to int cannot
            // overflow. A terminating zero counted in the length stays in the payload.
            payload = bytes.mid(offset, int(msg.value));
            offset += int(msg.value);
        }
        group.append(LiveCmd(msg, payload));
    }
    return group;
}

// Rebuilds a device address from the root down, hence the walk from the last slot to the first. A
// level without a tag is skipped, so the address comes out shorter instead of failing.
TIAddr addressFromMsg(const tV2LiveCommandMsg &msg)
{
    TIAddr addr{DeviceTag};
    for (int i = tV2LiveCommandMsg::PathPairs - 1; i >= 0; --i) {
        const tV2LiveCommandMsg::PathStep &step = msg.path[size_t(i)];
        if (const Tag *tag = V2LiveCmd::tagByLevel(V2LiveCmd::Level(step.level)))
            addr = addr.child(*tag, step.index);
    }
    return addr;
}

QString printV2LiveCmd(const LiveCmd &cmd)
{
    QString text;
    for (const tV2LiveCommandMsg::PathStep &step : cmd.first.path) {
        // Level 0 marks the first unused slot and ends the path. Pairs are printed as stored,
        // deepest first, for example "[5, 2][3, 0] -> 7".
        if (step.level == 0)
            break;
        text += QStringLiteral("[%1, %2]").arg(step.level).arg(step.index);
    }
    const QByteArray &payload = cmd.second;
    const int nul = payload.indexOf('\0');
    // Text is cut at the first zero byte, or taken whole when a received string has none. Without
    // a payload the number is printed unsigned, so a sent -60 shows as 4294967236.
    const QString value =
        payload.isEmpty() ? QString::number(cmd.first.value) : QString::fromLatin1(nul < 0 ? payload : payload.left(nul));
    return text + QStringLiteral(" -> %1").arg(value);
}

QString printV2LiveCmdGroup(const LiveCmdGroup &group)
{
    // A single command is printed without braces, as in "Cmd[5, 2] -> 7"; an empty group gives the
    // braces with nothing between them.
    if (group.size() == 1)
        return QStringLiteral("Cmd") + printV2LiveCmd(group.first());
    QStringList texts;
    for (const LiveCmd &cmd : group)
        texts.append(printV2LiveCmd(cmd));
    return QStringLiteral("Group { ") + texts.join(QStringLiteral("; ")) + QStringLiteral(" }");
}

} // namespace Zan
