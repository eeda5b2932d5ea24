#pragma once

#include <memory>

class QAbstractItemModel;

namespace Zan {
class Filter;
}

namespace ZanGui {

// The filter of one row of an EQ table model (or of proxies over one): the band's "eq" item through
// the preset's own filter door at the preset's sample rate, so that the curve drawn is the curve the
// signal flow computes. A bypass on that rate for an inactive row; null for a row the preset tree
// does not hold and for a band the door refuses (an EQ type outside 0 to 10, a frequency not below
// half the rate).
std::unique_ptr<Zan::Filter> buildFilterForEqRow(const QAbstractItemModel *model, int row);

} // namespace ZanGui
