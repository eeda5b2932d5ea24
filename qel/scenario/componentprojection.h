#pragma once

#include "qel/speakers/projection.h"

#include <QTransform>

namespace Zan {
class AffineTransformation;
}

namespace Qel::Kep {

// Drawing a component's own line geometry where it lies in the system: project with
// rotateProjection, then shift by translationPart.
QTransform translationPart(const Projection &projection, const Zan::AffineTransformation &trafo);
Projection rotateProjection(const Projection &projection, const Zan::AffineTransformation &trafo);

} // namespace Qel::Kep
