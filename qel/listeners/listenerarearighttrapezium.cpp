/*
 * Hands the shared trapezoid code the right-angled form and its icon painter, nothing more.
 */
#include "qel/listeners/listenerarearighttrapezium.h"

namespace Qel {

ListenerAreaRightTrapezium::ListenerAreaRightTrapezium(ListenerObjectsModel *model, const QSqlRecord &record)
    : ListenerAreaTrapezoid(model, record, TrapeziumShape::Form::RightAngled, rightTrapeziumPixmap)
{
}

} // namespace Qel
