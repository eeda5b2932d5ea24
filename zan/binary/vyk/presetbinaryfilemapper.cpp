/*
 * Converts one preset between its item tree and a Vyk image, in both directions. The functions of
 * vykmappingutils do the shared work; added here are the device fields read from the record, the
 * tag for the input type and the beam blob. Reading builds a whole new device item and swaps it
 * into the preset, while writing fills the records of an image the caller supplies.
 */
#include "zan/binary/vyk/presetbinaryfilemapper.h"

#include "zan/binary/vyk/vykmappingutils.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QDebug>

#include <memory>

namespace VykBin {

using namespace Zan::Tags;
using Zan::TreeItem;

PresetBinaryFileMapper::PresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

AddressSchemer PresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    const int nOutputs = preset->deviceItem()->childCountByXmlTag(OutputTag);
    // The header counts outputs in one byte; a larger count would wrap and drop outputs silently.
    if (nOutputs > 255)
        throw Zan::TreeExportFailure(
            QStringLiteral("%1 outputs exceed the 255 an image can describe").arg(nOutputs));
    // The cast is exact at this point: 255 still fits, whereas 256 would have become 0.
    return AddressSchemer(description(), quint8(nOutputs));
}

Zan::DPreset *PresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

void PresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const VykFile &file) const
{
    // The header flags are checked before this builder runs, so a refused image never reaches the
    // tree code.
    readImageIntoPreset(preset, file, [this](const Zan::FileBlock &header, const DeviceBlock &record) {
        return buildTreeFromFile(header, record);
    });
}

TreeItem *PresetBinaryFileMapper::buildTreeFromFile(const Zan::FileBlock &header, const DeviceBlock &record) const
{
    qCDebug(Zan::lcBinary) << "Reading binary file version" << header.fileVersion() << "...";
    // The smart pointer frees the half-built tree if a later read throws, as record lookups can. A
    // null item is passed on, and readImageIntoPreset turns it into a TreeImportFailure.
    std::unique_ptr<TreeItem> device(newDeviceItem(description()));
    if (!device)
        return nullptr;
    device->setChildDataFromBinaryImported(SampleRateTag, record.sampleRate());
    device->setChildDataFromBinaryImported(AlgorithmIdTag, record.algorithmId());
    device->setChildDataFromBinaryImported(AlgorithmVersionTag, record.algorithmVersion());
    device->setChildData(NameTag, record.name());
    device->setChildData(BeamBlobTag, record.beamBlob());
    readLimiter(device->child(PowerLimiterTag, 0), record.rawLimiter());
    readChannels(device.get(), header, record, VykInputTypeTag);
    return device.release();
}

void PresetBinaryFileMapper::mapPresetToFile(const Zan::DPreset *preset, VykFile &file) const
{
    DeviceBlock record = file.deviceBlock();
    // Called only for tags that writeDeviceItem does not handle itself; returning false gets the
    // tag logged as ignored.
    writeDeviceItem(preset, file, VykInputTypeTag, [&record](const QString &tag, const TreeItem *child) {
        if (tag != BeamBlobTag)
            return false;
        record.setBeamBlob(child->data().toString());
        return true;
    });
}

void PresetBinaryFileMapper::writeHardwareInput(const TreeItem *item, Zan::tHardwareInput *record)
{
    writeHardwareInputRecord(item, record, VykInputTypeTag);
}

} // namespace VykBin
