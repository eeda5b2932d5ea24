// The application style: variable substitution and logical pixels, the built-in files, a live-styling
// folder (replacing some files, with replacement icons and a missing one), the icons and EQ markers.

#include "app/common/appstyleconfig.h"
#include "app/common/appstyleconfig_p.h"
#include "support/logcapture.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/contrast.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/style/zanpalette.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ZanGui::GlobalStyleParams;

// Sets the global scale factor for a test and puts the previous one back.
class ScaleFactor
{
public:
    // The initializer reads the old factor before the body overwrites it, so guards made one after
    // another or nested each put back the value they found.
    explicit ScaleFactor(double factor) : m_previous(ZanGui::Scaler::factor) { ZanGui::Scaler::factor = factor; }
    ~ScaleFactor() { ZanGui::Scaler::factor = m_previous; }

private:
    double m_previous;
};

// The live-styling folder for a test; back to the built-in files afterwards. The style object keeps every
// icon it was handed for the process, also across a later set-up with another icon folder, so the live
// folder's icons are asked for only between two cache clears: no other test of the process gets them, nor
// gives this one the built-in ones.
class LiveFolder
{
public:
    // Clearing the caches after the folder is set makes the next icon request look in that folder.
    // The sheet is not rebuilt here: a test calls initAndBuildStylesheet itself, after its log
    // capture has started.
    explicit LiveFolder(const QString &folder)
    {
        AppStyle::setLiveStylingFolder(folder);
        GlobalStyleParams::instance()->clearIconCaches();
    }
    // The folder has to be reset before the rebuild, which would otherwise read the live files
    // once more. The caches are cleared last, so icons loaded from the live folder do not reach
    // later tests.
    ~LiveFolder()
    {
        AppStyle::setLiveStylingFolder(QString());
        AppStyleConfig::initAndBuildStylesheet(nullptr);
        GlobalStyleParams::instance()->clearIconCaches();
    }
};

// Antialiasing leaves a few steps of difference on an edge.
bool near(const QColor &a, const QColor &b)
{
    // Each channel may differ by up to 8, inclusive, and alpha is not compared. For (2, 137, 183),
    // a red of 10 still matches and a red of 11 does not.
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

// The folder is made first because QFile does not create parent folders. ASSERT_TRUE leaves only
// this helper, so after a failed open the calling test runs on with the failure recorded. The file
// is closed on return, which flushes it for the reader.
void write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}


TEST(AppStyle, VariablesAndLogicalPixels)
{
    const AppStyle::Variables builtIn = AppStyle::readStyleVariables(QStringLiteral(":/style-variables.cfg"));
    // Some results depend on the order of work. Replacing @a before @ab would turn "@ab @a" into
    // "1b 1" instead of "2 1". Variables go in before pixels are scaled, so "@gap = 4lpx" at
    // factor 1.5 ends as 6px. Rounding takes halves away from zero: 10 * 1.25 = 12.5 gives 13, and
    // -3 * 1.5 = -4.5 gives -5. A name that is not defined stays in the text as written, and a
    // number too large for int becomes 0.
    const struct {
        const char *name;
        QStringList lines; // empty: the built-in variables
        const char *text;
        double factor;
        const char *expected;
    } cases[] = {
        {"longer name first", {"@a = 1", "@ab = 2"}, "@ab @a", 1.0, "2 1"},
        {"undefined name with a defined prefix", {}, "@accentXDarkTransparent", 1.0, "rgb( 36, 60, 70)Transparent"},
        {"value keeps its semicolon", {}, "color: @notSoDarkGray;", 1.0, "color: rgb(68,68,68);;"},
        {"lines that define nothing", {" @blank = 1", "@two = 2 = 3", "// @comment = 4", "@nothing", "x = 5"},
         "@blank @two @comment @nothing", 1.0, "@blank @two @comment @nothing"},
        {"empty value", {"@empty =", "@e = 6"}, "[@empty][@e]", 1.0, "[][6]"},
        {"a name defined again takes the later value", {"@x = 1", "@x = 2"}, "@x", 1.0, "2"},
        {"whitespace around name and value", {"@pad  =   7 8  "}, "@pad", 1.0, "7 8"},
        {"factor 1 keeps the numbers", {}, "10lpx -3lpx 0lpx", 1.0, "10px -3px 0px"},
        {"factor 1.25 rounds", {}, "10lpx", 1.25, "13px"},
        {"factor 1.5 rounds halves away from zero", {}, "-3lpx 3lpx", 1.5, "-5px 5px"},
        {"inside a longer token", {}, "a12lpxb", 2.0, "a24pxb"},
        {"number beyond int", {}, "99999999999lpx 1lpx", 2.0, "0px 2px"},
        {"logical pixels inside a value", {"@gap = 4lpx"}, "margin: @gap;", 1.5, "margin: 6px;"},
        {"a scaled number is not read again", {}, "1lpxlpx", 10.0, "10pxlpx"},
    };
    for (const auto &c : cases) {
        // The guard lives for one pass of the loop, so a case's factor is undone before the next
        // case sets its own.
        const ScaleFactor factor(c.factor);
        const AppStyle::Variables variables = c.lines.isEmpty() ? builtIn : AppStyle::parseStyleVariables(c.lines);
        EXPECT_EQ(AppStyle::expandStyleSheet(QString::fromUtf8(c.text), variables).toStdString(), c.expected) << c.name;
    }
}

// A radius is cut to half its box, border included, only in a rule that gives the box's width and height.
TEST(AppStyle, RadiiAreFittedToTheirBoxes)
{
    // The limit is half of the smaller side plus both borders, rounded down. A 13px side with a
    // 1px border is 15px across, so 8px is cut to 7px; without a border, 13px allows 6px. A 26px
    // side with a 2px border is 30px across, so 15px just fits and stays. The border counts
    // whether it comes from border-width or from the shorthand, and properties may stand in either
    // order.
    const struct {
        const char *name;
        const char *text;
        const char *expected;
    } cases[] = {
        {"a radius over half the box with its border", "a { width: 13px; height: 13px; border-width: 1px; border-radius: 8px; }",
         "a { width: 13px; height: 13px; border-width: 1px; border-radius: 7px; }"},
        {"the border shorthand", "a { width: 13px; height: 13px; border: 1px solid red; border-radius: 8px; }",
         "a { width: 13px; height: 13px; border: 1px solid red; border-radius: 7px; }"},
        {"no border: half the smaller side", "a { border-radius: 7px; width: 13px; height: 20px; }",
         "a { border-radius: 6px; width: 13px; height: 20px; }"},
        {"each corner's own radius", "a { width: 10px; height: 10px; border-top-left-radius: 9px; border-bottom-right-radius: 2px; }",
         "a { width: 10px; height: 10px; border-top-left-radius: 5px; border-bottom-right-radius: 2px; }"},
        {"a radius within half stays", "a { width: 26px; height: 26px; border-width: 2px; border-radius: 15px; }",
         "a { width: 26px; height: 26px; border-width: 2px; border-radius: 15px; }"},
        {"no height: the box is the contents'", "a { width: 4px; border-radius: 9px; }", "a { width: 4px; border-radius: 9px; }"},
        {"min-width and min-height are no box", "a { min-width: 4px; min-height: 4px; border-radius: 9px; }",
         "a { min-width: 4px; min-height: 4px; border-radius: 9px; }"},
        {"each rule on its own", "a { width: 4px; height: 4px; } b { border-radius: 9px; } c { width: 4px; height: 4px; border-radius: 9px; }",
         "a { width: 4px; height: 4px; } b { border-radius: 9px; } c { width: 4px; height: 4px; border-radius: 2px; }"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppStyle::fitRadiiToBoxes(QString::fromUtf8(c.text)).toStdString(), c.expected) << c.name;
}

TEST(AppStyle, VariableFileLinesEndInLfOrCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("style-variables.cfg"));
    // The three lines end in CRLF, in LF and in nothing, so the last one must count without a line
    // end. A carriage return kept in the first value would show up as an extra character before
    // the first bar in the expanded text.
    write(path, "@one = 1\r\n@two = 2\n@three = 3");
    const AppStyle::Variables variables = AppStyle::readStyleVariables(path);
    ASSERT_EQ(variables.size(), 3);
    EXPECT_EQ(AppStyle::expandStyleSheet(QStringLiteral("@one|@two|@three"), variables).toStdString(), "1|2|3");
    EXPECT_TRUE(AppStyle::readStyleVariables(dir.filePath(QStringLiteral("absent.cfg"))).isEmpty());
}

TEST(AppStyle, SheetEndsAtTheFirstZeroByteAndAnUnreadableOneIsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("style.qss"));
    // The length is given because a QByteArray built from the bare literal would stop at the
    // embedded zero. The 46 bytes are 21 for the first rule, the zero, 23 for the second rule and
    // the literal's own terminator. The two-byte character in the first rule shows that the sheet
    // is decoded as UTF-8.
    write(path, QByteArray("QLabel { color: \xc3\xa9; }\0QWidget { color: red; }", 46));
    EXPECT_EQ(AppStyle::buildStyleSheet(path, {}), QString::fromUtf8("QLabel { color: \xc3\xa9; }"));
    EXPECT_TRUE(AppStyle::buildStyleSheet(dir.filePath(QStringLiteral("absent.qss")), {}).isEmpty());
}

TEST(AppStyle, BuiltInFilesResolveEveryReferenceAndFillTheStyleObject)
{
    const AppStyle::Variables variables = AppStyle::readStyleVariables(QStringLiteral(":/style-variables.cfg"));
    // The exact count ties this test to the built-in file: adding or removing a variable there
    // means changing the number here.
    EXPECT_EQ(variables.size(), 36);
    const QString sheet = AppStyle::buildStyleSheet(QStringLiteral(":/style.qss"), variables);
    // Expansion leaves unknown names in place, so a leftover @ reveals a reference that was not
    // resolved. The lpx check does the same for sizes that were not scaled.
    EXPECT_FALSE(sheet.contains(QLatin1Char('@'))) << "a reference to an undefined variable";
    EXPECT_FALSE(sheet.contains(QLatin1String("lpx")));

    const QString built = AppStyleConfig::initAndBuildStylesheet(nullptr);
    // Both strings come from the same built-in files and the same scale factor, so they are equal
    // only while no live-styling folder is set.
    EXPECT_EQ(built, sheet);
    GlobalStyleParams *style = GlobalStyleParams::instance();
    const QString report = AppStyle::buildStyleSheet(QStringLiteral(":/report.css"), variables);
    EXPECT_TRUE(report.contains(QLatin1String(".pagebreak"))) << "each system of a report starts a page";
    EXPECT_EQ(style->documentStyleSheet(), report);
    EXPECT_EQ(style->linkIndicatorInSync(), QColor(0x6F, 0xDC, 0x41)) << "a value ending in ';'";
    EXPECT_EQ(style->meterLevelLow(), QColor(2, 137, 183));
    EXPECT_EQ(style->tableFontColourWeak(), QColor(160, 160, 160));
    EXPECT_EQ(style->defaultCornerRadius(), 2);
    // QBrush::gradient() returns null for a brush that holds no gradient, hence the assertion
    // before the stops are read.
    const QGradient *map = style->mappingColourMap().gradient();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->stops().size(), 256);
    EXPECT_EQ(map->stops().first().second, QColor(48, 18, 59));
    EXPECT_FALSE(AppStyleConfig::isLiveStylingActive());
}

// The program's palette shows links in the style's link colour; the about box shows its links on a message
// box's background, where they must read as text does (a contrast of 4.5:1 at least).
TEST(AppStyle, LinksReadOnAMessageBox)
{
    const QString sheet = AppStyleConfig::initAndBuildStylesheet(nullptr);
    QMessageBox box;
    box.setStyleSheet(sheet);
    // grab() renders the box without showing it. The pixel is taken right beside the corner, away
    // from the contents, so it stands for the background with the style sheet applied.
    const QColor background = box.grab().toImage().pixelColor(1, 1);
    const QColor link = GlobalStyleParams::instance()->linkFontColor();
    EXPECT_GE(ZanGui::contrastRatio(link, background), 4.5)
        << link.name().toStdString() << " on " << background.name().toStdString();
}

TEST(AppStyle, LiveFolderWithOnlyAStyleSheet)
{
    QTemporaryDir dir;
    // The folder has no variables file, so @accent has to come from the built-in variables even
    // though the sheet itself is replaced.
    write(dir.filePath(QStringLiteral("style.qss")), "QLabel { color: @accent; margin: 2lpx; }");
    // Declared after the temporary folder and so destroyed before it: the style is back on the
    // built-in files by the time the folder is deleted. The expected margin below is computed with
    // the Scaler because this test does not fix the scale factor.
    const LiveFolder live(dir.path());
    EXPECT_TRUE(AppStyleConfig::isLiveStylingActive());
    LogCapture log;
    EXPECT_EQ(AppStyleConfig::initAndBuildStylesheet(nullptr).toStdString(),
              "QLabel { color: rgb(2,137,183); margin: " + std::to_string(ZanGui::Scaler().px(2)) + "px; }");
    // A file the folder lacks comes from the built-in ones.
    EXPECT_TRUE(GlobalStyleParams::instance()->documentStyleSheet().contains(QLatin1String(".pagebreak")));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Default icons will be used"})) << log.text().toStdString();
}

TEST(AppStyle, LiveFolderIconsReplaceTheBuiltInOnesWithoutFallingBack)
{
    QTemporaryDir dir;
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // QImage::save does not create folders, so in a fresh temporary folder the first save fails
    // and the second branch makes the folder and saves again. The normal and the disabled image
    // are read from separate folders, so both are written.
    for (const char *kind : {"button", "button-disabled"})
        ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("icons/%1/glitter32.png").arg(QLatin1String(kind))))
                    || (QDir().mkpath(dir.filePath(QStringLiteral("icons/%1").arg(QLatin1String(kind))))
                        && red.save(dir.filePath(QStringLiteral("icons/%1/glitter32.png").arg(QLatin1String(kind))))));
    const LiveFolder live(dir.path());
    LogCapture log;
    AppStyleConfig::initAndBuildStylesheet(nullptr);
    EXPECT_TRUE(log.has(QtDebugMsg, {"Custom icons will be used"}));

    const QIcon replaced = GlobalStyleParams::instance()->icon(QStringLiteral("glitter32"), Zan::IconColourScheme::Button);
    ASSERT_FALSE(replaced.isNull());
    // The sample is the centre of the 32-pixel image, which was filled with one colour, so an
    // exact comparison works here without a tolerance.
    EXPECT_EQ(replaced.pixmap(32).toImage().pixelColor(16, 16), QColor(Qt::red));

    // This name has no file in the live folder. The result must be a null icon plus a warning that
    // names the path, so that someone styling the program sees what is lacking instead of a
    // built-in picture.
    const QIcon missing = GlobalStyleParams::instance()->icon(QStringLiteral("circleleft32"), Zan::IconColourScheme::Button);
    EXPECT_TRUE(missing.isNull()) << "the built-in icon is not used";
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to read pixmap from", "icons/button/circleleft32.png"}));
    // The same name succeeded for the button scheme just above. Failing here shows that the scheme
    // is part of the lookup and that neither the button file nor its cached icon is handed out for
    // a table.
    const QIcon table = GlobalStyleParams::instance()->icon(QStringLiteral("glitter32"), Zan::IconColourScheme::Table);
    EXPECT_TRUE(table.isNull()) << "the table scheme has folders of its own";
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to read pixmap from", "icons/table/glitter32.png"}));
}

TEST(AppStyle, EqMarkersAndBadges)
{
    LogCapture log;
    AppStyleConfig::initAndBuildStylesheet(nullptr);
    const ZanGui::ZanPalette &palette = ZanGui::ZanPalette::instance();
    // With 99 markers the valid indexes run from 0 to 98. The lookups of 99 and -1 further down
    // probe just outside both ends and must give null icons.
    ASSERT_EQ(palette.icons.size(), 99);
    EXPECT_EQ(palette.eqMarkerSize(), ZanGui::Scaler().px(24));
    EXPECT_EQ(palette.weakTextColour, QColor::fromHsv(37, 5, 70, 255));
    const QSize size = ZanGui::Scaler().size(QSize(24, 24));
    const QImage normal = palette.icons.first().pixmap(size).toImage();
    const QImage disabled = palette.icons.first().pixmap(size, QIcon::Disabled).toImage();
    // The edge colour on the circle's left, at mid height: 1 + pen/2 from the border.
    const int edgeX = 1 + qMax(0, ZanGui::Scaler().px(1) / 2);
    EXPECT_TRUE(near(normal.pixelColor(edgeX, size.height() / 2), QColor(2, 137, 183)));
    EXPECT_TRUE(near(disabled.pixelColor(edgeX, size.height() / 2), QColor(68, 68, 68)));

    GlobalStyleParams *style = GlobalStyleParams::instance();
    const QIcon first = style->eqTableIcon(0, false);
    ASSERT_FALSE(first.isNull());
    // Both sides are rendered at the same scaled size, since images of different sizes would not
    // compare equal. The checked state must match the palette marker's normal mode and the
    // unchecked state its disabled mode.
    const QSize e = ZanGui::Scaler().size(QSize(style->eqTableIconSize(), style->eqTableIconSize()));
    EXPECT_EQ(first.pixmap(e, QIcon::Normal, QIcon::Off).toImage(),
              palette.icons.first().pixmap(e, QIcon::Disabled).toImage())
        << "unchecked shows the grey marker";
    EXPECT_EQ(first.pixmap(e, QIcon::Normal, QIcon::On).toImage(), palette.icons.first().pixmap(e).toImage());
    EXPECT_FALSE(style->eqTableIcon(3, true).isNull());
    EXPECT_TRUE(style->eqTableIcon(99, false).isNull());
    EXPECT_TRUE(style->eqTableIcon(-1, false).isNull());
    EXPECT_FALSE(style->muteButtonIcon().isNull());
    // The capture was started before the style was built, so this covers the icons loaded by the
    // build as well as those requested above.
    EXPECT_FALSE(log.has(QtWarningMsg, {"Failed to read pixmap"})) << log.text().toStdString();
}

} // namespace
