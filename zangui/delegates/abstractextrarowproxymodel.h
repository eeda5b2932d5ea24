#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPersistentModelIndex>

namespace ZanGui {

// A flat proxy that puts a fixed number of extra rows (a placeholder, "none", ...) in front of the
// rows of a flat source model. Subclasses give the extra rows' data.
class AbstractExtraRowProxyModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    AbstractExtraRowProxyModel(int nExtraRows, QAbstractItemModel *source, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

    int extraRowCount() const { return m_nExtraRows; }

protected:
    virtual QVariant dataForExtraRow(const QModelIndex &index, int role) const = 0;

private:
    void onLayoutAboutToBeChanged();
    void onLayoutChanged();

    int m_nExtraRows;
    // Across a source layout change: our persistent indexes of source rows and their source rows.
    QModelIndexList m_layoutProxyIndexes;
    QList<QPersistentModelIndex> m_layoutSourceIndexes;
};

} // namespace ZanGui
