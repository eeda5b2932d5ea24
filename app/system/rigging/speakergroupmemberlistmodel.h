#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QVector>

namespace Qel {
class DeviceMapper;
class LoudspeakerSystemObject;
class SpeakerGroupObject;
} // namespace Qel

// The members of a speaker group by name, with the link state of each one's physical device.
class SpeakerGroupMemberListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Qt::UserRole + 2: the Qel::Kep::SyncState of a mapped member; nothing for one not mapped.
    enum { SyncStateRole = Qt::UserRole + 2 };

    explicit SpeakerGroupMemberListModel(const Qel::DeviceMapper *mapper, QObject *parent = nullptr);
    ~SpeakerGroupMemberListModel() override;

    void setObject(Qel::SpeakerGroupObject *group);
    void updateFromObj();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const Qel::DeviceMapper *m_mapper;
    QPointer<Qel::SpeakerGroupObject> m_group;
    QVector<QPointer<Qel::LoudspeakerSystemObject>> m_members;
};
