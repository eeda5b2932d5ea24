/*
 * Sorts and filters the crossover-preset tree of a source model. The constructor turns the
 * library's flat preset list into ranks for product lines, components and presets; lessThan()
 * compares those ranks before it falls back to names, and filterAcceptsRow() searches the source
 * subtree for a preset of the chosen rate. Sorting and filtering work on source indexes, while
 * infos() and idxForId() deal with callers in proxy indexes and map between the two.
 */
#include "qel/project/xoverpresetlistsortedmodel.h"

#include "qel/project/xoverpresetlistmodel.h"
#include "qel/project/xovpresetlibdescription.h"

#include <array>
#include <functional>
#include <limits>
#include <set>

namespace Qel {

namespace {

using FullId = Zan::XoverPresetInfoProvider::FullId;

// The ids of the product line, the component and the preset itself, in the form the source model
// gives items of those levels (the parts below an item's level empty).
std::array<FullId, 3> levelIds(const FullId &id)
{
    using Info = Zan::XoverPresetInfoProvider;
    // For a preset (L, C, P) the keys are (L, empty, empty), (L, C, empty) and (L, C, P).
    return {FullId(std::get<0>(id), Info::ComponentId(), Info::PresetId()),
            FullId(std::get<0>(id), std::get<1>(id), Info::PresetId()), id};
}

// The largest int, so unlisted items sort behind every listed position and tie with each other.
constexpr int Unlisted = std::numeric_limits<int>::max();

} // namespace

XoverPresetListSortedModel::XoverPresetListSortedModel(XoverPresetListModel *source,
                                                       const XovPresetLibDescription *library, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    if (library) {
        const QVector<FullId> &presets = library->presets();
        for (int position = 0; position < presets.size(); ++position) {
            for (const FullId &key : levelIds(presets.at(position))) {
                // The first position wins: with L/C1/P1 at 0 and L/C2/P2 at 1, line L and
                // component C1 rank 0, and C2 ranks 1.
                if (!m_ranks.contains(key))
                    m_ranks.insert(key, position);
            }
        }
    }
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setSortRole(XoverPresetListModel::NameRole);
    setSourceModel(source);
    // Without this call the proxy would keep the source order. Sorting runs lessThan(), so the
    // ranks must be filled by now.
    sort(0);
}

int XoverPresetListSortedModel::libraryRank(const QModelIndex &sourceIndex) const
{
    return m_ranks.value(m_source->fullId(sourceIndex), Unlisted);
}

bool XoverPresetListSortedModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int leftRank = libraryRank(left);
    const int rightRank = libraryRank(right);
    if (leftRank != rightRank)
        return leftRank < rightRank;
    return QSortFilterProxyModel::lessThan(left, right);
}

bool XoverPresetListSortedModel::hasPresetOfRate(const QModelIndex &sourceIndex) const
{
    if (m_source->idxType(sourceIndex) == XoverPresetListModel::PresetIdx)
        return m_source->samplerate(sourceIndex) == m_samplerate;
    for (int row = 0; row < m_source->rowCount(sourceIndex); ++row) {
        if (hasPresetOfRate(m_source->index(row, 0, sourceIndex)))
            return true;
    }
    return false;
}

bool XoverPresetListSortedModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // A line or component has no rate of its own; it stays visible through any matching preset
    // below it.
    return m_samplerate == 0 || hasPresetOfRate(m_source->index(sourceRow, 0, sourceParent));
}

void XoverPresetListSortedModel::setFilterForSamplerate(quint8 samplerateCode)
{
    if (samplerateCode == m_samplerate)
        return;
    m_samplerate = samplerateCode;
    invalidateFilter();
}

QVector<Zan::XoverPresetInfoProvider::Info> XoverPresetListSortedModel::infos(const QModelIndexList &indexes) const
{
    QVector<Zan::XoverPresetInfoProvider::Info> found;
    std::set<FullId> seen;
    std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &index) {
        if (m_source->idxType(mapToSource(index)) == XoverPresetListModel::PresetIdx) {
            const FullId id = m_source->fullId(mapToSource(index));
            // A component and one of its presets may both be selected; the set keeps the second
            // visit from adding the record again.
            if (seen.insert(id).second)
                found << m_source->infoById(id);
            return;
        }
        // Walking proxy rows, not source rows, leaves out filtered presets and gives the sorted
        // order.
        for (int row = 0; row < rowCount(index); ++row)
            collect(this->index(row, 0, index));
    };
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && index.model() == this)
            collect(index);
    }
    return found;
}

QModelIndex XoverPresetListSortedModel::idxForId(const Zan::XoverPresetInfoProvider::FullId &id) const
{
    // The deepest item the proxy still shows: a filtered-out preset falls back to its component.
    for (QModelIndex source = m_source->idxForId(id); source.isValid(); source = source.parent()) {
        const QModelIndex proxy = mapFromSource(source);
        if (proxy.isValid())
            return proxy;
    }
    return {};
}

} // namespace Qel
