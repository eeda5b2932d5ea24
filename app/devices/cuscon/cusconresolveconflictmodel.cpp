/*
 * Presents the conflicting values of a controller as a table and remembers which device's row is
 * selected. The constructor takes sorted copies of the syncer's devices and conflict positions,
 * and every row and column number is an index into these two lists. data() sends the cells between
 * the name and the selection column to valueCell(), which asks the syncer afresh. setData()
 * changes only the selected row, never a device value.
 */
#include "app/devices/cuscon/cusconresolveconflictmodel.h"

#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/devicesyncer.h"
#include "zan/devices/device.h"

#include <algorithm>

CusConResolveConflictModel::CusConResolveConflictModel(Qel::Cus::DeviceSyncer *syncer, QObject *parent)
    : QAbstractTableModel(parent), m_syncer(syncer)
{
    Q_ASSERT(syncer);
    const QSet<Zan::Device *> &devices = syncer->devices();
    m_devices.assign(devices.begin(), devices.end());
    // QSet has no defined order; sorting by unique id gives each device a predictable row.
    std::sort(m_devices.begin(), m_devices.end(),
              [](const Zan::Device *a, const Zan::Device *b) { return a->uniqueId() < b->uniqueId(); });
    const QSet<int> &conflicts = syncer->conflicts();
    m_positions = QVector<int>(conflicts.begin(), conflicts.end());
    // Conflicts 4, -1 and 2 become -1, 2, 4 in columns 1 to 3, and selectColumn() is then 4.
    std::sort(m_positions.begin(), m_positions.end());
}

Zan::Device *CusConResolveConflictModel::selectedDevice() const
{
    // Row 0 is selected from the start, so null means that the device list is empty.
    return m_selectedRow < int(m_devices.size()) ? m_devices.at(std::size_t(m_selectedRow)) : nullptr;
}

int CusConResolveConflictModel::ctlPosForColumn(int column) const
{
    Q_ASSERT(column >= 1 && column <= m_positions.size());
    return m_positions.at(column - 1);
}

int CusConResolveConflictModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

int CusConResolveConflictModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_positions.size() + 2;
}

QVariant CusConResolveConflictModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > selectColumn())
        return {};
    if (section == 0)
        return tr("Device");
    if (section == selectColumn())
        return tr("Select");
    return m_syncer->controlName(ctlPosForColumn(section));
}

QVariant CusConResolveConflictModel::valueCell(const Zan::Device *device, int ctlPos, int role) const
{
    // The range test comes first because the bypass position -1 is not a control whose type could
    // be asked for.
    const bool isEq = ctlPos >= 0 && ctlPos < m_syncer->nCtls()
                      && m_syncer->controlType(ctlPos) == Zan::CusConCtlType::EqParametric;
    if (role == Qt::TextAlignmentRole)
        return int((isEq ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const Zan::CusConValues values = m_syncer->valuesOnDevice(device);
    if (ctlPos == Qel::Cus::AbstractCusCon::SpecialPosBypass)
        return values.isBypass ? tr("On") : tr("Off");
    // A position beyond the device's value list gives an empty cell.
    if (ctlPos < 0 || ctlPos >= values.ctlValues.size())
        return QString();
    return Qel::Cus::cusConValueToDisplayString(values.ctlValues.at(ctlPos));
}

QVariant CusConResolveConflictModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Zan::Device *device = m_devices.at(std::size_t(index.row()));
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(device->name()) : QVariant();
    if (index.column() == selectColumn())
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(index.row() == m_selectedRow) : QVariant();
    return valueCell(device, ctlPosForColumn(index.column()), role);
}

Qt::ItemFlags CusConResolveConflictModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == selectColumn())
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

bool CusConResolveConflictModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Refusing false means that a radio button cannot be switched off, only superseded by another
    // row's, so one row stays selected.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != selectColumn() || role != Qt::EditRole
        || !value.toBool())
        return false;
    const int previous = m_selectedRow;
    m_selectedRow = index.row();
    if (previous != m_selectedRow) {
        // Going from row 0 to row 2 changes two cells, so both are announced; otherwise the old
        // button could still look selected.
        emit dataChanged(this->index(previous, selectColumn()), this->index(previous, selectColumn()));
        emit dataChanged(index, index);
    }
    return true;
}
