#pragma once

class QSettings;

namespace Zan {

// The application's settings, one object per thread, kept for reads on busy paths: opening settings
// looks for their files on disk each time. Objects of one process share what they hold, so a value set
// through any other object is read at once; a new application or organisation name gets a new object.
QSettings &threadSettings();

} // namespace Zan
