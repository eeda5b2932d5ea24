#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace Zan {

class DPreset;

// Converts presets of one preset type into the binary image a device stores, and back.
// Mappers are handed out by the device configuration repository and owned by the caller.
class PresetBinaryFileMapperInterface
{
public:
    virtual std::unique_ptr<DPreset> binaryToPreset(const QByteArray &image) const = 0;
    virtual QByteArray presetToBinary(const DPreset *preset) const = 0;
    // A copy of the image with only the preset name replaced.
    virtual QByteArray patchPresetName(const QByteArray &image, const QString &name) const = 0;

    virtual ~PresetBinaryFileMapperInterface();
};

} // namespace Zan
