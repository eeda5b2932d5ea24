#pragma once

#include <QMetaType>

namespace Qel {

class AbstractPersistentObject;

// What an audio-relevant change of the scenario touched.
struct AudioChangeInfo
{
    // Only the input signal changed (excitation spectrum or system input voltage).
    bool inputSignalOnly = false;
    // The air changed (temperature, humidity or air absorption).
    bool airConditions = false;
    // The loudspeaker system whose fields changed; null when the change is not tied to one.
    const AbstractPersistentObject *speaker = nullptr;
};

} // namespace Qel

Q_DECLARE_METATYPE(Qel::AudioChangeInfo)
