#pragma once

// Folder-internal: the order in which the simulation's tasks take the pool's free threads. A map of the
// field is what the user watches while dragging; the averaged curves of the listener objects wait behind it.

namespace Qel {

// QThreadPool::start's priority: higher first; QtConcurrent's own tasks (the system's builds among them)
// run at 0, so the curves also leave the next system's build ahead of them.
constexpr int FieldMapTaskPriority = 1;
constexpr int AveragedCurveTaskPriority = -1;

} // namespace Qel
