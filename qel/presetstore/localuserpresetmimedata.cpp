/*
 * Carries a selection of scenario presets as mime data within the program, by pointer, so the
 * presets have to outlive it.
 */
#include "qel/presetstore/localuserpresetmimedata.h"

#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "zan/preset/devicespecmini.h"

#include <QStringList>

namespace Qel {

LocalUserPresetMimeData::LocalUserPresetMimeData(const QVector<PresetObject *> &presets) : m_presets(presets) {}

LocalUserPresetMimeData::~LocalUserPresetMimeData() = default;

// Holds for an empty selection too, so a receiver still has to check the list.
bool LocalUserPresetMimeData::hasLocalPresets() const
{
    return true;
}

// The first preset speaks for the whole selection; the specs of the others are not compared with
// it.
Zan::DeviceSpecMini LocalUserPresetMimeData::deviceSpecMini() const
{
    if (m_presets.isEmpty())
        return {};
    const DeviceSpecObject *spec = m_presets.first()->deviceSpecObj();
    return spec ? spec->deviceSpecMini() : Zan::DeviceSpecMini();
}

// Presets "A" and "B" give "Local(A,B)", an empty selection "Local()".
QString LocalUserPresetMimeData::technicalNameSrc() const
{
    QStringList names;
    for (const PresetObject *preset : m_presets)
        names << preset->name();
    return QStringLiteral("Local(%1)").arg(names.join(QLatin1Char(',')));
}

QList<Zan::DPreset *> LocalUserPresetMimeData::localPresets() const
{
    QList<Zan::DPreset *> trees;
    for (const PresetObject *preset : m_presets)
        trees << preset->preset();
    return trees;
}

} // namespace Qel
