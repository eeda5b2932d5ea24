#include "zan/binary/vyk/presetbinaryfilemapper.h"

#include "zan/binary/vyk/vykmappingutils.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"

#include <QDebug>

#include <memory>

namespace VykBin {

using Zan::TreeItem;

namespace {

const QString InputTypeTag = QStringLiteral("vyk-inputtype");

} // namespace

PresetBinaryFileMapper::PresetBinaryFileMapper(const Zan::PresetDescription *description)
    : Zan::BinaryMapperBase(description)
{
}

AddressSchemer PresetBinaryFileMapper::schemerForPreset(const Zan::DPreset *preset) const
{
    const int nOutputs = preset->deviceItem()->childCountByXmlTag(QStringLiteral("output"));
    // The header counts outputs in one byte; a larger count would wrap and drop outputs silently.
    if (nOutputs > 255)
        throw Zan::TreeExportFailure(
            QStringLiteral("%1 outputs exceed the 255 an image can describe").arg(nOutputs));
    return AddressSchemer(description(), quint8(nOutputs));
}

Zan::DPreset *PresetBinaryFileMapper::createDevicePreset() const
{
    return new Zan::DPreset(description());
}

void PresetBinaryFileMapper::mapFileToPreset(Zan::DPreset *preset, const VykFile &file) const
{
    readImageIntoPreset(preset, file, [this](const Zan::FileBlock &header, const DeviceBlock &record) {
        return buildTreeFromFile(header, record);
    });
}

TreeItem *PresetBinaryFileMapper::buildTreeFromFile(const Zan::FileBlock &header, const DeviceBlock &record) const
{
    qCDebug(Zan::lcBinary) << "Reading binary file version" << header.fileVersion() << "...";
    std::unique_ptr<TreeItem> device(newDeviceItem(description()));
    if (!device)
        return nullptr;
    device->setChildDataFromBinaryImported(QStringLiteral("samplerate"), record.sampleRate());
    device->setChildDataFromBinaryImported(QStringLiteral("algorithm-id"), record.algorithmId());
    device->setChildDataFromBinaryImported(QStringLiteral("algorithm-version"), record.algorithmVersion());
    device->setChildData(QStringLiteral("name"), record.name());
    device->setChildData(QStringLiteral("beam-blob"), record.beamBlob());
    readLimiter(device->child(QStringLiteral("powerlimiter"), 0), record.rawLimiter());
    readChannels(device.get(), header, record, InputTypeTag);
    return device.release();
}

void PresetBinaryFileMapper::mapPresetToFile(const Zan::DPreset *preset, VykFile &file) const
{
    DeviceBlock record = file.deviceBlock();
    writeDeviceItem(preset, file, InputTypeTag, [&record](const QString &tag, const TreeItem *child) {
        if (tag != QLatin1String("beam-blob"))
            return false;
        record.setBeamBlob(child->data().toString());
        return true;
    });
}

void PresetBinaryFileMapper::writeHardwareInput(const TreeItem *item, Zan::tHardwareInput *record)
{
    writeHardwareInputRecord(item, record, InputTypeTag);
}

} // namespace VykBin
