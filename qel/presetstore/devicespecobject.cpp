#include "qel/presetstore/devicespecobject.h"

#include "qel/logging.h"
#include "qel/presetstore/devicespecmodel.h"
#include "qel/preset/userpresetcontext.h"
#include "qel/project/dbmanager.h"
#include "qel/project/dsplibrary.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/presetstore/devicespecrows_p.h"
#include "qel/presetstore/devicespecsource.h"
#include "qel/presetstore/todevicespecmini.h"
#include "qel/store/sqlfunctions.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"

#include <QSqlQuery>

#include <algorithm>

namespace Qel {

DeviceSpecObject::DeviceSpecObject(DeviceSpecModel *model, const QSqlRecord &record)
    : AbstractPersistentObject(model, record), m_model(model), m_spec(readSpec())
{
}

DeviceSpec DeviceSpecObject::readSpec()
{
    DeviceSpec spec = DeviceSpecRows::fromRecord(recordForTable(QString()));
    spec.components = DeviceSpecRows::components(db(), myId());
    return spec;
}

Zan::DeviceSpecMini DeviceSpecObject::deviceSpecMini() const
{
    return toDeviceSpecMini(m_spec);
}

DbManager *DeviceSpecObject::dspDefinition() const
{
    const DspLibrary *library = m_model->dspLibrary();
    if (!library)
        return nullptr;
    const int row = library->rowForModelId(m_spec.fullModelId());
    return row < 0 ? nullptr : library->dbManager(row);
}

std::unique_ptr<UserPresetContext> DeviceSpecObject::buildAmpCtx(Zan::PresetInfoList::Index baseIndex) const
{
    auto context = std::make_unique<UserPresetContext>();
    context->setDeviceSpecMini(deviceSpecMini());
    const DbManager *definition = dspDefinition();
    if (!definition)
        return context;
    const PresetListSqlModel *list = definition->presetListModel();
    const int row = baseIndex.position;
    if (list->presetRef(row))
        context->setBasePreset(list->preset(row, true));
    else
        qCWarning(lcPresetStore) << "No base preset at position" << row << "of" << m_spec.fullModelId();
    return context;
}

bool DeviceSpecObject::hasCorrespondingDevice() const
{
    if (m_spec.deviceTypeId == 0 && m_spec.systemType.isEmpty())
        return false;
    const DeviceSpecSource *source = m_model->deviceSpecSource();
    if (!source)
        return false;
    const QVector<DeviceSpec> specs = source->dspDeviceSpecs();
    return std::find(specs.cbegin(), specs.cend(), m_spec) != specs.cend();
}

QStringList DeviceSpecObject::columns()
{
    static const QStringList list{QStringLiteral("id"),        QStringLiteral("category"),
                                  QStringLiteral("vendor_id"), QStringLiteral("device_type_id"),
                                  QStringLiteral("model_id"),  QStringLiteral("system_type"),
                                  QStringLiteral("cluster_setup")};
    return list;
}

void DeviceSpecObject::removeFromDb()
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("DELETE FROM preset_device_spec_component WHERE device_spec_id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE id=?;").arg(m_model->tableName()));
    query.addBindValue(myId());
    execOrThrow(query);
}

void DeviceSpecObject::save()
{
    // Nothing sets values on a device spec, so reaching this is a fault of our own code; writing
    // would change the device spec of every preset that shares the row.
    qCCritical(lcPresetStore) << "save() on immutable DeviceSpecObject";
    Q_ASSERT_X(false, "DeviceSpecObject::save", "save() on immutable DeviceSpecObject");
}

QSqlRecord DeviceSpecObject::selectRecord(const QString &table) const
{
    if (!table.isEmpty())
        return {};
    return sqlSelectRecord(db(), m_model->tableName(), columns(), myId());
}

QStringList DeviceSpecObject::fieldsAffectedBy(const QString &) const
{
    return {};
}

} // namespace Qel
