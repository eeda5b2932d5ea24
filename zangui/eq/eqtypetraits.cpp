#include "zangui/eq/eqtypetraits.h"

#include <array>

namespace ZanGui {

EqTypeTraits eqTypeTraits(int eqType)
{
    static const std::array<EqTypeTraits, 11> table{{
        {true, -3.0, -6.0, false},  // Low Pass 6
        {true, -3.0, -12.0, true},  // Low Pass 12
        {true, -3.0, -6.0, false},  // High Pass 6
        {true, -3.0, -12.0, true},  // High Pass 12
        {false, 0.0, 0.0, true},    // Bell
        {false, 0.0, 0.0, false},   // Low Shelf 6
        {false, 0.0, 0.0, true},    // Low Shelf 12
        {false, 0.0, 0.0, false},   // High Shelf 6
        {false, 0.0, 0.0, true},    // High Shelf 12
        {true, 0.0, 0.0, false},    // Allpass 6
        {true, 0.0, 0.0, true},     // Allpass 12
    }};
    if (eqType < 0 || eqType >= int(table.size()))
        return table[Zan::EqAllpass6];
    return table[eqType];
}

} // namespace ZanGui
