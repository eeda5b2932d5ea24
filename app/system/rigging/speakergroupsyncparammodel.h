#pragma once

#include "qel/store/fieldspec.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

namespace Qel {
class LoudspeakerSystemObject;
class SpeakerGroupObject;
} // namespace Qel

// The members of a speaker group with each one's own value of one group key (a calculated key the group
// syncs), to pick the member whose value the whole group takes. Qt::UserRole is the value a sync writes.
class SpeakerGroupSyncParamModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    SpeakerGroupSyncParamModel(Qel::SpeakerGroupObject *group, Qel::FieldName key, QObject *parent = nullptr);
    ~SpeakerGroupSyncParamModel() override;

    void updateFromObj();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool isLeftAligned() const;

    QPointer<Qel::SpeakerGroupObject> m_group;
    Qel::FieldName m_key;
    QVector<QPointer<Qel::LoudspeakerSystemObject>> m_members;
};
