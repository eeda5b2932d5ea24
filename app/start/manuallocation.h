#pragma once

#include <QString>

namespace Manual {

// The manual's contents page for a program in programFolder: "doc/index.htm" beside it (a run from the
// build folder), else the install's "../share/corvana/manual/index.htm". Empty when neither exists.
QString contentsPage(const QString &programFolder);

} // namespace Manual
