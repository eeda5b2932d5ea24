/*
 * Reads, checks and writes the preset a device keeps in its DspField::UserPreset field, and takes
 * output port ids apart. Loading leads from the stored bytes through decryption and the XML reader
 * to a preset whose type must match the device type; writing goes back through
 * PresetsSystemModel::storedXml.
 */
#include "qel/scenario/amplifierpreset_p.h"

#include "qel/errors.h"
#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/decryptxmlifneeded.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/fieldkeys.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"

#include <QBuffer>
#include <QStringList>

namespace Qel {

Zan::DPreset *loadStoredDevicePreset(DeviceObject *device, const DCRUniversal *repository, const QString &kind)
{
    const Zan::PresetTypeId expected = DCRUniversal::kepPresetIdByDeviceId(device->deviceTypeId());
    const QByteArray stored = device->variant(DspField::UserPreset).toByteArray();
    // Without a repository an empty field gets no replacement: it runs on to the null preset below
    // and ends in the exception.
    if (stored.isEmpty() && repository) {
        // Files older than the stored preset hold none: the device starts from its type's empty one,
        // which its first edit writes back.
        qCWarning(lcScenario) << device->name() << "has no stored preset: it gets the empty preset of its device type";
        return repository->createEmptyPreset(expected, device);
    }
    // The buffer reads from this array without copying it, so the array must outlive the buffer.
    QByteArray xml = decryptXmlIfNeeded(stored);
    QBuffer buffer(&xml);
    Zan::DPreset *preset = repository ? Zan::PresetXmlReader::buildPreset(&buffer, repository, device) : nullptr;
    if (!preset)
        throw ScenarioDataInconsistency(QStringLiteral("%1 Preset %2 invalid").arg(kind, device->name()));
    if (preset->presetTypeId() != expected) {
        // The type is read before the delete; without the delete the rejected preset would stay
        // behind as a child of the device.
        const Zan::PresetTypeId found = preset->presetTypeId();
        delete preset;
        throw ScenarioDataInconsistency(
            QStringLiteral("Unexpected Preset Type %1 in %2").arg(found).arg(device->name()));
    }
    return preset;
}

void writeDevicePreset(DeviceObject *device, const Zan::DPreset *preset)
{
    device->set(DspField::UserPreset, PresetsSystemModel::storedXml(preset));
}

// "amp.3" gives "amp" and 3. "amp" alone fails with kind set and number untouched; "amp.x" fails
// with number 0.
bool splitOutPortId(const QString &portId, QString *kind, int *number)
{
    const QStringList parts = portId.split(QLatin1Char('.'));
    *kind = parts.first();
    if (parts.size() < 2)
        return false;
    bool ok = false;
    *number = parts.at(1).toInt(&ok, 10);
    return ok;
}

} // namespace Qel
