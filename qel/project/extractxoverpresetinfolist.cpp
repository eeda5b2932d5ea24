#include "qel/project/extractxoverpresetinfolist.h"

#include "qel/logging.h"
#include "qel/preset/presettypeids.h"
#include "qel/project/presetlistsqlmodel.h"

#include <QDebug>

namespace Qel {

Zan::XoverPresetInfoList extractXoverPresetInfoList(const PresetListSqlModel *presets)
{
    Zan::XoverPresetInfoList catalogue;
    if (!presets)
        return catalogue;
    // From what the list read of each row: a list read for its catalogue holds no trees.
    for (int row = 0; row < presets->rowCount(); ++row) {
        if (!presets->presetLoads(row)) {
            qCWarning(lcProject) << "In DDD: Ignoring preset that does not load in row" << row;
            continue;
        }
        const Zan::PresetTypeId type = presets->loadedPresetTypeId(row);
        if (type != Pti::CrossoverPreset) {
            qCWarning(lcProject) << "In DDD: Ignoring preset of type" << type << "in row" << row;
            continue;
        }
        catalogue.addInfo(presets->crossoverInfo(row));
    }
    return catalogue;
}

} // namespace Qel
