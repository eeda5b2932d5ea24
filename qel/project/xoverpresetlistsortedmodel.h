#pragma once

#include "zan/device/xoverpresetinfoprovider.h"

#include <QMap>
#include <QSortFilterProxyModel>
#include <QVector>

namespace Qel {

class XoverPresetListModel;
class XovPresetLibDescription;

// The crossover-preset catalogue in the order a preset library gives (what the library lists comes
// first, in its order; the rest by name, case-insensitive), optionally only what has presets of one
// sample rate.
class XoverPresetListSortedModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // The description may be null (everything by name); it must outlive the model.
    XoverPresetListSortedModel(XoverPresetListModel *source, const XovPresetLibDescription *library,
                               QObject *parent = nullptr);

    // The records of every preset under the proxy indexes, each once, in tree order.
    QVector<Zan::XoverPresetInfoProvider::Info> infos(const QModelIndexList &indexes) const;
    // The preset's proxy index, or that of the deepest item the id names; invalid when nothing does.
    QModelIndex idxForId(const Zan::XoverPresetInfoProvider::FullId &id) const;
    // 0 accepts every row; any other sample-rate code only rows with some preset of that code.
    void setFilterForSamplerate(quint8 samplerateCode);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int libraryRank(const QModelIndex &sourceIndex) const;
    bool hasPresetOfRate(const QModelIndex &sourceIndex) const;

    XoverPresetListModel *m_source;
    // First position in the library's preset list of each product line, component and preset, by
    // the id the source model gives the item.
    QMap<Zan::XoverPresetInfoProvider::FullId, int> m_ranks;
    quint8 m_samplerate = 0;
};

} // namespace Qel
