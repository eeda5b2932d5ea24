#pragma once

#include "qel/beam/areatype.h"

#include <QIdentityProxyModel>
#include <QVector>

#include <map>

namespace Qel {
class ListenerAreaObject;
class ListenerObjectsModel;
} // namespace Qel

// The role of every listener area a beam-steered system can reach: Sound, Silence or Ignore. Sits on
// the areas in sight of the system (column 0 the area id under Qt::UserRole, column 2 its name) and
// shows two columns, the name and the role. An area without an entry counts as Sound; entries of areas
// that leave the source stay, so an area that comes back has its old role again.
class BeamsteeringAreaModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    // Roles the widget kit's table delegate edits a cell with: the editor kind, its texts and values.
    enum { EditorKindRole = 512, ChoiceTextsRole = 513, ChoiceValuesRole = 514 };

    BeamsteeringAreaModel(QAbstractItemModel *source, Qel::ListenerObjectsModel *listenerObjects,
                          QObject *parent = nullptr);
    ~BeamsteeringAreaModel() override;

    void setSourceModel(QAbstractItemModel *source) override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex buddy(const QModelIndex &index) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int areaIdForRow(int row) const;
    int areaIdForIdx(const QModelIndex &index) const;
    Qel::ListenerAreaObject *areaForRow(int row) const;
    Qel::Mom::AreaType areaTypeForAreaId(int id) const;
    Qel::Mom::AreaType areaTypeForObject(const Qel::ListenerAreaObject *area) const;

    // In row order.
    QVector<Qel::ListenerAreaObject *> soundAreas() const;
    QVector<Qel::ListenerAreaObject *> silentAreas() const;
    QVector<Qel::ListenerAreaObject *> allAreas() const;

    static QVector<Qel::Mom::AreaType> areaTypeSelection();

    // One entry per current row; entries of areas no longer in the source are left out.
    std::map<int, Qel::Mom::AreaType> areaTypeMap() const;
    // Replaces the stored roles; a current area the map lacks becomes Ignore (a restored record names
    // every area it was made for).
    void setAreaTypeMap(const std::map<int, Qel::Mom::AreaType> &map);

private:
    void onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    QVector<Qel::ListenerAreaObject *> areasOfType(const Qel::Mom::AreaType *type) const;

    Qel::ListenerObjectsModel *m_listenerObjects;
    std::map<int, Qel::Mom::AreaType> m_areaTypes;
};
