/*
 * Looks controls up by position in the definition a subclass supplies.
 */
#include "qel/cuscon/abstractcuscon.h"

#include "zan/cuscondef/cuscondefinition.h"

namespace Qel::Cus {

Zan::CusConCtlType AbstractCusCon::controlType(int pos) const
{
    return definition().controls.at(std::size_t(pos)).type;
}

QString AbstractCusCon::controlName(int pos) const
{
    // Tested before the lookup, since -1 cast to std::size_t would fail the range check in at().
    if (pos == SpecialPosBypass)
        return tr("Bypass");
    return definition().controls.at(std::size_t(pos)).qtName();
}

int AbstractCusCon::nCtls() const
{
    return int(definition().controls.size());
}

} // namespace Qel::Cus
