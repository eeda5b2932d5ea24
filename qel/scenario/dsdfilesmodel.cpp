/*
 * Presents the speaker library's definitions as a flat, read-only table. Only the ids are kept, in
 * m_rows; descriptions, origin and use are asked of the library and the devices model whenever a
 * cell is read. A reset of the library model rebuilds the rows, while added or removed devices
 * only re-announce the uninstall column. Row-based queries go through idOfRow, which turns a bad
 * row into an empty id.
 */
#include "qel/scenario/dsdfilesmodel.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/speakers/dsddescription.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/stylehooks.h"

#include <QFont>

#include <algorithm>

namespace Qel {

namespace {

const QString SpeakerDefinitionFileSuffix = QStringLiteral("cvsd");

QIcon styleIcon(const QString &name)
{
    return styleHooks().icon(name, Zan::IconColourScheme::Table, QString());
}

} // namespace

// Both source models are connected before the first refresh fills the table. Device changes cannot
// alter which definitions are installed, so they lead to the lighter notification, whereas a
// library reset rereads the ids.
DsdFilesModel::DsdFilesModel(const SpeakerLibraryModel *speakerLibraryModel, DevicesModel *devicesModel, QObject *parent)
    : QAbstractTableModel(parent)
    , m_library(speakerLibraryModel->properSpeakerLib())
    , m_devicesModel(devicesModel)
    , m_headers{tr("%1 Name").arg(SpeakerDefinitionFileSuffix.toUpper()), tr("Rev."), tr("Systems"), tr("Components"),
                tr("Origin"), tr("Uninstall")}
    , m_userIcon(styleIcon(QStringLiteral("user32")))
    , m_factoryIcon(styleIcon(QStringLiteral("factory32")))
{
    Q_ASSERT(speakerLibraryModel && devicesModel);
    connect(devicesModel, &QAbstractItemModel::rowsInserted, this, &DsdFilesModel::uninstallAvailabilityChanged);
    connect(devicesModel, &QAbstractItemModel::rowsRemoved, this, &DsdFilesModel::uninstallAvailabilityChanged);
    connect(devicesModel, &QAbstractItemModel::modelReset, this, &DsdFilesModel::uninstallAvailabilityChanged);
    connect(speakerLibraryModel, &QAbstractItemModel::modelReset, this, &DsdFilesModel::refresh);
    refresh();
}

DsdFilesModel::~DsdFilesModel() = default;

// The ids may change in number and order, so all changes to m_rows stay between the begin and end
// calls, which tell views to drop their old indexes.
void DsdFilesModel::refresh()
{
    beginResetModel();
    m_rows = m_library->dsdIds();
    m_rows.removeAll(ProperSpeakerLibrary::DsdIdPresetLib);
    // Plain code-unit order: upper case before lower case.
    std::sort(m_rows.begin(), m_rows.end(), [](const Dsd &a, const Dsd &b) { return a.toString() < b.toString(); });
    endResetModel();
}

void DsdFilesModel::uninstallAvailabilityChanged()
{
    // With no rows the last index would be built from row -1 and be invalid.
    if (m_rows.isEmpty())
        return;
    emit dataChanged(index(0, UninstallColumn), index(m_rows.size() - 1, UninstallColumn), {Qt::ToolTipRole});
}

int DsdFilesModel::rowCount(const QModelIndex &) const
{
    return m_rows.size();
}

int DsdFilesModel::columnCount(const QModelIndex &) const
{
    return NColumns;
}

// Roles that a column does not handle break out of the switch and end in the empty variant at the
// bottom.
QVariant DsdFilesModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_rows.size())
        return QVariant();
    if (role == DsdIdRole)
        return m_rows.at(row).toString();
    // Looked up on every call and not cached, so the text always follows the library; the id role
    // above returns before paying for it.
    const DsdDescription description = dsdDescription(row);
    switch (index.column()) {
    case NameColumn:
        if (role == Qt::DisplayRole)
            return description.displayName();
        // Marks a definition that was not loaded completely.
        if (role == Qt::DecorationRole && !description.loadComplete)
            return styleIcon(QStringLiteral("warning32"));
        if (role == Qt::FontRole) {
            QFont font;
            font.setWeight(75);
            font.setPointSize(14);
            return font;
        }
        break;
    case RevisionColumn:
        if (role == Qt::DisplayRole)
            return description.version;
        break;
    case SystemsColumn:
        if (role == Qt::DisplayRole) {
            QStringList names;
            for (const auto &id : description.systemIds) {
                const QString name = description.systemForId(id).name;
                // A system without a name still gets an entry, so the list shows as many items as
                // the definition has systems.
                names << (name.isEmpty() ? QStringLiteral("-- unknown --") : name);
            }
            return names.join(QStringLiteral(", "));
        }
        break;
    case ComponentsColumn:
        if (role == Qt::DisplayRole) {
            QStringList names;
            for (const auto &id : description.componentIds)
                names << description.componentForId(id).geometry.name;
            return names.join(QStringLiteral(", "));
        }
        break;
    case OriginColumn:
        if (role == Qt::DisplayRole)
            return isFixture(row) ? tr("App") : tr("User");
        if (role == Qt::DecorationRole)
            return isFixture(row) ? m_factoryIcon : m_userIcon;
        if (role == Qt::ToolTipRole)
            return isFixture(row) ? tr("Speaker Definition belongs to application package")
                                  : tr("Speaker Definition has been installed by user");
        break;
    case UninstallColumn:
        if (role == Qt::ToolTipRole) {
            // Origin is tested first: a packaged definition gets this text whether or not it is in
            // use, and the amplifiers are not searched for it.
            if (isFixture(row))
                return tr("Speaker Definition belongs to application package");
            return isInUse(row) ? tr("Speaker Definition is currently in use") : tr("Click to uninstall");
        }
        if (role == Qt::UserRole)
            return QStringLiteral("button");
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant DsdFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}

// Cells are enabled but neither selectable nor editable. An uninstall cell without flags is
// disabled, which is how a row that may not be removed shows it.
Qt::ItemFlags DsdFilesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == UninstallColumn && !isUninstallable(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

// An out-of-range row, for example -1 or m_rows.size(), gives a default id, so the callers need no
// range check of their own.
DsdFilesModel::Dsd DsdFilesModel::idOfRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : Dsd();
}

DsdDescription DsdFilesModel::dsdDescription(int row) const
{
    return m_library->dsdDescriptionByKey(idOfRow(row));
}

bool DsdFilesModel::isFixture(int row) const
{
    return m_library->isFixture(idOfRow(row));
}

// Each call extracts the definition's preset catalogue again and walks the amplifiers, so it costs
// more than the other row queries.
bool DsdFilesModel::isInUse(int row) const
{
    // The loudspeaker systems' use of the definition's systems and components is asked here too once
    // the devices model answers for them.
    return m_devicesModel->isAnyXovPresetInUseFrom(idOfRow(row));
}

bool DsdFilesModel::isUninstallable(int row) const
{
    // The cheaper origin test comes first and spares packaged definitions that search.
    return !isFixture(row) && !isInUse(row);
}

} // namespace Qel
