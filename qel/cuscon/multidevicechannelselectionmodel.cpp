#include "qel/cuscon/multidevicechannelselectionmodel.h"

#include "qel/cuscon/cusconhelpers.h"

#include <algorithm>

namespace Qel::Cus {

namespace {

struct Block
{
    int i;
    int j;
    int k;
};

// The matching blocks of Ratcliff-Obershelp pattern matching, without heuristics: the longest common
// run (first in a, then in b, among equally long ones), then the same left and right of it.
void matchingBlocks(const QVector<Zan::TIAddr> &a, const QVector<Zan::TIAddr> &b, int alo, int ahi, int blo, int bhi,
                    std::vector<Block> &blocks)
{
    Block best{alo, blo, 0};
    for (int i = alo; i < ahi; ++i) {
        for (int j = blo; j < bhi; ++j) {
            int k = 0;
            while (i + k < ahi && j + k < bhi && a.at(i + k) == b.at(j + k))
                ++k;
            if (k > best.k)
                best = {i, j, k};
        }
    }
    if (best.k == 0)
        return;
    matchingBlocks(a, b, alo, best.i, blo, best.j, blocks);
    blocks.push_back(best);
    matchingBlocks(a, b, best.i + best.k, ahi, best.j + best.k, bhi, blocks);
}

} // namespace

MultiDeviceChannelSelectionModel::MultiDeviceChannelSelectionModel(Zan::CusConCtlType type, QObject *parent)
    : QAbstractListModel(parent)
    , m_type(type)
{
}

void MultiDeviceChannelSelectionModel::setDevices(const QVector<Zan::Device *> &devices)
{
    QVector<Zan::TIAddr> target;
    if (!devices.isEmpty()) {
        const QList<Zan::TIAddr> first = channelsSupportedByDevice(devices.first(), m_type);
        for (const Zan::TIAddr &channel : first) {
            const bool common = std::all_of(devices.begin() + 1, devices.end(), [&](const Zan::Device *device) {
                return channelsSupportedByDevice(device, m_type).contains(channel);
            });
            if (common && !target.contains(channel))
                target << channel;
        }
        std::sort(target.begin(), target.end());
    }
    std::vector<Block> blocks;
    matchingBlocks(m_channels, target, 0, m_channels.size(), 0, target.size(), blocks);
    blocks.push_back({int(m_channels.size()), int(target.size()), 0});
    int p = 0;
    int q = 0;
    int r = 0;
    for (const Block &block : blocks) {
        if (block.i > p)
            removeChannels(r, block.i - p);
        if (block.j > q)
            insertChannels(target, r, q, block.j - q);
        r += (block.j - q) + block.k;
        q = block.j + block.k;
        p = block.i + block.k;
    }
}

void MultiDeviceChannelSelectionModel::removeChannels(int first, int count)
{
    beginRemoveRows({}, first, first + count - 1);
    m_channels.erase(m_channels.begin() + first, m_channels.begin() + first + count);
    endRemoveRows();
}

void MultiDeviceChannelSelectionModel::insertChannels(const QVector<Zan::TIAddr> &source, int row, int sourceFirst,
                                                      int count)
{
    beginInsertRows({}, row, row + count - 1);
    for (int n = 0; n < count; ++n)
        m_channels.insert(row + n, source.at(sourceFirst + n));
    endInsertRows();
}

int MultiDeviceChannelSelectionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_channels.size();
}

QVariant MultiDeviceChannelSelectionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Zan::TIAddr &channel = m_channels.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return addrToDisplayString(channel);
    case AddressRole: return QVariant::fromValue(channel);
    default: return {};
    }
}

} // namespace Qel::Cus
