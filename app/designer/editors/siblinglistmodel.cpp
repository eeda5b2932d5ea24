/*
 * Lists the other channels beside a given one and works out which of them have room for a copy of
 * its EQs. The constructor takes the list of siblings and the number of EQs to copy once; the room
 * in a sibling is counted anew on each query. Tooltip and item flags both rest on
 * hasChannelEnoughFreeEqs, so a locked row always carries its explanation. The preset is only
 * borrowed and must outlive the model.
 */
#include "app/designer/editors/siblinglistmodel.h"

#include "app/designer/editors/ewhelpers.h"

#include "qel/preset/devoutputs.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

int SiblingListModel::countEqs(const Zan::DPreset *preset, const Zan::TIAddr &channel, bool special)
{
    int n = 0;
    // The item is used without a null check, so the channel must exist in the preset; callers
    // check that first.
    for (const Zan::TreeItem *eq : preset->itemForAddress(channel)->childrenByXmlTag(Zan::EqTag))
        n += EWHelpers::isSpecial(eq) == special ? 1 : 0;
    return n;
}

SiblingListModel::SiblingListModel(const Zan::DPreset *preset, const Zan::TIAddr &addr, EqEditor::EqFilter filter,
                                   QObject *parent)
    : QAbstractListModel(parent)
    , m_preset(preset)
    , m_filter(filter)
{
    Q_ASSERT(preset && preset->hasAddress(addr));
    const int count = preset->nChildren(addr.parent(), addr.last().first);
    const int own = addr.last().second;
    // Rows close the gap left by the channel itself: with three outputs and own index 1, rows 0
    // and 1 stand for channels 0 and 2. Use Qt::UserRole or addrForIndex to get the channel, not
    // the row.
    for (int i = 0; i < count; ++i) {
        if (i != own)
            m_siblings.append(addr.sibling(i));
    }
    switch (filter) {
    case EqEditor::All:
        // Fixed from here on: if the source channel's EQs change later, a new model is needed.
        m_neededEqs = preset->nChildren(addr, Zan::EqTag);
        break;
    case EqEditor::SpecialOnly:
        m_neededEqs = countEqs(preset, addr, true);
        break;
    case EqEditor::NonSpecialOnly:
        m_neededEqs = countEqs(preset, addr, false);
        break;
    }
}

int SiblingListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_siblings.size();
}

QVariant SiblingListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_siblings.size())
        return {};
    const Zan::TIAddr &sibling = m_siblings.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return Qel::Dev::nameForChannel(m_preset, sibling);
    case Qt::ToolTipRole:
        return hasChannelEnoughFreeEqs(index) ? QString() : tr("Channel doesn't have enough free EQs");
    case Qt::UserRole:
        return sibling.last().second;
    default:
        return {};
    }
}

Qt::ItemFlags SiblingListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid() && !hasChannelEnoughFreeEqs(index))
        flags &= ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return flags;
}

Zan::TIAddr SiblingListModel::addrForIndex(const QModelIndex &index) const
{
    return index.isValid() && index.row() < m_siblings.size() ? m_siblings.at(index.row()) : Zan::TIAddr();
}

bool SiblingListModel::hasChannelEnoughFreeEqs(const QModelIndex &index) const
{
    const Zan::TIAddr sibling = addrForIndex(index);
    const Zan::TreeItem *item = m_preset->itemForAddressOrNull(sibling);
    if (!item)
        return false;
    // The limit comes from the sibling's own description, not from the source channel's.
    const int max = item->description()->connectionTo(Zan::EqTag).maxElements;
    // Every EQ is replaced in the unfiltered copy, but the sibling's own limit still holds: a channel
    // that allows fewer EQs than the source has cannot take them all.
    int kept = 0;
    if (m_filter == EqEditor::SpecialOnly)
        kept = countEqs(m_preset, sibling, false);
    else if (m_filter == EqEditor::NonSpecialOnly)
        kept = countEqs(m_preset, sibling, true);
    // Only EQs outside the filter stay in the sibling. With a limit of 10, copying 5 special EQs
    // onto a channel with 4 non-special ones gives 9 and fits; with 6 non-special ones it gives 11
    // and the row is locked. The sibling's present special EQs do not count.
    return kept + m_neededEqs <= max;
}
