#pragma once

class QDir;
class QFileInfo;

namespace Zan {

class FirmwareVersionNumber;

// Rules shared by the indexes of firmware folders.

// Same major, minor and patch: one line of builds.
bool sameVersionLine(const FirmwareVersionNumber &a, const FirmwareVersionNumber &b);
// A file name gave no usable version.
bool hasNegativePart(const FirmwareVersionNumber &version);
// A symbolic link in the folder could lead an upload to any file of the system; only files that
// really lie inside the folder may be indexed.
bool liesInsideFolder(const QDir &dir, const QFileInfo &file);

} // namespace Zan
