#pragma once

#include <QByteArray>
#include <QString>

#include <istream>
#include <memory>
#include <optional>

namespace Zan {

// base + suffix when no file of that name exists, else base + pattern (holding %1) filled with
// 1, 2, 3 ... for the first name not taken.
QString firstFreeFileName(const QString &base, const QString &suffix, const QString &pattern);

// An input stream over a copy of the bytes, binary: no newline translation.
std::unique_ptr<std::istream> istreamFromByteArray(const QByteArray &bytes);

// The whole file when it holds at most maxBytes; else, or when it cannot be read, nothing, and *error
// says why ("larger than <maxBytes> bytes", or the file's error). Nothing beyond the bound is read, so
// a file given from outside cannot make its reader take memory in proportion to it; a file that grew
// past the bound since its size was asked is refused too.
std::optional<QByteArray> readBoundedFile(const QString &path, qint64 maxBytes, QString *error);

} // namespace Zan
