/*
 * Lists the outputs of one preset, one row each, and lets only those with a usable FIR be
 * selected. Text and flags are read anew from the preset's tree through firOf() on each call; the
 * model keeps just the pointer, so the preset has to outlive its use here. Views learn of a
 * different preset through the reset in setPreset().
 */
#include "app/designer/measurement/presetfirchannelmodel.h"

#include "app/designer/document/algoversion.h"
#include "qel/preset/devoutputs.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

namespace {

struct ChannelFir
{
    int taps = 0;
    bool active = false;
    int algorithm = 0;
};

// The taps lie under the output itself, the active flag and algorithm id under its crossover item.
// Any missing item leaves its default, so an output without a crossover item counts as inactive.
ChannelFir firOf(const Zan::DPreset *preset, int output)
{
    ChannelFir fir;
    const Zan::TreeItem *item = Zan::TreeItemAddressHelper::itemOrNull(preset, Zan::outputItemAddress(output));
    if (!item)
        return fir;
    if (const Zan::TreeItem *taps = item->childOrNull(Zan::FirTag, 0))
        fir.taps = int(Zan::variantToFloatVector(taps->data()).size());
    if (const Zan::TreeItem *crossover = item->childOrNull(Zan::CrossoverFirTag, 0)) {
        if (const Zan::TreeItem *active = crossover->childOrNull(Zan::ActiveTag, 0))
            fir.active = active->data().toBool();
        if (const Zan::TreeItem *algorithm = crossover->childOrNull(Zan::AlgorithmIdTag, 0))
            fir.algorithm = algorithm->data().toInt();
    }
    return fir;
}

} // namespace

PresetFirChannelModel::PresetFirChannelModel(QObject *parent) : QAbstractListModel(parent) {}

void PresetFirChannelModel::setPreset(const Zan::DPreset *preset)
{
    beginResetModel();
    m_preset = preset;
    endResetModel();
}

int PresetFirChannelModel::rowCount(const QModelIndex &parent) const
{
    // A null preset gives an empty list, so the other methods get no valid index without one.
    return parent.isValid() || !m_preset ? 0 : Zan::TreeItemAddressHelper::nOutputs(m_preset);
}

QVariant PresetFirChannelModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return channelDesc(index.row());
}

Qt::ItemFlags PresetFirChannelModel::flags(const QModelIndex &index) const
{
    if (!m_preset || !index.isValid())
        return Qt::NoItemFlags;
    const ChannelFir fir = firOf(m_preset, index.row());
    // An active FIR with no taps, or with algorithm 0, stays visible with its text but cannot be
    // chosen.
    if (fir.active && fir.taps > 0 && fir.algorithm != 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::NoItemFlags;
}

QString PresetFirChannelModel::channelDesc(int row) const
{
    Q_ASSERT(m_preset);
    const QString name = Qel::Dev::nameForOutput(m_preset, row);
    const ChannelFir fir = firOf(m_preset, row);
    if (fir.active)
        return tr("%1\n%2 (%3 Taps)").arg(name, AlgoVersion::algoVersionText(fir.algorithm)).arg(fir.taps);
    return tr("%1\n(No FIR)").arg(name);
}
