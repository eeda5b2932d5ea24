#pragma once

#include "zan/common/point.h"

#include <QByteArray>
#include <QPair>
#include <QVector>

namespace Qel {

// The cabinet drawing of a box between the corners lowM and highM (metres, the component's own
// coordinates), in the geometry format GeomJsonRenderer reads: its twelve edges, then the extra edges.
QByteArray boxCabinetDrawing(const Zan::Point &lowM, const Zan::Point &highM,
                             const QVector<QPair<Zan::Point, Zan::Point>> &extraEdges = {});

} // namespace Qel
