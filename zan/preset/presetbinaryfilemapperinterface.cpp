/*
 * Gives the mapper interface its destructor and a one-argument read that forwards to the virtual
 * one with ImageCheck::Lenient.
 */
#include "zan/preset/presetbinaryfilemapperinterface.h"

#include "zan/preset/dpreset.h"

namespace Zan {

PresetBinaryFileMapperInterface::~PresetBinaryFileMapperInterface() = default;

std::unique_ptr<DPreset> PresetBinaryFileMapperInterface::binaryToPreset(const QByteArray &image) const
{
    return binaryToPreset(image, ImageCheck::Lenient);
}

} // namespace Zan
