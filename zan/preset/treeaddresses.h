#pragma once

// The addresses that many places of the program name, one function each.

#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"

#include <initializer_list>

namespace Zan {

// /device/name
TIAddr deviceNameAddress();
// /device/output[i]
TIAddr outputItemAddress(int i);
// /device/input[i]
TIAddr inputItemAddress(int i);
// /device/output[i]/crossover-fir
TIAddr outputFirAddress(int i);
// /device/output[*] followed by the parts below it (tags, indices, wildcards).
TIBAddr everyOutput(std::initializer_list<TIBAddr::Part> below = {});

} // namespace Zan
