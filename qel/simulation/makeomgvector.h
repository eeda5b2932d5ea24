#pragma once

#include <QVector>

#include <vector>

namespace Qel {

// The angular frequencies 2 pi f (rad/s) of frequencies in Hz, same order and length.
std::vector<double> makeOmgVector(const QVector<double> &frequencies);

} // namespace Qel
