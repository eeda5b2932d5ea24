/*
 * Turns the variable file and the style sheets into the text that Qt and the style object are
 * given. A build reads the variables into the shared state, picks the sheet from the live-styling
 * folder or the resources, replaces the variable names, scales the lpx lengths and last of all
 * cuts the radii to their boxes. AppStyleConfig::initPalette comes first because it stores the
 * folder that the later steps read from that state. AppStyleConfig::initAndBuildStylesheet can
 * then run again whenever the files or the scale have changed.
 */
#include "app/common/appstyleconfig.h"

#include "app/common/appstyleconfig_p.h"
#include "app/logging.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/zanpalette.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <utility>

namespace AppStyle {

namespace {

// The variables belong to the folder they were last read from: a new folder takes effect on them
// at the next refreshVariables.
struct State
{
    QString liveFolder;
    Variables variables;
};

// Made at first use, so it does not depend on the order in which static objects of the program are
// set up.
State &state()
{
    static State s;
    return s;
}

// Compiled once, kept for the run.
const QRegularExpression &logicalPixels()
{
    static const QRegularExpression pattern(QStringLiteral("(-?\\d+)lpx"));
    return pattern;
}

// Must run after the folder is set and before sheetFor, which expands with whatever variables were
// read last.
void refreshVariables()
{
    state().variables = readStyleVariables(resolveStyleFile(state().liveFolder, QStringLiteral("style-variables.cfg")));
}

QString sheetFor(const QString &fileName)
{
    return buildStyleSheet(resolveStyleFile(state().liveFolder, fileName), state().variables);
}

} // namespace

QString liveStylingFolder()
{
    return state().liveFolder;
}

void setLiveStylingFolder(const QString &folder)
{
    state().liveFolder = folder;
}

// Decided file by file, so a live folder may hold just style.qss and still get its variables from
// the built-in file.
QString resolveStyleFile(const QString &liveFolder, const QString &fileName)
{
    if (!liveFolder.isEmpty()) {
        const QString live = QDir(liveFolder).filePath(fileName);
        if (QFileInfo::exists(live))
            return live;
    }
    return QStringLiteral(":/") + fileName;
}

Variables parseStyleVariables(const QStringList &lines)
{
    Variables variables;
    for (const QString &line : lines) {
        // A value with a "=" of its own gives three parts, so such a line is dropped. The "@" is
        // tested before trimming, so an indented definition is dropped too, while "@edge = 2lpx"
        // yields "@edge" and "2lpx".
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() != 2 || !parts.first().startsWith(QLatin1Char('@')))
            continue;
        const QString name = parts.first().trimmed();
        // A name defined again: the later definition wins.
        variables.erase(std::remove_if(variables.begin(), variables.end(),
                                       [&](const QPair<QString, QString> &v) { return v.first == name; }),
                        variables.end());
        variables.append({name, parts.last().trimmed()});
    }
    // Longest first, so that "@accentDark" is replaced before "@accent" can take its prefix.
    std::stable_sort(variables.begin(), variables.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    return variables;
}

Variables readStyleVariables(const QString &path)
{
    qCDebug(lcApp) << "Parsing styling variables" << path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    QStringList lines;
    while (!stream.atEnd())
        lines.append(stream.readLine());
    return parseStyleVariables(lines);
}

// Variables go over the whole text one after another, longest name first. A value may therefore
// name a shorter variable, which a later pass replaces; the name of a longer one would stay in the
// text.
QString expandStyleSheet(QString text, const Variables &variables)
{
    for (const auto &variable : variables)
        text.replace(variable.first, variable.second);
    const ZanGui::Scaler scaler;
    int from = 0;
    // The search goes on behind the text just written, so a replaced length is not looked at
    // twice. If 12 scales to 13, "12lpx" becomes "13px" and from moves on by those four
    // characters.
    for (QRegularExpressionMatch match = logicalPixels().match(text, from); match.hasMatch();
         match = logicalPixels().match(text, from)) {
        bool fits = false;
        const int n = match.captured(1).toInt(&fits);
        const QString scaled = QString::number(scaler.px(fits ? n : 0)) + QStringLiteral("px");
        text.replace(match.capturedStart(), match.capturedLength(), scaled);
        from = match.capturedStart() + scaled.size();
    }
    // Has to follow the scaling: the patterns there match plain px numbers and would pass over
    // "12lpx".
    return fitRadiiToBoxes(std::move(text));
}

QString fitRadiiToBoxes(QString text)
{
    static const QRegularExpression rule(QStringLiteral("\\{([^{}]*)\\}"));
    // The lookbehind keeps "min-width" and "border-width" from being taken for the width of the
    // box; the height pattern guards against "max-height" in the same way.
    static const QRegularExpression width(QStringLiteral("(?<![\\w-])width\\s*:\\s*(\\d+)px"));
    static const QRegularExpression height(QStringLiteral("(?<![\\w-])height\\s*:\\s*(\\d+)px"));
    static const QRegularExpression border(QStringLiteral("(?<![\\w-])border(?:-width)?\\s*:\\s*(\\d+)px"));
    static const QRegularExpression radius(
        QStringLiteral("(?<![\\w-])(border(?:-(?:top|bottom)-(?:left|right))?-radius\\s*:\\s*)(\\d+)px"));
    // Gives -1 for a property that is not set in px, which keeps it apart from a real 0px.
    const auto pxOf = [](const QRegularExpression &pattern, const QString &block) {
        const QRegularExpressionMatch m = pattern.match(block);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    int from = 0;
    for (QRegularExpressionMatch match = rule.match(text, from); match.hasMatch(); match = rule.match(text, from)) {
        QString block = match.captured(1);
        const int w = pxOf(width, block), h = pxOf(height, block);
        if (w >= 0 && h >= 0) {
            // A missing border counts as 0 through the max. Width and height 13 with a border of 1
            // give (13 + 2) / 2 = 7, so a radius of 8 becomes 7. Rounding down keeps two corners,
            // here 14, within the side of 15.
            const int half = (std::min(w, h) + 2 * std::max(0, pxOf(border, block))) / 2;
            int at = 0;
            for (QRegularExpressionMatch r = radius.match(block, at); r.hasMatch(); r = radius.match(block, at)) {
                const QString fitted = r.captured(1) + QString::number(std::min(r.captured(2).toInt(), half)) + QStringLiteral("px");
                block.replace(r.capturedStart(), r.capturedLength(), fitted);
                at = r.capturedStart() + fitted.size();
            }
            text.replace(match.capturedStart(1), match.capturedLength(1), block);
        }
        // Continues just behind the closing brace, counted with the new block, because a cut
        // radius can shorten it, as from "10px" to "9px".
        from = match.capturedStart(1) + block.size() + 1;
    }
    return text;
}

QString buildStyleSheet(const QString &path, const Variables &variables)
{
    qCDebug(lcApp) << "Parsing stylesheet" << path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return expandStyleSheet(QString::fromUtf8(bytes), variables);
}

bool hasCustomIcons(const QString &liveFolder)
{
    return !liveFolder.isEmpty() && QFileInfo::exists(QDir(liveFolder).filePath(QStringLiteral("icons")));
}

} // namespace AppStyle

// The folder must be stored before the variables and the sheet are read. The report sheet stays
// empty here; initAndBuildStylesheet supplies it.
void AppStyleConfig::initPalette(const QString &liveStylingFolder)
{
    AppStyle::setLiveStylingFolder(liveStylingFolder);
    AppStyle::refreshVariables();
    // With the scale factor in force now: Scaler::init below sets the real one.
    const QString sheet = AppStyle::sheetFor(QStringLiteral("style.qss"));
    ZanGui::GlobalStyleParams::init(sheet, QString(), AppStyle::makeIconProvider());
    ZanGui::Scaler::init(10.0);
}

// The returned sheet is also the one the style object receives, so widgets and style parameters
// agree once the caller applies it. The scaler made from the widget sets the marker sizes below;
// the lengths in the sheets are scaled by expandStyleSheet with a scaler of its own.
QString AppStyleConfig::initAndBuildStylesheet(QWidget *widget)
{
    const ZanGui::Scaler scaler(widget);
    AppStyle::refreshVariables();
    if (isLiveStylingActive())
        qCDebug(lcApp).noquote() << (AppStyle::hasCustomIcons(AppStyle::liveStylingFolder()) ? "Custom" : "Default")
                                 << "icons will be used";
    const QString sheet = AppStyle::sheetFor(QStringLiteral("style.qss"));
    const QString reportSheet = AppStyle::sheetFor(QStringLiteral("report.css"));
    ZanGui::GlobalStyleParams::init(sheet, reportSheet, AppStyle::makeIconProvider());
    ZanGui::ZanPalette &palette = ZanGui::ZanPalette::instance();
    palette.weakTextColour = QColor::fromHsv(37, 5, 70, 255);
    palette.setEqMarkerSize(scaler.px(24));
    palette.setEqMarkerSizeHover(scaler.px(24));
    // The icon provider's eqTableIcon takes its plain markers from this list by position, so the
    // order must stay as built.
    palette.icons = AppStyle::buildEqMarkerIcons();
    return sheet;
}

bool AppStyleConfig::isLiveStylingActive()
{
    return !AppStyle::liveStylingFolder().isEmpty();
}
