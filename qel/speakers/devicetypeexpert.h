#pragma once

#include "qel/preset/devicetypeexpert.h"

#include <QPointer>

namespace Qel {

class SpeakerLibrary;

namespace Kep {

// Model names from the speaker library for as long as it lives; afterwards as without a library.
class DeviceTypeExpert : public Qel::DeviceTypeExpert
{
public:
    explicit DeviceTypeExpert(const SpeakerLibrary *library);
    ~DeviceTypeExpert() override;

    QString modelNameOrType(const Zan::Device *device, bool fullIdIfUnknown) const override;

private:
    QPointer<const SpeakerLibrary> m_library;
};

} // namespace Kep
} // namespace Qel
