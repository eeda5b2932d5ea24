#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class ListenerAverageMemberSelectionModel;

namespace Qel {
class ListenerAverage;
}

// The members of an averaging group with their weights and a remove button; the candidates for a new
// member come from its selection model.
class ListenerAverageMemberModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ObjectColumn, WeightColumn, RemoveColumn, ColumnCount };

    explicit ListenerAverageMemberModel(QObject *parent = nullptr);
    ~ListenerAverageMemberModel() override;

    void setObject(Qel::ListenerAverage *average);
    Qel::ListenerAverage *object() const;
    ListenerAverageMemberSelectionModel *selectionModel() const { return m_selection; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Appends the first candidate, whatever row and count say.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    // Refuses ranges beyond the members and removals that would leave the group empty.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    void appendRow();
    bool isAppendAllowed() const;
    // The areas weighted by their share of the total surface; equal weights when every surface is zero.
    void setToAllAreas();
    void setToAllPositions();

signals:
    void appendAllowedChanged();

private:
    void removeAllMembers();

    QPointer<Qel::ListenerAverage> m_average;
    ListenerAverageMemberSelectionModel *m_selection;
};
