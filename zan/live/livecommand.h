#pragma once

#include "zan/preset/tiaddr.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/tdevparheader.h"

#include <QByteArray>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

namespace Zan {

class DPreset;

// A version-2 live command: one changed value of a device's active preset, 16 bytes on the wire
// (little-endian), followed by the text of a string command in its payload.
//   0      CRT flags: bit 0 string; bits 1-6 must be 0; bit 7 not interpreted
//   1      option flags: bit 0 the caller's option (delay recomputation), the others 0
//   2-11   five (level, index) pairs, the deepest step of the address first; (0, 0) unused
//   12-15  the item's binary value, or the payload length of a string (its NUL included)
struct tV2LiveCommandMsg
{
    static constexpr int Size = 16;
    static constexpr int PathPairs = 5;
    static constexpr quint8 StringBit = 0x01;
    static constexpr quint8 UnsupportedCrtBits = 0x7E;

    struct PathStep
    {
        quint8 level = 0;
        quint8 index = 0;
    };

    quint8 crtFlags = 0;
    quint8 optionFlags = 0;
    std::array<PathStep, PathPairs> path{};
    quint32 value = 0;

    bool carriesString() const { return crtFlags & StringBit; }
    QByteArray toByteArray() const;
    // The 16 bytes at offset; the caller makes sure they are there.
    static tV2LiveCommandMsg fromBytes(const QByteArray &bytes, int offset);
};

using LiveCmd = QPair<tV2LiveCommandMsg, QByteArray>;
using LiveCmdGroup = QVector<LiveCmd>;

// The builders give no command, and log why, when the address cannot be told to the device
// exactly: a tag without live-command level (or version-1 code), an index outside 0..255, more
// than five steps below the root, or no value at the address. The caller then transfers the
// whole preset instead. Addresses begin with "device" (preset values) or "matrix" (routing).
std::optional<LiveCmd> buildV2LiveCmdFromValue(const TIAddr &addr, quint32 value, bool option);
// Latin-1 text plus NUL in the payload.
std::optional<LiveCmd> buildV2LiveCmdFromString(const TIAddr &addr, const QString &text);
// The value the preset holds at addr: a routing cell packed to its 16-bit form, an item with a
// binary value as that value, any other item (names) as its text.
std::optional<LiveCmd> buildV2LiveCmd(const TIAddr &addr, const DPreset *preset, bool option);
std::optional<tDevParHeader> buildV1LiveCmd(const TIAddr &addr, const DPreset *preset);

// The one message a group travels in: component 254, EXP set, message type 1, each command's 16
// bytes followed by its payload. Empty for an empty group: there is nothing to send.
std::optional<BasicHeader> buildV2LiveMessage(const LiveCmdGroup &group);

// The commands of a received group; empty when any command has unsupported CRT flags or
// announces more string bytes than follow. Fewer than 16 trailing bytes are ignored.
LiveCmdGroup liveCmdGroupFromByteArray(const QByteArray &bytes);
// "/device" followed by the steps of the message's pairs, the highest used pair first; levels
// without a tag are skipped.
TIAddr addressFromMsg(const tV2LiveCommandMsg &msg);

// Debug texts: "[level, index]..." deepest step first, then " -> " and the value or the text.
QString printV2LiveCmd(const LiveCmd &cmd);
// "Cmd" and the command for one command, else "Group { " the commands joined by "; " " }".
QString printV2LiveCmdGroup(const LiveCmdGroup &group);

} // namespace Zan

Q_DECLARE_METATYPE(Zan::LiveCmdGroup)
