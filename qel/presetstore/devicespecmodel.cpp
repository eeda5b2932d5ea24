/*
 * Maps the table of device specs to DeviceSpecObject rows and finds or creates the row for a given
 * spec. The objects reach the DSP library, the speaker library and the device source through this
 * model, which asks the scenario manager for them on each call. Presets with equal specs share one
 * row, which sqlIdForSpecObject ensures by searching before it inserts.
 */
#include "qel/presetstore/devicespecmodel.h"

#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/devicespecrows_p.h"
#include "qel/presetstore/devicespecsource.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/sqlfunctions.h"

#include <QSqlQuery>
#include <QVariant>

namespace Qel {

DeviceSpecModel::DeviceSpecModel(ScenarioDbManager *dbManager) : AbstractPersistentObjectsModel(dbManager)
{
    // A removed preset may have taken the last reference to a device spec with it.
    connect(dbManager, &ScenarioDbManager::presetRemoved, this, [this] { updateCache(); });
}

int DeviceSpecModel::columnCount(const QModelIndex &) const
{
    return DeviceSpecObject::columns().size();
}

AbstractPersistentObject::UP DeviceSpecModel::createObject(const QSqlRecord &record)
{
    return AbstractPersistentObject::makeUP<DeviceSpecObject>(this, record);
}

QString DeviceSpecModel::tableName() const
{
    return QStringLiteral("preset_device_spec");
}

QStringList DeviceSpecModel::basicColumns() const
{
    return DeviceSpecObject::columns();
}

DeviceSpecObject *DeviceSpecModel::deviceSpecObject(int row) const
{
    return qobject_cast<DeviceSpecObject *>(object(row));
}

const DspLibrary *DeviceSpecModel::dspLibrary() const
{
    return dbManager()->dspLibrary();
}

const SpeakerLibrary *DeviceSpecModel::speakerLibrary() const
{
    return dbManager()->part<SpeakerLibrary>();
}

const DeviceSpecSource *DeviceSpecModel::deviceSpecSource() const
{
    return dbManager()->part<DeviceSpecSource>();
}

// Opens no transaction of its own. When a component insert throws, the spec row is already
// written, so the caller's rollback has to remove it.
int DeviceSpecModel::sqlIdForSpecObject(QSqlQuery &query, const DeviceSpec &spec)
{
    // The candidates by their integer columns, then the exact comparison with texts and components.
    QSqlQuery lookup(db());
    // Selects the columns in the order of DeviceSpecObject::columns(), because fromRecord reads
    // the record by position and value(0) below has to be the id.
    lookup.prepare(QStringLiteral("SELECT %1 FROM preset_device_spec WHERE category=? AND vendor_id=? AND "
                                  "device_type_id=? AND model_id=? ORDER BY id;")
                       .arg(DeviceSpecObject::columns().join(QStringLiteral(", "))));
    lookup.addBindValue(int(spec.category));
    lookup.addBindValue(int(spec.vendorId));
    lookup.addBindValue(int(spec.deviceTypeId.value()));
    lookup.addBindValue(int(spec.modelId));
    execOrThrow(lookup);
    while (lookup.next()) {
        const int id = lookup.value(0).toInt();
        DeviceSpec stored = DeviceSpecRows::fromRecord(lookup.record());
        // fromRecord fills only the fields of the main table. Without the components, a stored
        // spec that has some would never equal the one sought, and a second row would be inserted.
        stored.components = DeviceSpecRows::components(db(), id);
        if (stored == spec)
            return id;
    }

    query.prepare(QStringLiteral("INSERT INTO preset_device_spec(category, vendor_id, device_type_id, model_id, "
                                 "system_type, cluster_setup) VALUES(?, ?, ?, ?, ?, ?);"));
    query.addBindValue(int(spec.category));
    query.addBindValue(int(spec.vendorId));
    query.addBindValue(int(spec.deviceTypeId.value()));
    query.addBindValue(int(spec.modelId));
    query.addBindValue(spec.systemType);
    query.addBindValue(spec.clusterSetup);
    execOrThrow(query);
    // Taken before the query is prepared again, since the next statement replaces the last insert
    // id.
    const int id = query.lastInsertId().toInt();
    // The row ids of the components keep their order, as reading sorts by id. A spec with three
    // components writes one row here and three component rows.
    for (const DeviceSpec::Component &component : spec.components) {
        query.prepare(QStringLiteral("INSERT INTO preset_device_spec_component(device_spec_id, component_type, "
                                     "mount_angle) VALUES(?, ?, ?);"));
        query.addBindValue(id);
        query.addBindValue(component.first);
        query.addBindValue(component.second);
        execOrThrow(query);
    }
    return id;
}

} // namespace Qel
