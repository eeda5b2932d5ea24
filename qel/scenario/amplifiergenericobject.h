#pragma once

#include "qel/scenario/deviceobject.h"
#include "zan/common/dspenums.h"
#include "zan/preset/tiaddr.h"

#include <QPair>
#include <QSet>
#include <QVector>

namespace Qel {

// An amplifier of either generation: tells which DSP inputs feed each of its output ports.
class AmplifierGenericObject : public DeviceObject
{
    Q_OBJECT

public:
    // An input item (/device/input[i]) of the routing preset and one single input type it carries.
    using Source = QPair<Zan::TIAddr, Zan::Inputtype>;

    using DeviceObject::DeviceObject;

    virtual QVector<Source> srcInputsForOutPort(const QString &outPortId) const = 0;
    // The preset whose inputs carry the input types; null when there is none.
    virtual const Zan::DPreset *itypePreset() const = 0;

    QSet<Zan::Inputtype> srcHwisForOutPort(const QString &outPortId) const;

    // The "inputtype" of an input item (/device/input[i]) of a preset; Off where the item has none.
    static Zan::Inputtype inputTypeAt(const Zan::DPreset &preset, const Zan::TIAddr &inputAddr);
};

} // namespace Qel
