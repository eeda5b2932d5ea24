#pragma once

#include <QString>

class QWidget;

namespace ZanGui {

// Asks for a file name to save to; a name typed without suffix gets the suffix of the selected
// filter ("PDF (*.pdf)": "mine" → "mine.pdf"). Empty when the user cancelled.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter);

// The suffix rule alone: appends the pattern of selectedFilter's "(*...)" part when the file name
// (not the folders above it) has no dot. Filters with several patterns append the first.
QString withFilterSuffix(const QString &path, const QString &selectedFilter);

} // namespace ZanGui
