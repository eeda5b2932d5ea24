#pragma once

// Stateless operations on one or two presets through tree addresses: copying items or values over
// an address pattern, batch writes and reads, comparison over a pattern, removal, and a few fixed
// reads of device-level settings.
//
// Writes go through DPreset::writeValue without cleaning; errors of the preset and tree
// operations pass to the caller unchanged.

#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>

namespace Zan {

class DPreset;
class TreeItem;

namespace TreeItemAddressHelper {

using ValuePredicate = std::function<bool(const QVariant &)>;

// Results of tryCopyItems.
enum TryCopyResult : int {
    CopiedAll = 0,        // both presets matched as many items
    TargetHadMore = 1,    // some target items were left as they were
    SourceHadMore = 2,    // some source items were not copied
};

// Replaces the target item's children of the tag by copies of the source item's.
void copyItems(const DPreset *source, const TIAddr &sourceAddress, DPreset *target, const TIAddr &targetAddress,
               const QString &tag);
// Replaces every target item the pattern matches by a copy of the source's matched items; the
// copies are appended to their parents in source order. The whole copy is checked before the target
// changes, so a failure (a source item whose parent the target lacks) leaves the target as it was.
// Matches nested inside other matches are removed with their ancestor.
void copyItemsB(const DPreset *source, DPreset *target, const TIBAddr &pattern);
// Writes the source's value at every address the pattern matches in the source to the target.
void copyValuesB(const DPreset *source, DPreset *target, const TIBAddr &pattern);
// Pairs the matched items of both presets by position and copies the children of the tag.
int tryCopyItems(const DPreset *source, DPreset *target, const TIBAddr &pattern, const QString &tag);
// Whether both presets match the same addresses and hold identical content at each.
bool isIdWithRespectToAddrs(const DPreset *a, const DPreset *b, const TIBAddr &pattern);
// Removes the addressed item, respecting its connection's minimum count.
void removeAddr(DPreset *preset, const TIAddr &address);

// /device/n-units as an int (0 when it does not convert); -1 for a null preset or a missing item.
int nUnits(const DPreset *preset);
// Writes when the preset has the address; false (and no change) otherwise.
bool tryWrite(DPreset *preset, const TIAddr &address, const QVariant &value);
void writeBatch(DPreset *preset, const TIBAddr &pattern, const QVariant &value);
// Whether the predicate holds for some value that readList gives.
bool isAny(const DPreset *preset, const TIBAddr &pattern, const ValuePredicate &predicate);
// The values stored in the matched items, in match order.
QList<QVariant> readList(const DPreset *preset, const TIBAddr &pattern);
// /device/input[*] followed by /device/output[*].
TIBAddr allChannels();
// Null for a null preset, an address without steps, or an address the preset lacks.
TreeItem *itemOrNull(const DPreset *preset, const TIAddr &address);
// The binary value (the list position) of /device/samplerate; 0 without that item.
quint8 readSamplerateEnum(const DPreset *preset);
int nOutputs(const DPreset *preset);

} // namespace TreeItemAddressHelper
} // namespace Zan
