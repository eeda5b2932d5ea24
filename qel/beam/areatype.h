#pragma once

#include <QObject>

namespace Qel {
namespace Mom {
Q_NAMESPACE

// The role of a listener area in a beam optimisation.
enum AreaType : int { Sound = 0, Silence = 1, Ignore = 2 };
Q_ENUM_NS(AreaType)

// The text the beam-steering dialog shows for a role; empty outside the enumeration.
QString areaTypeText(AreaType type);

} // namespace Mom
} // namespace Qel
