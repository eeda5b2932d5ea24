#pragma once

#include <QString>

#include <string>

class QFileInfo;

namespace Zan {

// The name with its white space simplified and each of < > : " / \ | ? * and every control
// character replaced by "_"; dots and all else stay.
QString makeSafeFileName(const QString &name);

// "<baseName>.<suffix>", made safe, in the folder of lastPath (lastPath itself when it names an
// existing folder).
QString makePathSuggestion(const QString &lastPath, const QString &baseName, const QString &suffix);

// The name in Unicode normalization form D as UTF-8, for the standard library's file streams.
std::string stdFilename(const QString &fileName);

// Opens a new mail through the desktop's "mailto" handler; false when no handler took it.
bool createMail(const QString &recipient, const QString &subject, const QString &body);

// Attachments cannot be handed to a mail handler on this platform: always false, opens nothing.
bool createMailWithAttachment(const QString &recipient, const QString &subject, const QString &body,
                              const QFileInfo &attachment);

} // namespace Zan
