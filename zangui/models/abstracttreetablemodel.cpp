/*
 * Presents one level of a preset tree as an editable table. A cell is found by address: the
 * table's item, then the row's child with m_tag, then the first child with the column's tag; items
 * are looked up again on each call, not cached. Cell edits go to the preset, and its valueChanged
 * signal comes back through onValueChanged() as dataChanged. Structure changes from elsewhere
 * reset the model, while addElement() and removeRows() announce their own rows and set
 * m_changingStructure so that the preset's signal does not reset it as well.
 */
#include "zangui/models/abstracttreetablemodel.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zangui/logging.h"

#include <QDebug>
#include <QLocale>

namespace ZanGui {

namespace {

// A value list comes before the type, so an enumeration gets a list editor whatever type it is
// stored as.
QString editorType(const Zan::TreeItemDescription *description)
{
    if (description->hasValueList())
        return QStringLiteral("valuelist");
    switch (description->qType()) {
    case QMetaType::Bool:
        return QStringLiteral("button");
    case QMetaType::Int:
        return QStringLiteral("int");
    case QMetaType::Double:
        return QStringLiteral("scalar");
    case QMetaType::QString:
        return QStringLiteral("string");
    default:
        return QStringLiteral("unknown");
    }
}

// The edit role shows value-list texts, but enumerations store list positions: a text read from a
// cell must be writable back.
QVariant storableValue(const Zan::TreeItem *item, const QVariant &value)
{
    const Zan::TreeItemDescription *description = item->description();
    if (!description->isEnumeration() || value.userType() != QMetaType::QString)
        return value;
    // With the list "Low", "High" the text "High" is stored as 1. A text not in the list goes on
    // unchanged, leaving the preset to accept or refuse it.
    const int position = description->valueList().indexOf(value.toString());
    return position >= 0 ? QVariant(position) : value;
}

// Clears a flag also when the guarded code throws.
class FlagGuard
{
public:
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    // Sets false rather than the former value, so two guards on one flag must not be nested.
    ~FlagGuard() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

AbstractTreeTableModel::AbstractTreeTableModel(const Zan::Tag &tag, QObject *parent)
    : QAbstractTableModel(parent), m_tag(tag)
{
}

void AbstractTreeTableModel::setAddress(Zan::DPreset *preset, const Zan::TIAddr &address)
{
    beginResetModel();
    // Without this, an earlier preset would go on driving the model, and setting the same preset
    // twice would handle each signal twice.
    if (m_preset)
        m_preset->disconnect(this);
    m_preset = preset;
    m_address = address;
    if (preset) {
        connect(preset, &Zan::DPreset::valueChanged, this, &AbstractTreeTableModel::onValueChanged);
        connect(preset, &Zan::DPreset::structureChanged, this,
                [this](const Zan::TIAddr &changed) { onStructureChanged(changed); });
        // These two signals bracket a replacement of the whole preset, so they must arrive in
        // pairs: a begin without its end leaves the views stuck in a reset.
        connect(preset, &Zan::DPreset::presetAboutToChange, this, &AbstractTreeTableModel::beginResetModel);
        connect(preset, &Zan::DPreset::presetChanged, this, &AbstractTreeTableModel::endResetModel);
    }
    // Runs inside the reset, so a derived model can rebuild its own state before views read from
    // it again.
    onAddressSet();
    endResetModel();
}

Zan::DPreset *AbstractTreeTableModel::preset() const
{
    return m_preset;
}

Zan::TreeItem *AbstractTreeTableModel::rootItem() const
{
    return Zan::TreeItemAddressHelper::itemOrNull(m_preset, m_address);
}

Zan::TreeItem *AbstractTreeTableModel::itemByRow(int row) const
{
    // An empty address means the model shows no item, as after clear().
    if (m_address.isEmpty())
        return nullptr;
    return Zan::TreeItemAddressHelper::itemOrNull(m_preset, m_address.child(m_tag, row));
}

// Row 2 of a column gives the table's address plus (m_tag, 2) and (column tag, 0). The result is
// empty for a column without a tag.
Zan::TIAddr AbstractTreeTableModel::addrByIndex(const QModelIndex &index) const
{
    const Zan::Tag *columnTag = tagForColumn(index.column());
    if (!columnTag || m_address.isEmpty())
        return {};
    return m_address.child(m_tag, index.row()).child(*columnTag, 0);
}

Zan::TreeItem *AbstractTreeTableModel::itemByIndex(const QModelIndex &index) const
{
    return Zan::TreeItemAddressHelper::itemOrNull(m_preset, addrByIndex(index));
}

int AbstractTreeTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a cell has no children, and Qt expects 0 rows below it.
    if (parent.isValid())
        return 0;
    const Zan::TreeItem *root = rootItem();
    return root ? root->childCountByXmlTag(m_tag) : 0;
}

double AbstractTreeTableModel::samplerate() const
{
    return Zan::readSamplerate(m_preset);
}

QPair<double, double> AbstractTreeTableModel::valueRangeForIdx(const QModelIndex &index) const
{
    if (!m_preset)
        return {0.0, 0.0};
    return m_preset->deviceSpecRange(addrByIndex(index));
}

QVariant AbstractTreeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // These roles need no tree item and are answered first, so they also work in columns that show
    // no child of the row.
    switch (role) {
    case ButtonTypeRole:
        return QStringLiteral("checkbox");
    case RowRole:
        return index.row();
    case HoveredRole:
        return index.row() == m_hoveredRow;
    case SampleRateRole:
        return samplerate();
    default:
        break;
    }
    const Zan::TreeItem *item = itemByIndex(index);
    if (!item)
        return {};
    const Zan::TreeItemDescription *description = item->description();
    switch (role) {
    case Qt::DisplayRole:
        if (description->hasValueList())
            return item->stringValue();
        if (description->qType() == QMetaType::Bool)
            return item->data().toBool();
        {
            // Six significant digits in the user's number format, then the unit: 1234.5 with the
            // unit Hz reads "1234.5 Hz" where the decimal sign is a point.
            QLocale locale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(item->data().toDouble(), 'g', 6) + QLatin1Char(' ') + description->unit();
        }
    case Qt::EditRole:
        return description->hasValueList() ? QVariant(item->stringValue()) : item->data();
    case BinaryValueRole:
        if (!description->hasValueList())
            return {};
        // An exception must not pass through a view that is only reading; a value without a binary
        // form gives an empty answer.
        try {
            return description->binaryValueFromVariant(item->data());
        } catch (const Zan::Exception &) {
            return {};
        }
    case EditorTypeRole:
        return editorType(description);
    case MinimumRole:
        return valueRangeForIdx(index).first;
    case MaximumRole:
        return valueRangeForIdx(index).second;
    case StepRole:
        // One step is one unit of the transformed value: a factor of 10 gives steps of 0.1.
        return 1.0 / description->transformFactor();
    case SuffixRole:
        return QLatin1Char(' ') + description->unit();
    case ValueListRole:
        return description->valueList();
    case ValueListDataRole:
        if (!description->hasValueList())
            return {};
        // Runs parallel to ValueListRole: entry i here is what to store for text i there, a
        // position for enumerations and the text itself for other lists.
        if (description->isEnumeration()) {
            QVariantList positions;
            for (int i = 0; i < description->valueList().size(); ++i)
                positions.append(i);
            return positions;
        }
        return description->valueList();
    case RawValueRole:
        return item->data();
    default:
        return {};
    }
}

bool AbstractTreeTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != RawValueRole) || !m_preset)
        return false;
    // No dataChanged is emitted here; onValueChanged() does that when the preset reports the
    // change, just as for changes made elsewhere.
    const Zan::TIAddr address = addrByIndex(index);
    const Zan::TreeItem *item = itemByIndex(index);
    if (!item)
        return false;
    // The preset throws when it refuses a value; inside a view's slot that would end the event loop.
    try {
        m_preset->writeValue(address, storableValue(item, value), true);
    } catch (const Zan::Exception &) {
        return false;
    }
    return true;
}

void AbstractTreeTableModel::setChildItemData(int row, const Zan::Tag &childTag, const QVariant &value)
{
    if (!m_preset || m_address.isEmpty())
        return;
    // Widget code calls this from slots, where a refusal must not end the event loop.
    try {
        m_preset->writeValue(m_address.child(m_tag, row).child(childTag, 0), value, false);
    } catch (const Zan::Exception &error) {
        qCWarning(lcWidgets).noquote() << "Refused" << childTag.name() << "of row" << row << ":" << error.message();
        return;
    }
    // Reports the whole row, since the written child need not have a column of its own.
    emitRowChanged(row);
}

QVariant AbstractTreeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return sectionHeader(section);
    return section + 1;
}

// Overrides must cope with a null item: flags() passes on whatever itemByIndex() finds, which is
// null where the row lacks the column's child.
bool AbstractTreeTableModel::isItemEnabled(const Zan::TreeItem *) const
{
    return true;
}

Qt::ItemFlags AbstractTreeTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return result;
    if (!isItemEnabled(itemByIndex(index)))
        result &= ~Qt::ItemIsEnabled;
    return result | Qt::ItemIsEditable;
}

bool AbstractTreeTableModel::mayAddElement() const
{
    const Zan::TreeItem *root = rootItem();
    return root && root->mayAdd(m_tag);
}

bool AbstractTreeTableModel::mayRemoveElement() const
{
    const Zan::TreeItem *root = rootItem();
    return root && root->mayRemove(m_tag);
}

bool AbstractTreeTableModel::isRowActive(int row) const
{
    const Zan::TreeItem *item = itemByRow(row);
    return item && item->childData(Zan::ActiveTag, 0).toBool();
}

int AbstractTreeTableModel::addElement()
{
    // Checked before the insertion begins: a refusal between begin and end would leave views in the
    // middle of an insertion.
    if (!mayAddElement())
        return -1;
    Zan::TreeItem *root = rootItem();
    const int n = root->childCountByXmlTag(m_tag);
    {
        // createChild() may make the preset report a structure change; a reset in the middle of
        // the insertion would break the begin and end pairing that Qt requires.
        const FlagGuard guard(m_changingStructure);
        beginInsertRows(QModelIndex(), n, n);
        Zan::TreeItem *child = root->createChild(m_tag);
        child->setChildData(Zan::ActiveTag, true);
        endInsertRows();
        if (n == 0)
            emit dataChanged(index(0, 0), index(0, 0));
    }
    return n;
}

bool AbstractTreeTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // These checks also ensure that rootItem() is not null, which the code below relies on.
    if (count != 1 || parent.isValid() || row < 0 || row >= rowCount() || !mayRemoveElement())
        return false;
    // Writes false to the first column while the row still exists and no removal is open, so a
    // dataChanged it causes is valid for views. A refusal is ignored and the removal goes on.
    setData(index(row, 0), false, Qt::EditRole);
    Zan::TreeItem *root = rootItem();
    Zan::TreeItem *child = root->child(m_tag, row);
    const FlagGuard guard(m_changingStructure);
    beginRemoveRows(QModelIndex(), row, row);
    root->removeChild(child);
    endRemoveRows();
    return true;
}

// Drops only the address; the preset stays connected, and setAddress() makes the model show rows
// again.
void AbstractTreeTableModel::clear()
{
    beginResetModel();
    m_address = Zan::TIAddr();
    endResetModel();
}

void AbstractTreeTableModel::emitRowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void AbstractTreeTableModel::setHoveredEq(int row)
{
    // The remembered row may have disappeared since it was set, so both rows are checked against
    // the present count; a row such as -1 just ends the hovering.
    const int rows = rowCount();
    if (m_hoveredRow >= 0 && m_hoveredRow < rows)
        emitRowChanged(m_hoveredRow);
    m_hoveredRow = row;
    if (row >= 0 && row < rows)
        emitRowChanged(row);
}

void AbstractTreeTableModel::onValueChanged(const Zan::TIAddr &changed)
{
    // Each cell answers SampleRateRole, so a new sample rate concerns all rows, even though its
    // address lies outside this table. Reporting the first column is enough to reach each row.
    const int rows = rowCount();
    if (!changed.isEmpty() && changed.last().first == Zan::SampleRateTag && rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, 0));
    if (m_address.isEmpty() || !changed.isDescendantOf(m_address))
        return;
    // A tag that no column shows needs no repaint.
    const QPair<int, int> range = columnRangeByTag(changed.last().first);
    if (range.first < 0)
        return;
    // The row is the step directly below the table's item; a changed address that reaches this tag
    // only deeper (an "eq" inside a band limiter of the channel) is no row of this table.
    const int level = m_address.level();
    if (level >= changed.level() || changed.at(level).first != m_tag)
        return;
    // For a table at level 3, step 3 of the changed address, counted from 0, is (m_tag, row) and
    // step 4 is the value inside that row.
    const int row = changed.at(level).second;
    if (row < 0 || row >= rows)
        return;
    emit dataChanged(index(row, range.first), index(row, range.second));
}

void AbstractTreeTableModel::onStructureChanged(const Zan::TIAddr &changed)
{
    // The test runs the opposite way to the one in onValueChanged(): here the table's item must
    // lie under the changed address, since only then can its rows be affected.
    if (m_changingStructure || !m_address.isDescendantOf(changed))
        return;
    // The signal carries an address but no row numbers, so views are told to read everything
    // again.
    beginResetModel();
    endResetModel();
}

} // namespace ZanGui
