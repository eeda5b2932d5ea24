#pragma once

#include "zan/common/exception.h"

namespace Qel {

// A component index outside the components of a loudspeaker system.
class ComponentIndexError : public Zan::Exception
{
public:
    ComponentIndexError(int index, int nComponents);
};

} // namespace Qel
