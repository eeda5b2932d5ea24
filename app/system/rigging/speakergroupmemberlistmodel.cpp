/*
 * Turns a group's members into list rows that a view can show by name, background and link state.
 * setObject() picks the group and listens to it; a new group or a change of its members leads to
 * updateFromObj(), which rebuilds the rows in one model reset. data() then reads name and state
 * from the live member objects, so only the pointers are stored here.
 */
#include "app/system/rigging/speakergroupmemberlistmodel.h"

#include "qel/mapping/devicemapper.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/store/kepenums.h"
#include "zangui/style/globalstyleparams.h"

// The mapper is not owned and is read on each query for the link state, so it must outlive the
// model. With a null mapper that role yields nothing.
SpeakerGroupMemberListModel::SpeakerGroupMemberListModel(const Qel::DeviceMapper *mapper, QObject *parent)
    : QAbstractListModel(parent)
    , m_mapper(mapper)
{
}

SpeakerGroupMemberListModel::~SpeakerGroupMemberListModel() = default;

void SpeakerGroupMemberListModel::setObject(Qel::SpeakerGroupObject *group)
{
    // Setting the same group again returns early and spares the view a reset. The second half
    // covers a group deleted in the meantime: m_group is null by then, so passing null compares
    // equal, but rows left from the old group still have to be cleared.
    if (group == m_group.data() && (group || m_members.isEmpty()))
        return;
    if (m_group)
        disconnect(m_group, nullptr, this, nullptr);
    m_group = group;
    if (group)
        connect(group, &Qel::AbstractPersistentObject::somethingChanged, this, [this](const QString &key) {
            if (key == QLatin1String("m2m.members"))
                updateFromObj();
        });
    updateFromObj();
}

void SpeakerGroupMemberListModel::updateFromObj()
{
    beginResetModel();
    m_members.clear();
    if (m_group)
        for (Qel::LoudspeakerSystemObject *member : m_group->members())
            m_members.append(member);
    endResetModel();
}

int SpeakerGroupMemberListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_members.size();
}

QVariant SpeakerGroupMemberListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_members.size())
        return QVariant();
    const Qel::LoudspeakerSystemObject *member = m_members.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // A member deleted since the last rebuild keeps its row, as its guarded pointer turns
        // null, and shows as "?".
        return member ? member->name() : QStringLiteral("?");
    case Qt::BackgroundRole: {
        const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
        return style ? style->blockItemBackgroundBrush() : QBrush(Qt::black);
    }
    case SyncStateRole: {
        if (!member || !m_mapper || !member->isMapped() || !m_mapper->mappedDevice(member))
            return QVariant();
        return QVariant::fromValue(m_mapper->stateForDevice(member));
    }
    default:
        return QVariant();
    }
}
