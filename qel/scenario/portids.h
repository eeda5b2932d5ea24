#pragma once

#include "zan/common/dspenums.h"

#include <QString>
#include <QStringList>

namespace Qel {

class DeviceObject;

// Port ids name the inputs and outputs of scenario devices in the routing table ("hwi.3", "amp.0",
// "vm.direct", "component.2.1", ...); their grammar is part of the file format.
namespace Kep {

enum class OutputClass : int {
    Amplifier = 0, // "amp" and "hwo" outputs
    VmDirect = 1,  // exactly "vm.direct"
    Other = 2,
};

enum class InputClass : int {
    Analog = 0,
    Component = 1, // loudspeaker component inputs
    Digital = 2,
    Other = 3,
};

OutputClass outputClass(const QString &portId);
InputClass inputClass(const QString &portId);
// Analog or Digital for the hardware input types 3 to 25, Other for the "User" types, Off and the rest.
InputClass inputClassForHwi(Zan::Inputtype type);
// The one rule of which output may feed which input: amplifier outputs only loudspeaker components,
// the virtual matrix's direct output everything, other outputs nothing.
bool isConnectionPossible(InputClass input, OutputClass output);

QString defaultHardwareInputId(Zan::Inputtype type);
QString defaultLogicalOutputId(int n);
QString defaultHardwareOutputId(int n);
QString defaultSystemInputId();
// "component.<c>" without ways, else one "component.<c>.<way>" per way.
QStringList defaultCompMultiInputIds(int component, int nWays);

// The text users see for the port of device; the id itself where no rule names it. Component inputs
// are named by the loudspeaker system that offers them.
QString portNameById(const QString &portId, const DeviceObject *device);

} // namespace Kep
} // namespace Qel
