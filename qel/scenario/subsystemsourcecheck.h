#pragma once

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/portids.h"

#include <QVector>

#include <functional>

namespace Qel {

// One loudspeaker system as the virtual matrix sees it: the output (subsystem) that feeds it and the
// class of the inputs its signal comes from.
struct SubsystemSource
{
    int vmOutput = 0;
    Kep::InputClass inputClass = Kep::InputClass::Other;
};

// The outputs fed to systems of another input class than the first system of that output, once per
// such system, in the order of the systems.
QVector<int> mixedSourceSubsystems(const QVector<SubsystemSource> &systems);

// Empty, or one warning naming the subsystems that mix analog and digital sources.
DeviceObject::Warnings subsystemSourceWarnings(const QVector<SubsystemSource> &systems,
                                               const std::function<QString(int)> &nameForOutput);

} // namespace Qel
