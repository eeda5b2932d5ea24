#pragma once

#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"

#include <variant>

namespace Qel {

// One rigged element of a loudspeaker system: a speaker component or a frame, with its mount angle,
// gain and filter setting (0 dB and -1 for frames).
class RiggingComponent
{
public:
    bool isSpeaker() const;
    SystemComponentGeometry geometry() const;
    DsdId::IdType<DsdId::ComponentPhantom> typeId() const;

    std::variant<SpeakerComponentDescription, FrameDescription> element;
    double mountAngle = 0.0; // degrees
    double gain = 0.0;       // dB
    int filterSetting = -1;
};

} // namespace Qel
