/*
 * Reduces the sources that a subclass finds for an output port to their input types, and reads the
 * type of one input item from a preset.
 */
#include "qel/scenario/amplifiergenericobject.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

namespace Qel {

QSet<Zan::Inputtype> AmplifierGenericObject::srcHwisForOutPort(const QString &outPortId) const
{
    QSet<Zan::Inputtype> types;
    // The set drops the addresses, so a type that arrives through two inputs is reported once.
    for (const Source &source : srcInputsForOutPort(outPortId))
        types.insert(source.second);
    return types;
}

Zan::Inputtype AmplifierGenericObject::inputTypeAt(const Zan::DPreset &preset, const Zan::TIAddr &inputAddr)
{
    const Zan::TIAddr typeAddr = inputAddr.child(Zan::InputTypeTag);
    return preset.hasAddress(typeAddr) ? static_cast<Zan::Inputtype>(preset.readValue(typeAddr).toInt())
                                       : Zan::InputOff;
}

} // namespace Qel
