#include "qel/scenario/amplifiergenericobject.h"

namespace Qel {

QSet<Zan::Inputtype> AmplifierGenericObject::srcHwisForOutPort(const QString &outPortId) const
{
    QSet<Zan::Inputtype> types;
    for (const Source &source : srcInputsForOutPort(outPortId))
        types.insert(source.second);
    return types;
}

} // namespace Qel
