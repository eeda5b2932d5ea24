/*
 * Presents presets as a three-column list and turns name edits into stores or renames. One flag,
 * m_insertion, adds a row behind the last preset; the row count and the choice between storing and
 * renaming go by it, so it changes only between the begin and end calls that tell the views. An
 * edit passes through fixupName() and then, depending on its row, to newPreset() or
 * renamePresetIfValid().
 */
#include "zangui/presetlibrary/abstractpresetlistmodel.h"

#include "zan/common/exception.h"
#include "zangui/logging.h"
#include "zangui/presetlibrary/abstractpresetmanager.h"
#include "zangui/style/zanpalette.h"

#include <QAction>
#include <QBrush>
#include <QFont>
#include <QMessageBox>
#include <QSize>

namespace ZanGui {

AbstractPresetListModel::AbstractPresetListModel(AbstractPresetManager *manager)
    : QAbstractListModel(manager), m_manager(manager), m_palette(ZanPalette::instance())
{
    Q_ASSERT(manager);
}

AbstractPresetListModel::~AbstractPresetListModel() = default;

int AbstractPresetListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // With 3 presets, rows 0 to 2 are presets and the placeholder is row 3, which makes 4.
    return nPresets() + (m_insertion ? 1 : 0);
}

int AbstractPresetListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant AbstractPresetListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    switch (index.column()) {
    case 0:
        // The edit role gives the same text, so the placeholder's editor opens on the name the
        // manager suggests.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return refersToInsertion(index) ? m_manager->newPresetName() : presetName(row);
        if (role == Qt::FontRole) {
            QFont font;
            font.setStyle(QFont::StyleNormal);
            return font;
        }
        break;
    case 1:
        if (role == Qt::DisplayRole)
            return infoText(row);
        if (role == Qt::ForegroundRole)
            return QBrush(Qt::gray);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case 2:
        if (role == Qt::DecorationRole)
            return m_palette.contextMenuIcon();
        if (role == Qt::SizeHintRole)
            return QSize(60, 20);
        if (role == Qt::UserRole)
            return QStringLiteral("button");
        if (role == Qt::UserRole + 1)
            return QVariant::fromValue(actionList(row));
        break;
    default:
        break;
    }
    return {};
}

bool AbstractPresetListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString name = fixupName(value.toString(), index);
    // Views call this from event handling, which Qt does not let exceptions pass through, so a
    // refusal has to end here as false.
    try {
        if (refersToInsertion(index)) {
            // The placeholder goes before the store: the new preset's row is then reported on its
            // own, and a failed store leaves just the presets. The index is stale from here on,
            // which is why the name was worked out first.
            endInsertion();
            newPreset(name);
            return true;
        }
        return renamePresetIfValid(index.row(), name);
    } catch (const Zan::IllegalPresetName &e) {
        qCCritical(lcPresetLibrary) << e.message();
        return false;
    } catch (const Zan::Exception &e) {
        // A failed save, a value the preset refuses, a file that does not read back: nothing stored.
        showFailure(e.message());
        return false;
    }
}

Qt::ItemFlags AbstractPresetListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

QString AbstractPresetListModel::infoText(int) const
{
    return {};
}

QModelIndex AbstractPresetListModel::startInsertion()
{
    // A second call changes nothing and returns the index of the row already there.
    if (!m_insertion) {
        beginInsertRows(QModelIndex(), nPresets(), nPresets());
        m_insertion = true;
        endInsertRows();
    }
    return index(nPresets(), 0);
}

void AbstractPresetListModel::endInsertion()
{
    if (!m_insertion)
        return;
    // nPresets() must still be the count the placeholder was added behind, so a subclass refreshes
    // its names only after this call.
    beginRemoveRows(QModelIndex(), nPresets(), nPresets());
    m_insertion = false;
    endRemoveRows();
}

bool AbstractPresetListModel::refersToInsertion(const QModelIndex &index) const
{
    return m_insertion && index.row() == nPresets();
}

void AbstractPresetListModel::showFailure(const QString &text)
{
    // The box is modal: the edit returns only once the user has closed it.
    QMessageBox::information(nullptr, tr("Preset not stored"), text, QMessageBox::Ok);
}

} // namespace ZanGui
