/*
 * Makes separate blocks behave as one: each member's state change is passed to all members, and
 * its click is sent on under the group's id.
 */
#include "app/designer/signalflow/invisiblesignalflowgroup.h"

#include "app/designer/signalflow/signalflowelement.h"

InvisibleSignalFlowGroup::InvisibleSignalFlowGroup(const SignalFlow::ComponentId &id, QObject *parent)
    : QObject(parent)
    , m_id(id)
{
}

void InvisibleSignalFlowGroup::addMember(SignalFlowElement *element)
{
    m_members.append(element);
    element->startReceivingMouseEvents();
    // The list is read when the signal arrives, so members added later are included, as is the
    // sender itself.
    connect(element, &SignalFlowElement::internalStateChanged, this, [this](SignalFlow::ElementState state) {
        for (SignalFlowElement *member : qAsConst(m_members))
            member->setExternalState(state);
    });
    connect(element, &SignalFlowElement::clicked, this, [this] { emit clicked(m_id); });
}

void InvisibleSignalFlowGroup::setActive(bool active)
{
    for (SignalFlowElement *member : qAsConst(m_members))
        member->setActive(active);
}
