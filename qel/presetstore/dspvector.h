#pragma once

#include "qel/speakers/speakercomponentdescription.h"

#include <QVector>

namespace Qel {

struct DeviceSpec;
class SpeakerLibrary;

// The DSPs of a speaker-system device spec, component by component. A system flown and routed from
// the bottom lists them from its lowest component up: the stored order is reversed when its first
// component is not a frame of a category other than 0. Unknown systems and components contribute
// nothing; so does a null library.
QVector<SpeakerComponentDescription::Dsp> getDspVector(const DeviceSpec &spec, const SpeakerLibrary *library);

} // namespace Qel
