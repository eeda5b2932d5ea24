#pragma once

// Folder-internal: the order in which the simulation's tasks take the pool's free threads. A map of the
// field is what the user watches while dragging; the averaged curves of the listener objects wait behind it.

namespace Qel {

// QThreadPool::start's priority: higher first; QtConcurrent's own tasks run at 0.
constexpr int FieldMapTaskPriority = 1;
constexpr int AveragedCurveTaskPriority = 0;

} // namespace Qel
