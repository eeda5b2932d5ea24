#include "zangui/dialogs/savefiledialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace ZanGui {

QString withFilterSuffix(const QString &path, const QString &selectedFilter)
{
    static const QRegularExpression FindExtFromFilter(QStringLiteral("\\(\\*(.+)\\)"));
    // A dot in a folder name says nothing about the file: only the file name decides.
    if (path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    const QRegularExpressionMatch match = FindExtFromFilter.match(selectedFilter);
    if (!match.hasMatch())
        return path;
    // "(*.csv *.txt)": only the first pattern is a suffix.
    const QString suffix = match.captured(1).section(QLatin1Char(' '), 0, 0);
    return path + suffix;
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    QString selectedFilter;
    const QString path = QFileDialog::getSaveFileName(parent, caption, directory, filter, &selectedFilter);
    return withFilterSuffix(path, selectedFilter);
}

} // namespace ZanGui
