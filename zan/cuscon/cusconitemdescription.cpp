#include "zan/cuscon/cusconitemdescription.h"

#include "zan/common/exception.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/presetdescription.h"

namespace Zan {

const TreeItemDescription &cusConItemDescription(const DeviceConfigRepo *repository, PresetTypeId presetTypeId,
                                                 const QString &tag)
{
    const QString location = QStringLiteral("preset type %1").arg(presetTypeId);
    const PresetDescription *preset = repository ? repository->configByPresetTypeId(presetTypeId) : nullptr;
    if (!preset)
        throw ConfigurationError(location, QStringLiteral("no preset description"));
    const TreeItemDescription *item = preset->itemDescriptionByXmlTag(tag);
    if (!item)
        throw ConfigurationError(location, QStringLiteral("no item description \"%1\"").arg(tag));
    return *item;
}

} // namespace Zan
