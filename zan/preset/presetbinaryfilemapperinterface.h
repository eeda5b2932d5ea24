#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace Zan {

class DPreset;

// How an image's stored partial CRC is treated on reading: devices and old files may carry stale
// ones, so by default a mismatch is only logged; Strict refuses such an image, and also one shorter than
// its layout or, without a CRC to check, one that does not write back as it was read. File imports are
// strict.
enum class ImageCheck {
    Lenient,
    Strict,
};

// Converts presets of one preset type into the binary image a device stores, and back.
// Mappers are handed out by the device configuration repository and owned by the caller.
class PresetBinaryFileMapperInterface
{
public:
    virtual std::unique_ptr<DPreset> binaryToPreset(const QByteArray &image, ImageCheck check) const = 0;
    // Lenient.
    std::unique_ptr<DPreset> binaryToPreset(const QByteArray &image) const;
    virtual QByteArray presetToBinary(const DPreset *preset) const = 0;
    // A copy of the image with only the preset name replaced.
    virtual QByteArray patchPresetName(const QByteArray &image, const QString &name) const = 0;

    virtual ~PresetBinaryFileMapperInterface();
};

} // namespace Zan
