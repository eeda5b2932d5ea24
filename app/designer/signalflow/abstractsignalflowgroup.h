#pragma once

#include "app/designer/signalflow/signalflowtypes.h"

class SignalFlowElement;

// Elements activated as a whole under one component id.
class AbstractSignalFlowGroup
{
public:
    virtual ~AbstractSignalFlowGroup() = default;
    virtual void addMember(SignalFlowElement *element) = 0;
    virtual void setActive(bool active) = 0;
    virtual SignalFlow::ComponentId componentId() const = 0;
};
