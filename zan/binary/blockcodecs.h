#pragma once

// The records that several families share, moved between a preset subtree and their image bytes.
// Write functions expect zero-filled records and set only the fields they name.

#include "zan/common/records.h"

#include <QString>

namespace Zan {

class BandLimiterBlock;
class RoutingItem;
class TreeItem;

namespace Bin {

void writeEQ(const TreeItem *eq, tBiquad *record);
// Throws TreeImportFailure for a record not marked valid or not marked as an EQ.
void readEQ(TreeItem *eq, const tBiquad *record);

void writeFilter(const TreeItem *filter, tFilter *record);
void readFilter(TreeItem *filter, const tFilter *record);

void writeLimiter(const TreeItem *limiter, tLimiter *record);

void writeBandLimiter(const TreeItem *limiter, BandLimiterBlock &block);
// Rebuilds the item's "eq" children from the valid ones among the first nBiquads biquads; the item is a
// limiter the read has just created (its "eq" children are still its defaults, see readIntoFreshChildren).
void readBandLimiter(TreeItem *limiter, BandLimiterBlock &block, int nBiquads);

void writeCompressor(const TreeItem *compressor, tCompressor *record);
void readCompressor(TreeItem *compressor, const tCompressor *record);

// The biquads the item's crossover filters need: (order + 1) / 2 per "filter" child.
int countFilterBiquads(const TreeItem *item);

// Packs a routing cell into a cleared word: bits 0-5 gain + 63 dB, bits 6-14 delay * 1000 (511 when
// excluded from delay), bit 15 on. Values outside a field's range are clamped to it (a delay never
// reaches the 511 that marks exclusion) instead of wrapping into a different value.
void mapRoutingItemTo16Bit(quint16 &word, const RoutingItem &cell);

} // namespace Bin
} // namespace Zan
