#pragma once

#include "qel/listeners/listenerareatrapezoid.h"

namespace Qel {

// A symmetric trapezium of audience.
class ListenerAreaTrapezium : public ListenerAreaTrapezoid
{
    Q_OBJECT

public:
    ListenerAreaTrapezium(ListenerObjectsModel *model, const QSqlRecord &record);
};

} // namespace Qel
