#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPersistentModelIndex>

namespace ZanGui {

// Shows a table model with rows and columns swapped (one column per EQ band, one row per parameter).
// Every structure change of the source reaches views as the matching change of the other dimension.
class TransposingProxyModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit TransposingProxyModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void onLayoutAboutToBeChanged();
    void onLayoutChanged();

    // Between a source's layout change and its end: the persistent proxy indexes and where they were
    // in the source.
    QModelIndexList m_layoutProxyIndexes;
    QList<QPersistentModelIndex> m_layoutSourceIndexes;
};

} // namespace ZanGui
