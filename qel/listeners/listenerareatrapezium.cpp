/*
 * Gives the shared trapezoid code the symmetric form and the matching icon painter.
 */
#include "qel/listeners/listenerareatrapezium.h"

namespace Qel {

ListenerAreaTrapezium::ListenerAreaTrapezium(ListenerObjectsModel *model, const QSqlRecord &record)
    : ListenerAreaTrapezoid(model, record, TrapeziumShape::Form::Symmetric, trapeziumPixmap)
{
}

} // namespace Qel
