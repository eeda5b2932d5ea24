#pragma once

#include "qel/listeners/listenerobjecttype.h"
#include "qel/listeners/weightedsamples.h"
#include "qel/store/abstractpersistentobject.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QRectF>
#include <QSqlRecord>
#include <QVector3D>

class QAction;
class QDebug;

namespace Qel {

class APOActionManager;
class FieldTable;
class ListenerObjectsModel;

// One row of "listener_object": a position, an area or an averaging group of the scenario's audience.
class ListenerObject : public AbstractPersistentObject
{
    Q_OBJECT

public:
    ListenerObject(ListenerObjectsModel *model, const QSqlRecord &record);
    ~ListenerObject() override;

    QVector3D pos() const;
    Kep::ListenerObjectType type() const;
    QColor colour() const;
    void setColour(const QColor &colour);
    bool isComputed() const;
    QSqlRecord record();
    // The checkable "Compute Field in Simulation" action bound to ListenerField::IsComputed.
    QList<QAction *> actions() const;
    ListenerObjectsModel *listenerModel() const { return m_model; }

    // The stored fields of the row.
    static FieldTable fields();
    const FieldSpec *fieldSpec(const QString &key) const override;
    // The columns of "listener_object" in a file of that version (is_computed from version 8 on).
    static QStringList columns(int fileVersion);


    // Sample points weighing 1 in sum; resolution in samples per metre.
    virtual WeightedSamples weightedPositionSamples(double resolution) const = 0;
    // The joined records of the stored vertices, in vertex order.
    virtual QVector<QSqlRecord> geometryRecords() const = 0;
    virtual QRectF boundingRect() const = 0;
    virtual QIcon icon() const = 0;
    virtual bool hasSamples() const;

signals:
    // A member of an averaging group changed a key.
    void somethingChangedOnMember(const QString &key);

protected:
    // Operations of the persistent-object base.
    void removeFromDb() override;
    void save() override;
    QSqlRecord selectRecord(const QString &prefix) const override;
    QStringList fieldsAffectedBy(const QString &key) const override;
    void finishRemove() override;

    // The kept record of that prefix (selected on first use).
    QSqlRecord keptRecord(const QString &prefix) const;

private:
    ListenerObjectsModel *m_model;
    // Holds the "Compute Field in Simulation" action; a child of this object, made when the actions are
    // first asked for (a scenario of many positions shows the actions of few).
    mutable APOActionManager *m_actions = nullptr;
};

QDebug operator<<(QDebug debug, const ListenerObject *object);

} // namespace Qel

Q_DECLARE_METATYPE(Qel::ListenerObject *)
