#pragma once

class QString;

// What a save dialog is to start at: the path when it exists (the last file written, or a folder), else
// its nearest existing folder. A missing folder would be proposed as the file's name.
QString existingStart(const QString &path);
