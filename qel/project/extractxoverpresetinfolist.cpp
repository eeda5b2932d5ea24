#include "qel/project/extractxoverpresetinfolist.h"

#include "qel/logging.h"
#include "qel/preset/presettypeids.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/presetlistsqlmodel.h"
#include "zan/preset/dpreset.h"

#include <QDebug>

namespace Qel {

Zan::XoverPresetInfoList extractXoverPresetInfoList(const PresetListSqlModel *presets)
{
    Zan::XoverPresetInfoList catalogue;
    if (!presets)
        return catalogue;
    for (int row = 0; row < presets->rowCount(); ++row) {
        const Zan::DPreset *preset = presets->presetRef(row);
        if (!preset) {
            qCWarning(lcProject) << "In DDD: Ignoring preset that does not load in row" << row;
            continue;
        }
        if (preset->presetTypeId() != Pti::CrossoverPreset) {
            qCWarning(lcProject) << "In DDD: Ignoring preset of type" << preset->presetTypeId() << "in row" << row;
            continue;
        }
        catalogue.addInfo(Amp2::buildPresetInfo(preset, Amp2::Location(row)));
    }
    return catalogue;
}

} // namespace Qel
