/*
 * Packs a source database and preset ids into a drag payload, with a readable text beside them,
 * and lets a drop target check its device type against the project's.
 */
#include "qel/project/xoverpresetmimedata.h"

#include "qel/project/abstractpresetdb.h"
#include "qel/project/projectsettings.h"
#include "zan/devices/device.h"

#include <QStringList>

namespace Qel {

namespace {

const ProjectSettings *settingsOf(const AbstractPresetDb *db)
{
    return db ? db->projectSettings() : nullptr;
}

} // namespace

XoverPresetMimeData::XoverPresetMimeData(std::shared_ptr<const AbstractPresetDb> db, QVector<int> presetIds)
    : m_db(std::move(db))
    , m_presetIds(std::move(presetIds))
{
    // The parameters have been moved from, so the text is built from the members.
    QStringList ids;
    for (int id : qAsConst(m_presetIds))
        ids << QString::number(id);
    const ProjectSettings *settings = settingsOf(m_db.get());
    // Without settings there is no model name to show; the ids still say what is carried.
    const QString modelName = settings ? settings->modelName() : QString();
    // Ids 3 and 7 are shown as "3, 7". Both arguments go in at once, so a "%2" inside the model
    // name stays as it is.
    setText(QStringLiteral("<Xover-Presets \"%1\": %2>").arg(modelName, ids.join(QLatin1String(", "))));
}

bool XoverPresetMimeData::supportsDevice(const Zan::Device *device) const
{
    if (!device)
        return false;
    const ProjectSettings *settings = settingsOf(m_db.get());
    const Zan::DeviceTypeId projectType = settings ? settings->deviceTypeId() : Zan::DeviceTypeId(0);
    return device->typeId() == projectType;
}

} // namespace Qel
