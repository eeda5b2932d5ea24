#include "zan/preset/trivialpresetpreprocessor.h"

#include "zan/common/exception.h"

namespace Zan {

QList<DPreset *> TrivialPresetPreprocessor::process(const DPreset *, const DeviceData &) const
{
    return {};
}

DPreset *TrivialPresetPreprocessor::unprocess(const QList<DPreset *> &presets, const DeviceData &) const
{
    if (presets.size() != 1)
        throw PresetUnprocessingError(QString::number(presets.size()), QStringLiteral("Not Implemented"));
    return presets.first();
}

} // namespace Zan
