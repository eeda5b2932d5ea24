#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <vector>

// The split fields of a text curve file's data lines, one row per line, with the column titles of
// the meaning the importer reads the value columns in.
class StringTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The lines of a Latin-1 text, by where each starts: a file's table is split line by line as it is
    // shown, so that a large file is held once, not as a string per field.
    struct Lines
    {
        QByteArray text;
        std::vector<int> starts; // of every line; the text's line ends are '\n'
        int count() const { return int(starts.size()); }
        QString line(int i) const;
        // The fields of line i, empty ones dropped.
        QStringList fields(int i, const QRegularExpression &separator) const { return line(i).split(separator, Qt::SkipEmptyParts); }
    };

    explicit StringTableModel(QObject *parent = nullptr);

    void setMatrix(const QList<QStringList> &matrix);
    // Rows are the rowCount lines from firstLine on, split at the separator when asked for.
    void setLines(std::shared_ptr<const Lines> lines, int firstLine, int rowCount, const QRegularExpression &separator);
    // A TextFileCurveImporter::ColumnScheme.
    void setColumnScheme(int scheme);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The fields of the first row.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList rowFields(int row) const;

    QList<QStringList> m_matrix;
    std::shared_ptr<const Lines> m_lines; // when set, the rows instead of the matrix
    int m_firstLine = 0;
    int m_lineRows = 0;
    int m_lineColumns = 0;
    QRegularExpression m_separator;
    int m_scheme = 0;
};
