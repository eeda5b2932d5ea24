#pragma once

#include <QSortFilterProxyModel>

namespace ZanGui {
class AbstractTreeTableModel;
}

// The rows of an EQ or filter table whose "is-special" flag has one value (absent reads false): the two
// views over one model show every row exactly once.
class RoomEqFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    RoomEqFilterModel(ZanGui::AbstractTreeTableModel *source, bool special, QObject *parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ZanGui::AbstractTreeTableModel *m_source;
    bool m_special;
};
