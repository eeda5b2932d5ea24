#pragma once

#include <QAbstractListModel>

namespace Qel {
class AbstractPersistentObject;
class DevicesModel;
class FilterModelListenerPositions;
class FilterModelLoudspeakerSystems;
class ListenerObjectsModel;
} // namespace Qel

// The planes the side view can cut along: the scenario's loudspeaker systems, then its listener
// positions, kept in step with both object models. Qt::UserRole answers the object itself.
class SideViewObjectsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum SectionType { LoudspeakerSystem = 0, ListenerPosition = 1, None = 2 };

    SideViewObjectsModel(Qel::DevicesModel *devices, Qel::ListenerObjectsModel *listenerObjects, QObject *parent);
    ~SideViewObjectsModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int sectionTypeForRow(int row) const;
    // -1 when the object has no row.
    int rowForObject(const Qel::AbstractPersistentObject *object) const;

private:
    void forward(QAbstractItemModel *source, bool shifted);
    int shift(bool shifted) const;

    Qel::FilterModelLoudspeakerSystems *loudspeakerSystems;
    Qel::FilterModelListenerPositions *listenerPositions;
};
