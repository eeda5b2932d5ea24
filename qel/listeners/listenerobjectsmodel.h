#pragma once

#include "qel/listeners/listenerobjecttype.h"
#include "qel/store/abstractpersistentobjectsmodel.h"

#include <QVector>

namespace Qel {

class ListenerAreaObject;
class ListenerAverage;
class ListenerLevelSource;
class ListenerObject;
class ListenerPosition;
class Scenario;

// The table model over "listener_object": creates each row's object, adds and clones objects, lists
// them by kind, validates the areas and spreads the news of a removal.
class ListenerObjectsModel : public AbstractPersistentObjectsModel
{
    Q_OBJECT

public:
    enum { ListenerObjectRole = Qt::UserRole + 2 };
    // The objects made of the table: all, or all but the positions (which no check of a file looks at).
    enum class Rows { All, AllButPositions };

    ListenerObjectsModel(Scenario *scenario, ScenarioDbManager *manager, Rows rows = Rows::All);
    ~ListenerObjectsModel() override;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QString tableName() const override;
    QStringList basicColumns() const override;

    ListenerObject *listenerObject(int row) const;
    static QString nameForObjectType(Kep::ListenerObjectType type);
    // The id of the new object, -1 when it could not be added.
    int addListenerObject(Kep::ListenerObjectType type);
    int cloneObject(const ListenerObject *source);
    static QString nameOfClone(const QString &name);

    QVector<ListenerAreaObject *> listenerAreas() const;
    QVector<ListenerPosition *> listenerPositions() const;
    QVector<ListenerAverage *> listenerAverages() const;
    bool validateAreas() const;
    void notifyObjRemoved(const ListenerObject *object);

    // The simulation's level service; null until one is set, and then positions compute no level.
    ListenerLevelSource *simulation() const { return m_simulation; }
    void setSimulation(ListenerLevelSource *simulation);

protected:
    // Extension points of the objects model.
    AbstractPersistentObject::UP createObject(const QSqlRecord &record) override;
    bool makesObjectOf(const QSqlRecord &record) const override;

private:
    template <class T>
    QVector<T *> objectsOfKind() const;
    QColor takeNextColour();

    Scenario *m_scenario;
    Rows m_rows;
    ListenerLevelSource *m_simulation = nullptr;
};

} // namespace Qel
