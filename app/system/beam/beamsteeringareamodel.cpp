/*
 * Presents a source table of areas as a flat table of name and role, and keeps the roles itself in
 * a map from area id to role. Column 0 here is column 2 of the source and column 1 exists only
 * here, so index mapping, row counts and the forwarding of dataChanged are written out instead of
 * left to the identity proxy. An edit writes the map and emits dataChanged; the lists of areas by
 * role are worked out from the current rows at each call.
 */
#include "app/system/beam/beamsteeringareamodel.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"

#include <QMetaEnum>

namespace {

using Qel::Mom::AreaType;

constexpr int SourceIdColumn = 0;
constexpr int SourceNameColumn = 2;
constexpr int TypeColumn = 1;

QString typeText(AreaType type)
{
    switch (type) {
    case AreaType::Sound:
        return BeamsteeringAreaModel::tr("Sound");
    case AreaType::Silence:
        return BeamsteeringAreaModel::tr("Silence");
    case AreaType::Ignore:
        return BeamsteeringAreaModel::tr("Ignored");
    }
    return QStringLiteral("?");
}

// The edit value as a role: the enumeration itself, its number or its key; Sound for anything else.
AreaType toAreaType(const QVariant &value)
{
    // The number is tried before the key: the text "Silence" fails toInt and goes on to the key
    // lookup, while "1" is taken as a number.
    if (value.userType() == qMetaTypeId<AreaType>())
        return value.value<AreaType>();
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        return AreaType(number);
    const QMetaEnum keys = QMetaEnum::fromType<AreaType>();
    const int keyed = keys.keyToValue(value.toString().toLatin1().constData(), &ok);
    return ok ? AreaType(keyed) : AreaType::Sound;
}

} // namespace

BeamsteeringAreaModel::BeamsteeringAreaModel(QAbstractItemModel *source, Qel::ListenerObjectsModel *listenerObjects,
                                             QObject *parent)
    : QIdentityProxyModel(parent), m_listenerObjects(listenerObjects)
{
    // Runs the override of this class, so that the filtered dataChanged connection exists from the
    // start.
    setSourceModel(source);
}

BeamsteeringAreaModel::~BeamsteeringAreaModel() = default;

void BeamsteeringAreaModel::setSourceModel(QAbstractItemModel *source)
{
    // Must happen while sourceModel() still names the old model, or its changes would go on being
    // reported as changes of the new one.
    if (sourceModel())
        disconnect(sourceModel(), &QAbstractItemModel::dataChanged, this, nullptr);
    QIdentityProxyModel::setSourceModel(source);
    if (!source)
        return;
    // The identity mapping would report a change outside the name column with invalid indexes.
    disconnect(source, SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)), this, nullptr);
    connect(source, &QAbstractItemModel::dataChanged, this, &BeamsteeringAreaModel::onSourceDataChanged);
}

void BeamsteeringAreaModel::onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                                const QVector<int> &roles)
{
    // Passes on only a change whose columns include the name: columns 0 to 2 get through, columns
    // 0 to 1 do not. The role column needs nothing from here, as its values are not in the source.
    if (topLeft.parent().isValid() || topLeft.column() > SourceNameColumn || bottomRight.column() < SourceNameColumn)
        return;
    emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), 0), roles);
}

QModelIndex BeamsteeringAreaModel::index(int row, int column, const QModelIndex &parent) const
{
    // Row and column are all an index carries, since mapToSource finds its way by the row alone.
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex BeamsteeringAreaModel::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex BeamsteeringAreaModel::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

// A flat table whatever the source says of its cells' children.
int BeamsteeringAreaModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int BeamsteeringAreaModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

bool BeamsteeringAreaModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QModelIndex BeamsteeringAreaModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    // Both columns lead to the name cell of the row, so a role cell mapped to the source and back
    // ends up in column 0.
    return sourceModel()->index(proxyIndex.row(), SourceNameColumn);
}

QModelIndex BeamsteeringAreaModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.column() != SourceNameColumn)
        return {};
    return index(sourceIndex.row(), 0);
}

QModelIndex BeamsteeringAreaModel::buddy(const QModelIndex &index) const
{
    // The base goes through the source and would come back with the name cell, so the editor would
    // open in the wrong column.
    return index.column() == TypeColumn ? index : QIdentityProxyModel::buddy(index);
}

Qt::ItemFlags BeamsteeringAreaModel::flags(const QModelIndex &index) const
{
    // Answered here because the base would return the flags of the source's name cell. The role
    // cell can be edited but not selected.
    if (index.isValid() && index.column() == TypeColumn)
        return Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return QIdentityProxyModel::flags(index);
}

QVariant BeamsteeringAreaModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != TypeColumn)
        return QIdentityProxyModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole:
        return typeText(areaTypeForAreaId(areaIdForIdx(index)));
    case Qt::EditRole:
        return QVariant::fromValue(areaTypeForAreaId(areaIdForIdx(index)));
    case EditorKindRole:
        return QStringLiteral("valuelist");
    case ChoiceTextsRole: {
        QStringList texts;
        for (AreaType type : areaTypeSelection())
            texts << typeText(type);
        return texts;
    }
    // Built in the same order as the texts above, so that a text and its value share their
    // position.
    case ChoiceValuesRole: {
        QVariantList values;
        for (AreaType type : areaTypeSelection())
            values << QVariant::fromValue(type);
        return values;
    }
    default:
        return {};
    }
}

bool BeamsteeringAreaModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != TypeColumn || role != Qt::EditRole)
        return false;
    // Stored under the area id and not the row, so the role stays with its area when rows move.
    m_areaTypes[areaIdForIdx(index)] = toAreaType(value);
    // Besides refreshing the views, this is the signal on which the dialog sends the new selection
    // to the optimiser.
    emit dataChanged(index, index);
    return true;
}

QVariant BeamsteeringAreaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !sourceModel())
        return QIdentityProxyModel::headerData(section, orientation, role);
    // The role column has an empty header.
    return section == 0 ? sourceModel()->headerData(SourceNameColumn, orientation, role) : QVariant();
}

int BeamsteeringAreaModel::areaIdForRow(int row) const
{
    return sourceModel()->index(row, SourceIdColumn).data(Qt::UserRole).toInt();
}

int BeamsteeringAreaModel::areaIdForIdx(const QModelIndex &index) const
{
    return areaIdForRow(index.row());
}

Qel::ListenerAreaObject *BeamsteeringAreaModel::areaForRow(int row) const
{
    // The id links the two models, whose rows need not agree. A listener object that is not an
    // area casts to null, and areasOfType leaves it out.
    const int listenerRow = m_listenerObjects->rowById(areaIdForRow(row));
    return qobject_cast<Qel::ListenerAreaObject *>(m_listenerObjects->listenerObject(listenerRow));
}

AreaType BeamsteeringAreaModel::areaTypeForAreaId(int id) const
{
    // A lookup that adds no entry, so asking for an unknown id does not make its default
    // permanent.
    const auto it = m_areaTypes.find(id);
    return it == m_areaTypes.end() ? AreaType::Sound : it->second;
}

AreaType BeamsteeringAreaModel::areaTypeForObject(const Qel::ListenerAreaObject *area) const
{
    return area ? areaTypeForAreaId(area->myId()) : AreaType::Sound;
}

QVector<Qel::ListenerAreaObject *> BeamsteeringAreaModel::areasOfType(const AreaType *type) const
{
    QVector<Qel::ListenerAreaObject *> areas;
    for (int row = 0; row < rowCount(); ++row) {
        // A null type lets every role pass, including Ignore.
        if (type && areaTypeForAreaId(areaIdForRow(row)) != *type)
            continue;
        if (Qel::ListenerAreaObject *area = areaForRow(row))
            areas << area;
    }
    return areas;
}

QVector<Qel::ListenerAreaObject *> BeamsteeringAreaModel::soundAreas() const
{
    const AreaType sound = AreaType::Sound;
    return areasOfType(&sound);
}

QVector<Qel::ListenerAreaObject *> BeamsteeringAreaModel::silentAreas() const
{
    const AreaType silence = AreaType::Silence;
    return areasOfType(&silence);
}

QVector<Qel::ListenerAreaObject *> BeamsteeringAreaModel::allAreas() const
{
    return areasOfType(nullptr);
}

QVector<AreaType> BeamsteeringAreaModel::areaTypeSelection()
{
    return {AreaType::Sound, AreaType::Silence, AreaType::Ignore};
}

std::map<int, AreaType> BeamsteeringAreaModel::areaTypeMap() const
{
    std::map<int, AreaType> map;
    for (int row = 0; row < rowCount(); ++row) {
        const int id = areaIdForRow(row);
        // Writes out the default Sound as well; left out, the area would turn to Ignore when the
        // map is given back to setAreaTypeMap.
        map[id] = areaTypeForAreaId(id);
    }
    return map;
}

void BeamsteeringAreaModel::setAreaTypeMap(const std::map<int, AreaType> &map)
{
    m_areaTypes = map;
    // emplace does not overwrite. With an entry 7 as Silence and rows for 7 and 9, area 7 stays
    // Silence and 9 becomes Ignore.
    for (int row = 0; row < rowCount(); ++row)
        m_areaTypes.emplace(areaIdForRow(row), AreaType::Ignore);
    // One signal covers the whole column; without rows there would be no valid index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0, TypeColumn), index(rowCount() - 1, TypeColumn));
}
