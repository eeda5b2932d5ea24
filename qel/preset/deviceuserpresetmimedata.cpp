/*
 * Builds a drag payload that points at preset slots on a connected device instead of carrying the
 * presets themselves. The constructor takes the device's identity and a readable text at once, so
 * both stay usable after the syncer is gone, while the technical name is asked of the syncer at
 * each call.
 */
#include "qel/preset/deviceuserpresetmimedata.h"

#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsyncer.h"

#include <QStringList>

namespace Qel {

namespace {

// "U1.3" for user slot 3 of bank 1, "F0.2" for a factory slot.
QString slotText(const Zan::PresetInfoList::Index &index)
{
    return QStringLiteral("%1%2.%3").arg(index.up ? QLatin1Char('U') : QLatin1Char('F')).arg(index.bank).arg(index.position);
}

} // namespace

DeviceUserPresetMimeData::DeviceUserPresetMimeData(Zan::PresetListSyncer *source,
                                                   QVector<Zan::PresetInfoList::Index> indices)
    : m_syncer(source), m_indices(std::move(indices))
{
    // The source must not be null here, since its device and name are read below.
    Q_ASSERT(source);
    m_spec = Zan::deviceSpecMini(source->device());
    QStringList slotTexts;
    for (const Zan::PresetInfoList::Index &index : qAsConst(m_indices))
        slotTexts << slotText(index);
    // The two-argument arg fills both places in one pass, so a "%2" inside a device name stays as
    // it is.
    setText(QStringLiteral("Presets on \"%1\": %2").arg(source->deviceName(), slotTexts.join(QStringLiteral(", "))));
}

DeviceUserPresetMimeData::~DeviceUserPresetMimeData() = default;

bool DeviceUserPresetMimeData::hasLocalPresets() const
{
    return false;
}

Zan::DeviceSpecMini DeviceUserPresetMimeData::deviceSpecMini() const
{
    return m_spec;
}

QString DeviceUserPresetMimeData::technicalNameSrc() const
{
    return m_syncer ? m_syncer->technicalName() : QString();
}

Zan::PresetListSyncer *DeviceUserPresetMimeData::sourceSyncer() const
{
    return m_syncer;
}

QVector<Zan::PresetInfoList::Index> DeviceUserPresetMimeData::presetIdxs() const
{
    return m_indices;
}

} // namespace Qel
