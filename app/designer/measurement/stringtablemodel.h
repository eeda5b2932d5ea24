#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The split fields of a text curve file's data lines, one row per line, with the column titles of
// the meaning the importer reads the value columns in.
class StringTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit StringTableModel(QObject *parent = nullptr);

    void setMatrix(const QList<QStringList> &matrix);
    // A TextFileCurveImporter::ColumnScheme.
    void setColumnScheme(int scheme);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The fields of the first row.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QStringList> m_matrix;
    int m_scheme = 0;
};
