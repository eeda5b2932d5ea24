/*
 * Serves a table from one of two sources: a ready matrix of strings, or a shared line index whose
 * lines are split when a cell is asked for. Setting one source drops the other inside a model
 * reset, and counts and cells then follow the one that is set. The column titles depend on the
 * scheme alone, not on the source.
 */
#include "app/designer/measurement/stringtablemodel.h"

#include <QCoreApplication>

namespace {

// Per column scheme (real/imaginary, magnitude/phase, level/phase), built once.
const QStringList &titles(int scheme)
{
    static const QStringList Titles[] = {
        {QObject::tr("Frequency"), QObject::tr("Real [Pa]"), QObject::tr("Imag [Pa]")},
        {QObject::tr("Frequency"), QObject::tr("Magnitude [Pa]"), QObject::tr("Phase [°]")},
        {QObject::tr("Frequency"), QObject::tr("Magnitude [dB]"), QObject::tr("Phase [°]")},
    };
    return Titles[qBound(0, scheme, 2)];
}

} // namespace

QString StringTableModel::Lines::line(int i) const
{
    const int start = starts[size_t(i)];
    const int end = i + 1 < count() ? starts[size_t(i) + 1] - 1 : text.size();
    return QString::fromLatin1(text.constData() + start, end - start);
}

StringTableModel::StringTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void StringTableModel::setMatrix(const QList<QStringList> &matrix)
{
    beginResetModel();
    m_lines.reset();
    m_matrix = matrix;
    endResetModel();
}

void StringTableModel::setLines(std::shared_ptr<const Lines> lines, int firstLine, int rowCount,
                                const QRegularExpression &separator)
{
    beginResetModel();
    m_matrix.clear();
    m_lines = std::move(lines);
    m_firstLine = firstLine;
    m_lineRows = m_lines ? qBound(0, rowCount, m_lines->count() - firstLine) : 0;
    m_separator = separator;
    // The first shown line sets the column count for the whole table, so the extra fields of a
    // longer line further down are not shown.
    m_lineColumns = m_lineRows > 0 ? m_lines->fields(firstLine, separator).size() : 0;
    endResetModel();
}

QStringList StringTableModel::rowFields(int row) const
{
    if (m_lines)
        return m_lines->fields(m_firstLine + row, m_separator);
    return m_matrix.at(row);
}

void StringTableModel::setColumnScheme(int scheme)
{
    m_scheme = scheme;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount());
}

int StringTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines ? m_lineRows : m_matrix.size();
}

int StringTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (m_lines)
        return m_lineColumns;
    return m_matrix.isEmpty() ? 0 : m_matrix.first().size();
}

QVariant StringTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (index.row() < 0 || index.row() >= rowCount())
        return QString();
    // Splits the whole line anew for each cell asked for; value() gives an empty string where a
    // row has fewer fields than the first.
    return rowFields(index.row()).value(index.column());
}

QVariant StringTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titles(m_scheme).value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
