#pragma once

#include <QMetaType>
#include <QPointer>
#include <QSortFilterProxyModel>

namespace Qel {
class ListenerAverage;
class ListenerObjectsModel;
} // namespace Qel

// The listener objects that may still join an averaging group: no groups, no members, names only.
class ListenerAverageMemberSelectionModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ListenerAverageMemberSelectionModel(QObject *parent = nullptr);
    ~ListenerAverageMemberSelectionModel() override;

    void setWrapped(Qel::ListenerObjectsModel *model);
    void setAverage(Qel::ListenerAverage *average);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;

private:
    Qel::ListenerObjectsModel *m_wrapped = nullptr;
    QPointer<Qel::ListenerAverage> m_average;
};

Q_DECLARE_METATYPE(ListenerAverageMemberSelectionModel *)
