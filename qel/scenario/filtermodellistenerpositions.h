#pragma once

#include <QSortFilterProxyModel>

namespace Qel {

class ListenerObjectsModel;

// The listener positions of the listener-objects model.
class FilterModelListenerPositions : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FilterModelListenerPositions(ListenerObjectsModel *source, QObject *parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ListenerObjectsModel *m_source;
};

} // namespace Qel
