#pragma once

#include "qel/store/abstractpersistentobjectsmodel.h"

class QSqlQuery;

namespace Qel {

class DeviceSpecObject;
class DeviceSpecSource;
class DspLibrary;
class SpeakerLibrary;
struct DeviceSpec;

// The table model over "preset_device_spec": the device specs the scenario's presets are made for.
class DeviceSpecModel : public AbstractPersistentObjectsModel
{
    Q_OBJECT

public:
    explicit DeviceSpecModel(ScenarioDbManager *dbManager);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QString tableName() const override;
    QStringList basicColumns() const override;

    // Null for a row outside the model.
    DeviceSpecObject *deviceSpecObject(int row) const;
    const DspLibrary *dspLibrary() const;
    // The speaker library registered with the scenario manager as a part; null without one.
    const SpeakerLibrary *speakerLibrary() const;
    // The device specs of the scenario's DSP devices, when a source is registered with the manager.
    const DeviceSpecSource *deviceSpecSource() const;

    // The id of the stored device spec equal to spec, looked up in the database so that rows
    // inserted earlier in the running transaction count; inserts it (with its components, in order)
    // when there is none. Failing statements throw Zan::DbTransactionFailed.
    int sqlIdForSpecObject(QSqlQuery &query, const DeviceSpec &spec);

protected:
    // Extension points of the objects model.
    AbstractPersistentObject::UP createObject(const QSqlRecord &record) override;
};

} // namespace Qel
