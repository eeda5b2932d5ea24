#pragma once

#include <QByteArray>
#include <QString>

#include <istream>
#include <memory>

namespace Zan {

// base + suffix when no file of that name exists, else base + pattern (holding %1) filled with
// 1, 2, 3 ... for the first name not taken.
QString firstFreeFileName(const QString &base, const QString &suffix, const QString &pattern);

// An input stream over a copy of the bytes, binary: no newline translation.
std::unique_ptr<std::istream> istreamFromByteArray(const QByteArray &bytes);

} // namespace Zan
