#pragma once

// The model identity of each DSP component of a device, one row per component: model id, model name and
// vendor serial. Edits are kept per row as the 50-byte record to send.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>

namespace Zan {
class Device;
}

class ModelInfoTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    ModelInfoTableModel(Zan::Device *device, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool hasChanges() const { return !m_edited.isEmpty(); }
    bool isRowEdited(int row) const { return m_edited.contains(row); }
    // The edited record, else the component's stored one; a component without one starts from an empty
    // record with its tag and length, so that what is sent is a record the device can take.
    QByteArray blockForRow(int row) const;
    QList<int> editedRows() const { return m_edited.keys(); }

private:
    Zan::Device *m_device;
    QHash<int, QByteArray> m_edited;
};
