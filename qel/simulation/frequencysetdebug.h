#pragma once

#include <QDebug>

namespace Zan {
struct LogFrequencySet;
}

namespace Qel {

// "LFS(first..last / b -> lowHz..highHz)"; "LFS(empty)" for a set without frequencies.
QDebug operator<<(QDebug debug, const Zan::LogFrequencySet &set);

} // namespace Qel
