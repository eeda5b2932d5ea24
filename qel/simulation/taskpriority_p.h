#pragma once

// Folder-internal: the order in which the simulation's tasks take the pool's free threads. A map of the
// field is what the user watches while dragging; the averaged curves of the listener objects wait behind it.

namespace Qel {

// QThreadPool::start's priority: higher first. The maps keep QtConcurrent's own priority (0), that of the
// system's builds, so that a move's build still comes before a map over the system it replaces; the
// curves queue behind both.
constexpr int FieldMapTaskPriority = 0;
constexpr int AveragedCurveTaskPriority = -1;

} // namespace Qel
