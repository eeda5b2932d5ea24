#pragma once

#include <memory>

class QAbstractItemModel;

namespace Zan {
class Filter;
}

namespace ZanGui {

// The filter of one row of a model laid out like EqTableModel, read by column number with the raw
// value role: a bypass (48 kHz grid) for an inactive row, the row's biquad on the row's sample rate
// for an active one, null for an EQ type outside 0 to 10.
std::unique_ptr<Zan::Filter> buildFilterForEqRow(const QAbstractItemModel *model, int row);

} // namespace ZanGui
