// The document's exports.

#include "app/designer/document/presetmanager.h"

#include "app/logging.h"

#include "qel/devicetypeids.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"

namespace {

// Projects of this amplifier type carry preset XML rows instead of binary presets.
constexpr Zan::DeviceTypeId DemoDeviceType = Qel::Dti::KrelAmp;

} // namespace

void PresetManager::exportDdd(const QString &path, std::function<void(Qel::ExportErrorCode)> onResult)
{
    qCDebug(lcApp) << "Exporting project to" << path << "...";
    writeWorkingPresetChangesToDbIfNeeded([this, path, onResult] {
        const bool demo = currentDeviceTypeId() == DemoDeviceType;
        const Qel::ProjectSettings *settings = m_dbManager->projectSettings();
        const bool standalone = settings && settings->isStandalone();
        onResult(m_dbManager->exportProject(path, !demo, demo || standalone));
    });
}
