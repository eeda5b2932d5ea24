#pragma once

#include "zan/cuscondef/cusconconnection.h"

#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>

namespace Qel::Cus {
class ChannelOverview;
class ConnectionModel;
} // namespace Qel::Cus

// The channels a control may still connect: the overview's rows without those the control holds and,
// unless asked, without the channels inactive on their device; by device name, then address.
class CusConChannelSortFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    CusConChannelSortFilterModel(Qel::Cus::ChannelOverview *overview, QObject *parent = nullptr);

    void setConnectionModel(Qel::Cus::ConnectionModel *model);
    void setShowInactive(bool show);
    // One per row, in the proxy's order.
    QList<Zan::CusConConnection> allConnections() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    Qel::Cus::ChannelOverview *m_overview;
    QPointer<Qel::Cus::ConnectionModel> m_connections;
    QVector<QMetaObject::Connection> m_modelConnections;
    bool m_showInactive = false;
};
