/*
 * Presents an averaging group as a table with one row per member: the object, its weight and a
 * remove button. The group itself holds the data, and this model reads and writes it directly,
 * wrapping changes in the row or reset signals that views need. A selection model filters the
 * listener objects down to those that can still join, and serves both as the choice list of the
 * object column and as the source for appended rows. Changes in its rows are passed on as
 * appendAllowedChanged.
 */
#include "app/system/editors/listeneraveragemembermodel.h"

#include "app/logging.h"
#include "app/system/editors/listeneraveragememberselectionmodel.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerfields.h"
#include "qel/listeners/listeneraverage.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/store/commonfieldkeys.h"
#include "zan/common/iconcolourscheme.h"
#include "zangui/delegates/itemroles.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QIcon>
#include <QLocale>

namespace {

// The listener model's column of the names: the model's columns are the rows'.
constexpr int NameColumn = Qel::columnOf(Qel::ListenerFieldTable, Qel::FieldName{"name"});

// The icon is fetched at the first call and kept. If no style instance exists at that moment, the
// empty icon stays for the rest of the run.
const QIcon &minusIcon()
{
    static const QIcon icon = ZanGui::GlobalStyleParams::instance()
                                  ? ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("minus32"),
                                                                                Zan::IconColourScheme::Table)
                                  : QIcon();
    return icon;
}

} // namespace

ListenerAverageMemberModel::ListenerAverageMemberModel(QObject *parent)
    : QAbstractTableModel(parent), m_selection(new ListenerAverageMemberSelectionModel(this))
{
    // Whether a row can be appended depends only on the selection model having rows, so these
    // three signals cover the ways the answer can change.
    connect(m_selection, &QAbstractItemModel::modelReset, this, &ListenerAverageMemberModel::appendAllowedChanged);
    connect(m_selection, &QAbstractItemModel::rowsInserted, this, &ListenerAverageMemberModel::appendAllowedChanged);
    connect(m_selection, &QAbstractItemModel::rowsRemoved, this, &ListenerAverageMemberModel::appendAllowedChanged);
}

ListenerAverageMemberModel::~ListenerAverageMemberModel() = default;

void ListenerAverageMemberModel::setObject(Qel::ListenerAverage *average)
{
    beginResetModel();
    m_average = average;
    // The listener model goes in before the group, so that the filter refresh in setAverage
    // already works on the right rows. With null the old listener model stays wrapped, but the
    // filter then accepts nothing.
    if (average)
        m_selection->setWrapped(average->listenerModel());
    m_selection->setAverage(average);
    endResetModel();
}

Qel::ListenerAverage *ListenerAverageMemberModel::object() const
{
    return m_average;
}

int ListenerAverageMemberModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a table. The group is held by a
    // QPointer, so the count also drops to 0 once the group is destroyed.
    return parent.isValid() || !m_average ? 0 : m_average->nMembers();
}

int ListenerAverageMemberModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ListenerAverageMemberModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ObjectColumn:
        return tr("Object");
    case WeightColumn:
        return tr("Weight");
    case RemoveColumn:
        return QString();
    default:
        return {};
    }
}

QVariant ListenerAverageMemberModel::data(const QModelIndex &index, int role) const
{
    if (!m_average || !index.isValid() || index.row() >= m_average->nMembers())
        return {};
    const QPair<Qel::ListenerObject *, double> member = m_average->member(index.row());
    switch (index.column()) {
    case ObjectColumn: {
        // The two editor roles are answered before the member is looked at, so a row without an
        // object can still be given one.
        if (role == ZanGui::ValueListRole)
            return QVariant::fromValue(m_selection);
        if (role == ZanGui::EditorTypeRole)
            return QStringLiteral("listmodel");
        const Qel::ListenerObjectsModel *objects = m_average->listenerModel();
        if (!member.first || !objects)
            return {};
        // Other roles are forwarded to the name cell of the member's row in the listener model, so
        // the text and whatever else that cell supplies come from there.
        return objects->index(objects->rowById(member.first->myId()), NameColumn).data(role);
    }
    case WeightColumn:
        switch (role) {
        case Qt::DisplayRole:
            // Only the display is rounded: a weight of 1/3 shows as 0.33, while the edit role
            // hands out the full value.
            return QLocale().toString(member.second, 'f', 2);
        case Qt::EditRole:
            return member.second;
        case ZanGui::EditorTypeRole:
            return QStringLiteral("scalar");
        case ZanGui::MinimumRole:
            // The range of 0 to 1 and the step of 0.01 are hints for the editor; setData does not
            // check them again.
            return 0.0;
        case ZanGui::MaximumRole:
            return 1.0;
        case ZanGui::ResolutionRole:
            return 0.01;
        default:
            return {};
        }
    case RemoveColumn:
        switch (role) {
        case ZanGui::EditorTypeRole:
            return QStringLiteral("button");
        case Qt::SizeHintRole:
            return ZanGui::tableCellSizeForTextOfLength(5);
        case Qt::DecorationRole:
            return minusIcon();
        default:
            return {};
        }
    default:
        return {};
    }
}

// Writes reach the group only through the edit role. The result tells the caller whether anything
// was changed, and dataChanged is sent for weight and object edits, whereas a removal announces
// itself through the row signals.
bool ListenerAverageMemberModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_average || index.row() >= m_average->nMembers())
        return false;
    switch (index.column()) {
    case RemoveColumn:
        // Any value written to this column counts as a press of the button. For the last remaining
        // member removeRows refuses and false is returned.
        return removeRows(index.row(), 1);
    case WeightColumn:
        m_average->setMemberWeight(index.row(), value.toDouble());
        emit dataChanged(index, index);
        return true;
    case ObjectColumn: {
        Qel::ListenerObjectsModel *objects = m_average->listenerModel();
        // The value is the id of a listener object and not a row of the choice list. An id that
        // leads to no object leaves the member as it was. Keeping members distinct rests on the
        // list offered, which leaves out those already present.
        const int row = objects ? objects->rowById(value.toInt()) : -1;
        Qel::ListenerObject *object = row >= 0 ? objects->listenerObject(row) : nullptr;
        if (!object)
            return false;
        m_average->setMember(index.row(), object);
        emit dataChanged(index, index);
        return true;
    }
    default:
        return false;
    }
}

Qt::ItemFlags ListenerAverageMemberModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_average)
        return Qt::NoItemFlags;
    // Mirrors the rule in removeRows: with a single member left the button is disabled, and with
    // two or more it can be pressed but not edited.
    if (index.column() == RemoveColumn)
        return m_average->nMembers() == 1 ? Qt::NoItemFlags : Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool ListenerAverageMemberModel::insertRows(int, int, const QModelIndex &)
{
    appendRow();
    return true;
}

bool ListenerAverageMemberModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // The table offers removal of one member at a time and never of the last; a wider range would
    // remove members that are not there.
    if (parent.isValid() || !m_average || count < 1 || row < 0 || row + count > m_average->nMembers()
        || count >= m_average->nMembers())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // The same row is removed each time because the later members move up. From A, B, C, D with
    // row 1 and count 2, B goes first and then C, which has taken its place.
    for (int i = 0; i < count; ++i)
        m_average->removeMember(row);
    endRemoveRows();
    return true;
}

void ListenerAverageMemberModel::appendRow()
{
    if (!m_average || m_selection->rowCount() == 0)
        return;
    // Column 0 of the selection model is its only column, the name. The first candidate is taken,
    // and it has to be resolved before any row is announced.
    const QVariant candidate = m_selection->index(0, 0).data(Qel::ListenerObjectsModel::ListenerObjectRole);
    const Qel::ListenerObject *object = candidate.value<Qel::ListenerObject *>();
    if (!object)
        return;
    // The old count is the index of the new row: with three members, row 3 is announced. The
    // newcomer gets the weight 1.0 and the other weights are not rescaled.
    const int row = m_average->nMembers();
    beginInsertRows(QModelIndex(), row, row);
    m_average->addMember(object, 1.0);
    endInsertRows();
}

bool ListenerAverageMemberModel::isAppendAllowed() const
{
    return m_selection->rowCount() > 0;
}

// Goes straight to the group, since removeRows would refuse to empty it. No row signals are sent,
// so callers must wrap it in a model reset and make sure that a group is set.
void ListenerAverageMemberModel::removeAllMembers()
{
    while (m_average->nMembers() > 0)
        m_average->removeMember(0);
}

void ListenerAverageMemberModel::setToAllAreas()
{
    if (!m_average || !m_average->listenerModel())
        return;
    beginResetModel();
    removeAllMembers();
    const QVector<Qel::ListenerAreaObject *> areas = m_average->listenerModel()->listenerAreas();
    // Areas of 30 and 10 add up to 40 and get the weights 0.75 and 0.25; two areas without surface
    // get 0.5 each. With no areas the loop never runs, so nothing is divided by zero and the group
    // ends up empty.
    double sum = 0.0;
    for (const Qel::ListenerAreaObject *area : areas)
        sum += area->area();
    for (const Qel::ListenerAreaObject *area : areas) {
        const double surface = area->area();
        qCDebug(lcApp) << area->get(Qel::CommonField::Name) << "surface area=" << surface;
        // Without any surface the shares are undefined: the areas count alike.
        m_average->addMember(area, sum > 0.0 ? surface / sum : 1.0 / areas.size());
    }
    endResetModel();
}

void ListenerAverageMemberModel::setToAllPositions()
{
    if (!m_average || !m_average->listenerModel())
        return;
    beginResetModel();
    removeAllMembers();
    const QVector<Qel::ListenerPosition *> positions = m_average->listenerModel()->listenerPositions();
    // Four positions get 0.25 each. The division sits inside the loop, so an empty list never
    // reaches it.
    for (const Qel::ListenerPosition *position : positions)
        m_average->addMember(position, 1.0 / positions.size());
    endResetModel();
}
