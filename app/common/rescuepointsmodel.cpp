/*
 * Turns the files of a folder whose names start with the tag into table rows, with a helper
 * judging each file. Only a rescan fills the list, so the rows hold what the helper reported then
 * and not the present state of the disk. Views draw and disable cells from these stored results. A
 * deletion arrives as an edit of the button column, which asks, removes the file and rescans; a
 * restore is handed to the helper with the path of the row.
 */
#include "app/common/rescuepointsmodel.h"

#include "app/common/prompter.h"
#include "zangui/delegates/itemroles.h"
#include "zangui/scaling/widgethelpers.h"

#include <QFile>
#include <QLocale>

#include <algorithm>

namespace {

// The values are the column numbers of the model. RestoreRescuePointDialog stretches column 1 by
// its number, so a new order has to be carried over there.
enum Column { DateColumn = 0, NameColumn = 1, DeleteColumn = 2, ColumnCount = 3 };

// Stands in when the helper gave no reason; a usable point gets no tool tip.
QString toolTipForState(int state)
{
    switch (state) {
    case RescuePointsModel::FromNewerVersion:
        return QObject::tr("Rescue point seems to stem from a newer application version");
    case RescuePointsModel::Unreadable: return QObject::tr("Unreadable");
    case RescuePointsModel::DependenciesMissing: return QObject::tr("Missing Dependencies");
    default: return QString();
    }
}

} // namespace

RescuePointsModel::RescuePointsModel(const QDir &folder, const QString &tag, std::unique_ptr<Helper> helper,
                                     const QIcon &deleteIcon, QObject *parent)
    : QAbstractTableModel(parent), m_folder(folder), m_tag(tag), m_deleteIcon(deleteIcon), m_helper(std::move(helper))
{
    // The scan calls the helper for each file it finds, so it must come after m_helper is set.
    rescanDir();
}

RescuePointsModel::~RescuePointsModel() = default;

void RescuePointsModel::rescanDir()
{
    // The reset encloses the whole refill, so views drop their old indexes, and modelReset tells
    // the dialog to refresh.
    beginResetModel();
    m_entries.clear();
    // The stamp follows the tag with its most significant part first: name order is time order.
    const QStringList names = m_folder.entryList({m_tag + QStringLiteral("-*")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        m_entries.append({name, m_helper->inspect(m_folder.absoluteFilePath(name))});
    endResetModel();
}

int RescuePointsModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_entries.size();
}

int RescuePointsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RescuePointsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case DateColumn: return tr("Date");
    case NameColumn: return tr("Name");
    case DeleteColumn: return QString();
    default: return {};
    }
}

QVariant RescuePointsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &entry = m_entries.at(index.row());
    // Answered before the column is looked at, so each cell of a row gives the details.
    if (role == Qt::UserRole)
        return entry.info.details;
    switch (index.column()) {
    case DateColumn:
    case NameColumn:
        if (role == Qt::DisplayRole)
            return index.column() == DateColumn ? QLocale().toString(entry.info.time, QLocale::ShortFormat) : entry.info.name;
        if (role == Qt::ToolTipRole)
            return entry.info.state != Usable && !entry.info.reason.isEmpty() ? entry.info.reason
                                                                              : toolTipForState(entry.info.state);
        return {};
    case DeleteColumn:
        switch (role) {
        case Qt::ToolTipRole: return tr("Delete this rescue point");
        case ZanGui::EditorTypeRole: return QStringLiteral("button");
        case Qt::SizeHintRole: return ZanGui::tableCellSizeForTextOfLength(5);
        case Qt::DecorationRole: return m_deleteIcon;
        default: return {};
        }
    default: return {};
    }
}

Qt::ItemFlags RescuePointsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return Qt::NoItemFlags;
    // The button stays enabled for unusable points while their other cells are disabled, so a
    // damaged point can be deleted but not selected.
    if (index.column() == DeleteColumn)
        return Qt::ItemIsEnabled;
    return m_entries.at(index.row()).info.state == Usable ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool RescuePointsModel::setData(const QModelIndex &index, const QVariant &, int role)
{
    // This turns away an invalid index too, as its column is -1.
    if (role != Qt::EditRole || index.column() != DeleteColumn || index.row() >= m_entries.size())
        return false;
    // A rescue point is often the only copy of lost work: one click must not remove it.
    const QString fileName = m_entries.at(index.row()).fileName;
    const bool confirmed = m_confirmDelete
                               ? m_confirmDelete(fileName)
                               : Prompter::current().confirmDestructive(nullptr, tr("Delete Rescue Point"),
                                                                        tr("Delete the rescue point \"%1\"? It cannot be "
                                                                           "restored afterwards.")
                                                                            .arg(fileName),
                                                                        tr("Delete"));
    if (!confirmed)
        return false;
    const bool removed = removeFile(index.row());
    // Scans even after a failed removal, so the table matches the disk again. The reset makes the
    // index passed in stale.
    rescanDir();
    return removed;
}

void RescuePointsModel::setDeleteConfirmation(DeleteConfirmation confirmation)
{
    // A null function brings back the question without a parent in setData().
    m_confirmDelete = std::move(confirmation);
}

bool RescuePointsModel::removeFile(int row)
{
    // Neither asks nor rescans: the row stays in the list until the next rescanDir().
    return QFile::remove(pathForRow(row));
}

QString RescuePointsModel::pathForRow(int row) const
{
    // For a row outside the list value() gives a default entry instead of an invalid access; the
    // path then names no rescue point.
    return m_folder.absoluteFilePath(m_entries.value(row).fileName);
}

void RescuePointsModel::restoreFromIdx(const QModelIndex &index)
{
    // Checks the row but not the state: unusable points are kept away by flags(), which makes them
    // impossible to select.
    if (index.isValid() && index.row() < m_entries.size())
        m_helper->restore(pathForRow(index.row()));
}

QStringList RescuePointsModel::unusableReasons() const
{
    QStringList reasons;
    for (const Entry &entry : m_entries) {
        // Three unusable points with the reasons A, A and none give the single line A.
        if (entry.info.state != Usable && !entry.info.reason.isEmpty() && !reasons.contains(entry.info.reason))
            reasons.append(entry.info.reason);
    }
    return reasons;
}

int RescuePointsModel::nUseableRescuePoints() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.info.state == Usable; }));
}
