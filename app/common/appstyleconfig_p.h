#pragma once

// The steps of the style build, apart so that their tests need no live-styling folder of the program.

#include "zangui/style/globalstyleparams.h"

#include <QIcon>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QBrush;
class QColor;
class QFont;
class QPen;
class QSize;

namespace AppStyle {

// (name with its "@", value), longest names first.
using Variables = QVector<QPair<QString, QString>>;

// The live-styling folder the unit works with; empty for the built-in files.
QString liveStylingFolder();
void setLiveStylingFolder(const QString &folder);

// The file of that name in the live-styling folder when it exists there, else the built-in ":/<name>".
QString resolveStyleFile(const QString &liveFolder, const QString &fileName);
// Definition lines are "@name = value" with the "@" first and exactly one "="; every other line is
// ignored. A name defined again takes the later value. Sorted by descending name length.
Variables parseStyleVariables(const QStringList &lines);
// An unreadable file gives no variables.
Variables readStyleVariables(const QString &path);
// Replaces the variables (in their order), then every "<n>lpx" by the scaled "<m>px"; a number that does
// not fit an int counts as 0. Then fits the radii to their boxes (fitRadiiToBoxes).
QString expandStyleSheet(QString text, const Variables &variables);
// In each rule that gives its box a width and a height in px, every corner radius larger than half the box
// (its smaller side with the border, border or border-width, on both sides) is cut to half of it. Rounded
// on their own at the program's scale, a radius and its box can disagree (at 1.09 a 12-px box with a 1-px
// border is 15 px, its 7-px radius 8), and Qt drops the radii of a box whose two corners exceed its side.
QString fitRadiiToBoxes(QString text);
// The file's text up to its first zero byte, expanded; empty when the file cannot be read.
QString buildStyleSheet(const QString &path, const Variables &variables);

bool hasCustomIcons(const QString &liveFolder);
// Logs "Failed to read pixmap from" and the path when the image cannot be read.
QPixmap loadPixmapOrWarn(const QString &path);
QPixmap drawNumberedCircle(const QPen &pen, const QBrush &brush, const QSize &size, const QFont &font,
                           const QColor &textColour, double textOffset, const QString &text);
// The 99 EQ markers: position k - 1 shows k.
QList<QIcon> buildEqMarkerIcons();
// Finds the mono icons by name (in the live-styling folder's "icons" when it has one) and draws the EQ
// table badges.
std::unique_ptr<ZanGui::GlobalStyleParams::IconProvider> makeIconProvider();

} // namespace AppStyle
