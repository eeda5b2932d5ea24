#pragma once

#include "zan/common/exception.h"

namespace Qel {

// An upload was asked for a definition whose preset library is not loaded.
class PresetLibMissingError : public Zan::Exception
{
public:
    PresetLibMissingError();
};

} // namespace Qel
