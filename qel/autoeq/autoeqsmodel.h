#pragma once

#include "qel/presetstore/subsystemlist.h"
#include "qel/store/abstractpersistentobjectsmodel.h"

#include <QColor>
#include <QVariant>

class QSqlQuery;

namespace Qel {

class AutoEqCurveSource;
class AutoEqObject;
class DevicesModel;
class ListenerObject;
class ListenerObjectsModel;
class PresetsSystemModel;
class SpeakerLibraryModel;

// The scenario's auto-EQ subsystems, one object per row of table "auto_eq" in id order, and the
// virtual matrix's outputs kept in step with them: output i carries the equaliser of row i. Registered
// with the scenario manager, it answers the preset store's questions about the subsystems.
class AutoEqsModel : public AbstractPersistentObjectsModel, public SubsystemList
{
    Q_OBJECT
    Q_INTERFACES(Qel::SubsystemList)

public:
    explicit AutoEqsModel(ScenarioDbManager *manager);

    // Where the subsystems' curves come from; null before (a subsystem then computes nothing).
    void init(AutoEqCurveSource *source);
    AutoEqCurveSource *curveSource() const { return m_curveSource; }

    // Null for a row out of range.
    AutoEqObject *autoEqObject(int row) const;

    // The id of the new subsystem, or -1 (logged; nothing changed).
    Q_INVOKABLE int addDefaultEq();
    int addEqForListenerObject(const ListenerObject *listener);
    int addEqInternal(const QString &name, const QVariant &listenerObjectId, const QColor &colour);
    // Inserts a subsystem row with the default settings; its id. Throws Zan::DbTransactionFailed.
    static int sqlAddEq(QSqlQuery &query, const QString &name, const QVariant &listenerObjectId, const QColor &colour);

    void setNVMOutputs(int n);
    // Throws the preset tree's errors (no such output, or fewer than the preset allows) before
    // anything changes.
    void removeAutoEqOutput(int row);
    // The database has cleared the link of the subsystem that used the removed object: reread it.
    void informListenerObjRemoved(const ListenerObject *listener);

    ListenerObjectsModel *listenerObjectsModel() const;
    DevicesModel *devicesModel() const;
    SpeakerLibraryModel *speakerLibModel() const;
    PresetsSystemModel *presetsModel() const;

    QString tableName() const override;
    QStringList basicColumns() const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

    // The subsystem list.
    int count() const override;
    QString name(int row) const override;
    int rowById(int id) const override;

protected:
    AbstractPersistentObject::UP createObject(const QSqlRecord &record) override;

private:
    AutoEqCurveSource *m_curveSource = nullptr;
};

} // namespace Qel
