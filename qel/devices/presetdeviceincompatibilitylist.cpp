#include "qel/devices/presetdeviceincompatibilitylist.h"

#include "qel/devices/correctedhardwarefeatures.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/presetlistsqlmodel.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"

namespace Qel {

PresetDeviceIncompatibilityList::PresetDeviceIncompatibilityList(const PresetListSqlModel *presets,
                                                                 const Zan::Device *device,
                                                                 quint32 requiredHwFeatures)
{
    const Zan::PresetTypeId expected = DCRUniversal::developerPresetIdByDeviceId(device->typeId());
    const quint32 missing = requiredHwFeatures & ~correctedHardwareFeatures(device);
    for (int row = 0; row < presets->rowCount(); ++row) {
        Entry entry;
        entry.row = row;
        entry.presetName = presets->presetName(row);
        if (const Zan::DPreset *preset = presets->presetRef(row)) {
            if (preset->presetTypeId() != expected)
                entry.reasons << QStringLiteral("preset type %1, the device takes %2")
                                     .arg(preset->presetTypeId())
                                     .arg(expected);
        } else {
            entry.reasons << QStringLiteral("the preset does not load");
        }
        if (missing != 0)
            entry.reasons << QStringLiteral("needs hardware features the device lacks (%1)")
                                 .arg(missing, 32, 2, QLatin1Char('0'));
        if (!entry.reasons.isEmpty())
            m_entries.append(entry);
    }
}

QString PresetDeviceIncompatibilityList::toHtml() const
{
    if (m_entries.isEmpty())
        return QString();
    QString html = QStringLiteral("<ul>");
    for (const Entry &entry : m_entries)
        html += QStringLiteral("<li><b>%1</b>: %2</li>")
                    .arg(entry.presetName.toHtmlEscaped(), entry.reasons.join(QStringLiteral("; ")).toHtmlEscaped());
    return html + QStringLiteral("</ul>");
}

} // namespace Qel
