/*
 * Presents a two-column table, member name and that member's value of one key, for a group fixed
 * at construction. updateFromObj() fills the rows at the start and again when the group reports a
 * change of its members. Values are not stored: data() asks the group for them on each call, as
 * raw value or as display text, and headerData() adds titles and width hints suited to the key.
 */
#include "app/system/rigging/speakergroupsyncparammodel.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "zangui/scaling/widgethelpers.h"

SpeakerGroupSyncParamModel::SpeakerGroupSyncParamModel(Qel::SpeakerGroupObject *group, Qel::FieldName key, QObject *parent)
    : QAbstractTableModel(parent)
    , m_group(group)
    , m_key(key)
{
    // The group never changes during the model's life, so this one connection is enough and is not
    // undone by hand. Changes of other keys are ignored because they leave the set of rows as it
    // is.
    if (group)
        connect(group, &Qel::AbstractPersistentObject::somethingChanged, this, [this](const QString &changed) {
            if (changed == Qel::RelationField::Members)
                updateFromObj();
        });
    updateFromObj();
}

SpeakerGroupSyncParamModel::~SpeakerGroupSyncParamModel() = default;

void SpeakerGroupSyncParamModel::updateFromObj()
{
    beginResetModel();
    m_members.clear();
    if (m_group)
        for (Qel::LoudspeakerSystemObject *member : m_group->members())
            m_members.append(member);
    endResetModel();
}

int SpeakerGroupSyncParamModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_members.size();
}

int SpeakerGroupSyncParamModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

// Decides two things for the value column: the side its cells align to in data() and, in
// headerData(), whether it gets the wide size hint. Keys not listed here are aligned right.
bool SpeakerGroupSyncParamModel::isLeftAligned() const
{
    const QString key = m_key;
    return key == Qel::CalcField::InEq || key == Qel::CalcField::Rigging || key == Qel::CalcField::Beam;
}

QVariant SpeakerGroupSyncParamModel::data(const QModelIndex &index, int role) const
{
    if (!m_group || !index.isValid() || index.row() >= m_members.size())
        return QVariant();
    const Qel::LoudspeakerSystemObject *member = m_members.at(index.row());
    switch (role) {
    case Qt::UserRole:
        // The column is not checked, so a selected row can be asked through its name cell.
        return m_group->valueForSpeaker(member, m_key);
    case Qt::DisplayRole:
        if (index.column() == 0)
            return member ? member->name() : QStringLiteral("?");
        return m_group->displayValueForSpeaker(member, m_key);
    case Qt::TextAlignmentRole:
        // The cast stores a plain int in the variant, the form in which views read this role.
        // Column 0 returns nothing and keeps the view's default alignment.
        if (index.column() == 1)
            return int((isLeftAligned() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant SpeakerGroupSyncParamModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_group)
        return QVariant();
    if (role == Qt::DisplayRole)
        return section == 0 ? tr("Device") : m_group->displayName(m_key);
    if (role != Qt::SizeHintRole)
        return QVariant();
    if (section == 0)
        return ZanGui::tableCellSizeForTextOfLength(32);
    const QString key = m_key;
    // Width hints are given as a text length: 9 for these two keys, 35 for the left-aligned ones.
    // Qel::CalcField::Rigging, for example, fails this test, passes the next and gets 35; a key
    // that fails both gets no hint, and the header measures its title instead.
    if (key == Qel::CalcField::InGain || key == Qel::reportedMemberKey(Qel::LsField::PosZ))
        return ZanGui::tableCellSizeForTextOfLength(9);
    if (isLeftAligned())
        return ZanGui::tableCellSizeForTextOfLength(35);
    return QVariant();
}

Qt::ItemFlags SpeakerGroupSyncParamModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
