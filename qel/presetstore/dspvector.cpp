/*
 * Collects the DSPs of a speaker system's components in routing order, which buildSpeakerCtx
 * relies on for its output division and input level.
 */
#include "qel/presetstore/dspvector.h"

#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/devicespec.h"

#include <algorithm>

namespace Qel {

QVector<SpeakerComponentDescription::Dsp> getDspVector(const DeviceSpec &spec, const SpeakerLibrary *library)
{
    QVector<SpeakerComponentDescription::Dsp> dsps;
    if (spec.components.isEmpty() || !library)
        return dsps;
    // A copy, since the order may be reversed below while the caller's spec has to stay as stored.
    QVector<DeviceSpec::Component> components = spec.components;
    const SpeakerSystemDescription system = library->systemForId(SpeakerLibrary::SystemId(spec.systemType));
    if (system.isFlyingRoutedFromBottom && system.hasRigging()) {
        const FrameDescription frame =
            library->frameDescriptionByKey(SpeakerLibrary::ComponentId(components.first().first));
        // Components A, B, C are then walked as C, B, A. Only the components are turned round; the
        // DSPs within each keep their library order.
        if (frame.frameCategory == 0)
            std::reverse(components.begin(), components.end());
    }
    for (const DeviceSpec::Component &component : components)
        dsps += library->componentForId(SpeakerLibrary::ComponentId(component.first)).dsps;
    return dsps;
}

} // namespace Qel
