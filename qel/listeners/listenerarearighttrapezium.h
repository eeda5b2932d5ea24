#pragma once

#include "qel/listeners/listenerareatrapezoid.h"

namespace Qel {

// A trapezium of audience whose right side is perpendicular to its front and back edges.
class ListenerAreaRightTrapezium : public ListenerAreaTrapezoid
{
    Q_OBJECT

public:
    ListenerAreaRightTrapezium(ListenerObjectsModel *model, const QSqlRecord &record);
};

} // namespace Qel
