
#include "qel/scenario/fieldkeys.h"
#pragma once

class QPointF;

// The plan angle from `from` towards `to` in degrees, in [0, 360), growing clockwise (the plan's y axis
// points up), as Qel::ListenerField::DirPhi and Qel::LsField::DirPhi store it.
double aimingAngleDeg(const QPointF &from, const QPointF &to);
