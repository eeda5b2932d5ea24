#pragma once

#include <QDir>
#include <QString>

namespace Kos::Scr {

// Builds a speaker definition file from a staging folder W below a folder named "dsd_forge": W is emptied
// and refilled from $SPEAKERLIBDIR/<W's name> (and the balloon folders of $BALLOONDIR its measurements
// name) with the encrypted $SPEAKERLIBDIR/<W's name>.json as "speaker_library", zipped to <name>.building in
// the current folder, validated as <name>.validating and kept as <name>.cvsd, or <name>.broken when it does
// not load. 0 built and validated; 2 building (or a rename) failed; 3 validation failed.
int genDsd(const QString &workingFolder);

// The folder an environment variable names; throws Zan::Exception when it is not set.
QDir dirFromEnv(const char *variable);
// Copies folders and files (not hidden ones) below source into target, never overwriting; throws
// Zan::Exception when the source is missing or a file cannot be copied.
void copyDirRecursively(const QDir &source, const QDir &target);
// Renames source to target, an existing target first to its first free " (old)" name; false when a rename
// failed.
bool renameKeepingOld(const QString &source, const QString &target);

} // namespace Kos::Scr
