/*
 * Answers from whichever alternative the element variant holds: index 0 is a speaker component,
 * and geometry and type id come through std::visit.
 */
#include "qel/speakers/riggingcomponent.h"

namespace Qel {

bool RiggingComponent::isSpeaker() const
{
    return element.index() == 0;
}

SystemComponentGeometry RiggingComponent::geometry() const
{
    return std::visit([](const auto &e) { return e.geometry; }, element);
}

DsdId::IdType<DsdId::ComponentPhantom> RiggingComponent::typeId() const
{
    return std::visit([](const auto &e) { return e.geometry.id; }, element);
}

} // namespace Qel
