/*
 * Merges the preset lists of a device's components into one table, so that differences between the
 * components show up as rows. The constructor folds each component's raw list into the shared
 * entries, and the rows do not change afterwards. State, text and colour are worked out from an
 * entry on each request; two extra roles hand the slot and the component list to other models.
 */
#include "app/devices/firmware/inconsistentpresetlistmodel.h"

#include "app/devices/firmware/inconsistentdeviceinfomodel.h"

#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <algorithm>
#include <numeric>

namespace {

// Folds in one more component's state: 2 wins over anything, and 1 survives only if neither side
// is 0. So 1 then 0 gives 0, and a following 2 still gives 2.
int mergedState(int a, int b)
{
    if (a == 2 || b == 2)
        return 2;
    return a != 0 && b != 0 ? 1 : 0;
}

} // namespace

InconsistentPresetListModel::InconsistentPresetListModel(const Zan::PresetInfoList &list, QObject *parent)
    : QAbstractTableModel(parent)
    , m_nComponents(list.componentCount())
{
    // The slot travels in variants, also through queued connections.
    qRegisterMetaType<Zan::PresetInfoList::Index>("Zan::PresetInfoList::Index");
    buildExtPresetList(list);
}

void InconsistentPresetListModel::buildExtPresetList(const Zan::PresetInfoList &list)
{
    for (int c = 0; c < m_nComponents; ++c) {
        const QVector<Zan::PresetInfoList::UniversalPresetInfo> &raw = list.rawList(c);
        for (int position = 0; position < raw.size(); ++position) {
            const Zan::PresetInfoList::UniversalPresetInfo &info = raw.at(position);
            // Position, name and slot must all agree. The same preset at position 3 on one
            // component and 4 on another therefore becomes two rows, each incomplete.
            const auto same = std::find_if(m_entries.begin(), m_entries.end(), [&](const ExtPresetInfo &e) {
                return e.position == position && e.name == info.name && e.index == info.index;
            });
            if (same == m_entries.end()) {
                m_entries.append({info.index, info.name, info.compatState, {c}, position});
            } else {
                // Components are visited in ascending order and each has one preset per position,
                // so this list stays sorted and free of duplicates. isComplete() compares it
                // element by element and depends on that.
                same->components << c;
                same->state = mergedState(same->state, info.compatState);
            }
        }
    }
}

bool InconsistentPresetListModel::isComplete(const QVector<int> &components) const
{
    QVector<int> all(m_nComponents);
    std::iota(all.begin(), all.end(), 0);
    return components == all;
}

// A missing component outranks incompatibility: with three components, an entry held by 0 and 2 is
// Incomplete even if its merged state is 2. Merged states 0 and 1 both count as Okay.
InconsistentPresetListModel::ExtPresetState InconsistentPresetListModel::extPresetState(const ExtPresetInfo &entry) const
{
    if (!isComplete(entry.components))
        return Incomplete;
    return entry.state == 2 ? Incompatible : Okay;
}

InconsistentPresetListModel::ExtPresetState InconsistentPresetListModel::stateForRow(int row) const
{
    Q_ASSERT(row >= 0 && row < m_entries.size());
    return extPresetState(m_entries.at(row));
}

QString InconsistentPresetListModel::stateString(const ExtPresetInfo &entry, bool verbose) const
{
    switch (extPresetState(entry)) {
    case Incompatible: return tr("incompatible");
    case Okay: return tr("usable");
    case Incomplete: break;
    }
    return verbose ? tr("only on DSPs %1").arg(componentNumbersText(entry.components)) : tr("incomplete");
}

QVariant InconsistentPresetListModel::stateColour(ExtPresetState state)
{
    switch (state) {
    case Incomplete: return ZanGui::GlobalStyleParams::instance()->alertFontColor();
    case Incompatible: return ZanGui::GlobalStyleParams::instance()->tableFontColourWeak();
    case Okay: break;
    }
    // An invalid variant leaves the view's own text colour in place.
    return {};
}

int InconsistentPresetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_entries.size();
}

int InconsistentPresetListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant InconsistentPresetListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const ExtPresetInfo &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return index.column() == 0 ? entry.name : stateString(entry, false);
    case Qt::ToolTipRole: return index.column() == 0 ? entry.name : stateString(entry, true);
    case Qt::ForegroundRole: return stateColour(extPresetState(entry));
    // The two custom roles ignore the column, so a caller may ask any cell of the row.
    case SlotIndexRole: return QVariant::fromValue(entry.index);
    case ComponentsRole: return QVariant::fromValue(entry.components);
    default: return {};
    }
}

QVariant InconsistentPresetListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? tr("Name") : tr("State");
    if (role == Qt::SizeHintRole && section == 1)
        return ZanGui::tableCellSizeForTextOfLength(12);
    return {};
}

Qt::ItemFlags InconsistentPresetListModel::flags(const QModelIndex &) const
{
    return Qt::ItemIsEnabled;
}
