/*
 * Forwards model name queries to the free function modelNameOrType, passing a guarded library
 * pointer that reads as null once the library is destroyed.
 */
#include "qel/speakers/devicetypeexpert.h"

#include "qel/speakers/devicetypeguessing.h"
#include "qel/speakers/speakerlibrary.h"

namespace Qel {
namespace Kep {

DeviceTypeExpert::DeviceTypeExpert(const SpeakerLibrary *library)
    : m_library(library)
{
}

DeviceTypeExpert::~DeviceTypeExpert() = default;

QString DeviceTypeExpert::modelNameOrType(const Zan::Device *device, bool fullIdIfUnknown) const
{
    // The Kep:: qualifier is needed: the bare name would find this method itself.
    return Kep::modelNameOrType(device, m_library.data(), fullIdIfUnknown);
}

} // namespace Kep
} // namespace Qel
