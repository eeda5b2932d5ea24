#pragma once

#include "zan/cuscon/cusconctltype.h"
#include "zan/preset/tiaddr.h"

#include <QAbstractListModel>
#include <QVector>

namespace Zan {
class Device;
}

namespace Qel::Cus {

// The channels all chosen devices have in common for a control type. A new choice of devices turns the
// list into the new one by the fewest contiguous removals and insertions, so rows that stay keep their
// selection in views.
class MultiDeviceChannelSelectionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { AddressRole = 256 };

    explicit MultiDeviceChannelSelectionModel(Zan::CusConCtlType type, QObject *parent = nullptr);

    void setDevices(const QVector<Zan::Device *> &devices);
    void removeChannels(int first, int count);
    void insertChannels(const QVector<Zan::TIAddr> &source, int row, int sourceFirst, int count);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    Zan::CusConCtlType m_type;
    QVector<Zan::TIAddr> m_channels;
};

} // namespace Qel::Cus
