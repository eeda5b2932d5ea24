#pragma once

// Records the virtual devices answer with, built the same way by each of them.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QVector>

#include <array>
#include <functional>

namespace Zan {
class DeviceData;
class DeviceDataExtension;
class DPreset;
class TreeItem;
} // namespace Zan

namespace Qel {

// Two zero bytes, the 68-byte device record, then the extension block of component 0 (if any).
QByteArray mockDeviceDataAnswer(const Zan::DeviceData &data, const Zan::DeviceDataExtension &extension);
// The 66-byte resource-state record (tag 5) of the eight bit sets.
QByteArray mockResourceStateRecord(const std::array<quint64, 8> &sets);
// Bit i set for each of the first 64 items the test picks.
quint64 mockItemBitSet(const QList<Zan::TreeItem *> &items, const std::function<bool(const Zan::TreeItem *)> &test);
// The value of the item's first child of that tag; invalid when the item has none (families differ).
QVariant mockChildValue(const Zan::TreeItem *item, const QString &tag);
// Whether the item's child of that tag exists and holds a value outside its legal range.
bool mockChildOutOfRange(const Zan::TreeItem *item, const QString &tag);
// Adds to the value of the item's child of that tag; nothing when the item has no such child.
void mockAddToChild(Zan::TreeItem *item, const QString &tag, double delta);
void mockSetChild(Zan::TreeItem *item, const QString &tag, const QVariant &value);
// A gain control's value (muted, offset in dB) on a channel: gain raised by the offset, muted when
// either the channel or the value is.
void mockApplyGainOffset(Zan::TreeItem *item, const QPair<bool, double> &value);
// The head of a preset-list answer: form and library-version flags, the list's value, then (when asked
// for) the library-version record 4, version, 0, 0.
QByteArray mockPresetListHead(bool form2, bool withLibVersion, int listValue, quint8 libVersion);
// The preset's name (device/name) in Latin-1, cut to size; empty when it has none.
QByteArray mockPresetName(const Zan::DPreset &preset, int size);
// A 32-bit little-endian IEEE float appended.
void appendFloatLe(QByteArray &bytes, float value);
// Takes n bytes off the front of data; Zan::SplitOffParseFailed when fewer are left.
QByteArray mockSplitOff(QByteArray &data, int n);
// The linear gain of each output of the preset: 0 when muted, else from its gain in dB; none without a preset.
QVector<float> mockOutputGains(const Zan::DPreset *preset);

} // namespace Qel
