#include "zangui/models/eqrowfilter.h"

#include "zan/common/exception.h"
#include "zan/filters/biquadfilter.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/response/bypassfilter.h"
#include "zangui/models/abstracttreetablemodel.h"

#include <QAbstractProxyModel>

namespace ZanGui {

namespace {

// The tree-table model beneath a chain of proxies and the row there; no model when the chain ends
// in another kind of model or the proxies hide the row.
std::pair<const AbstractTreeTableModel *, int> treeModelRow(const QAbstractItemModel *model, int row)
{
    QModelIndex index = model->index(row, 0);
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
        index = proxy->mapToSource(index);
        model = proxy->sourceModel();
    }
    if (!index.isValid())
        return {nullptr, -1};
    return {qobject_cast<const AbstractTreeTableModel *>(model), index.row()};
}

} // namespace

std::unique_ptr<Zan::Filter> buildFilterForEqRow(const QAbstractItemModel *model, int row)
{
    const auto [treeModel, treeRow] = treeModelRow(model, row);
    const Zan::TreeItem *eqItem = treeModel ? treeModel->itemByRow(treeRow) : nullptr;
    if (!eqItem)
        return nullptr;
    const double sampleRateHz = treeModel->samplerate();
    if (!eqItem->childData(Zan::ActiveTag, 0).toBool())
        return std::make_unique<Zan::BypassFilter>(Zan::SamplingMetaData(sampleRateHz, Zan::StandardGridBins));
    // A band the door refuses draws no curve; the error must not reach the paint that asked.
    try {
        return Zan::buildFilterFromEqItem(eqItem, sampleRateHz);
    } catch (const Zan::Exception &) {
        return nullptr;
    }
}

} // namespace ZanGui
