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

StringTableModel::StringTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void StringTableModel::setMatrix(const QList<QStringList> &matrix)
{
    beginResetModel();
    m_matrix = matrix;
    endResetModel();
}

void StringTableModel::setColumnScheme(int scheme)
{
    m_scheme = scheme;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount());
}

int StringTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_matrix.size(); }

int StringTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_matrix.isEmpty() ? 0 : m_matrix.first().size();
}

QVariant StringTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (index.row() < 0 || index.row() >= m_matrix.size())
        return QString();
    return m_matrix.at(index.row()).value(index.column());
}

QVariant StringTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return titles(m_scheme).value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
