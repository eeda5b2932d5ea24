// Every icon the windows ask the style object for exists in both colourings: the names the windows use,
// and every name any library's sources pass to an icon lookup (the models of qel hand out actions with
// icons too). Every image the sources ask for by resource path is built in.

#include "app/common/appstyleconfig.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "zangui/style/globalstyleparams.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using ZanGui::GlobalStyleParams;

// The names the windows use.
const char *const WindowIconNames[] = {
    "arrowdown", "arrowplus", "arrowright32", "arrowup", "article32", "attach32", "bag32", "bargraph32",
    "basic-link32", "block32", "box32", "boxupload32", "check32", "chevrondown32", "chevronleft32",
    "chevronright32", "chevronup32", "copy32", "cursor_modify32", "detach32", "download32", "downtoline32",
    "exchange32", "factory32", "folder32", "gear32", "hand32", "leftarrow32", "leftturnarrow32", "lightbulb32",
    "linedpaper32", "linedpapercheck32", "lock32", "minus32", "monitor32", "notecheck32", "notepencil32",
    "objgroup32", "paper32", "pencil32", "phaseinvert32", "plus32", "recycle32", "smile32", "speaker32",
    "speakermute32", "stop32", "triangle-left", "triangle-right", "unlock32", "upload32", "user32", "wand32",
    "warning32", "wrench32", "zoom_in", "zoom_out", "zoom_to_fit",
};

QDir sourceRoot()
{
    return QDir(TestData::path(QStringLiteral("../..")));
}

// Every source file of the libraries (and the style sheets), as text.
QStringList sourceTexts()
{
    QStringList texts;
    const auto read = [&texts](const QString &folder, const QStringList &patterns) {
        QDirIterator files(sourceRoot().filePath(folder), patterns, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                texts << QString::fromUtf8(file.readAll());
        }
    };
    for (const char *library : {"zan", "qel", "zangui", "app"})
        read(QLatin1String(library), {QStringLiteral("*.cpp"), QStringLiteral("*.h")});
    read(QStringLiteral("resources/style"), {QStringLiteral("*.qss")});
    return texts;
}

QSet<QString> capturedIn(const QStringList &texts, const QRegularExpression &pattern)
{
    QSet<QString> found;
    for (const QString &text : texts)
        for (auto it = pattern.globalMatch(text); it.hasNext();)
            found.insert(it.next().captured(1));
    return found;
}

// The names the sources of every library hand to an icon lookup as a literal: the style object's
// `icon(QStringLiteral("name")…)`, the windows' own helpers around it (`namedIcon`, `styleIcon`,
// `themedIcon("name")`, …) and the library tables' `makeAction("name", …)`.
QSet<QString> namesInSources()
{
    static const QRegularExpression lookups[] = {
        QRegularExpression(QStringLiteral(
            "\\b\\w*[iI]con\\(\\s*(?:QStringLiteral\\(|QLatin1String\\(|QString::fromLatin1\\()?\\s*\"([a-z][\\w-]*)\"")),
        QRegularExpression(QStringLiteral("\\bmakeAction\\(\\s*\"([^\"]+)\"")),
    };
    const QStringList texts = sourceTexts();
    QSet<QString> names;
    for (const QRegularExpression &lookup : lookups)
        names.unite(capturedIn(texts, lookup));
    return names;
}

// The images the sources ask for by resource path rather than by name: a path to a picture file anywhere
// (an icon, a pixmap, an animation, an image in a label's text or a style sheet), and any path handed to an
// icon, pixmap, image or animation whatever its name ends with.
QSet<QString> pathsInSources()
{
    static const QRegularExpression asked[] = {
        QRegularExpression(QStringLiteral("(?<![\\w/%])(:/{1,2}[\\w@./-]+\\.(?:png|gif|svg|jpe?g))\\b")),
        QRegularExpression(QStringLiteral(
            "\\b(?:(?:QIcon|QPixmap|QImage|QMovie)(?:\\s+\\w+)?|addFile|addPixmap)\\s*[({]\\s*(?:QStringLiteral\\(\\s*)?\"(:[^\"%]+)\"")),
    };
    const QStringList texts = sourceTexts();
    QSet<QString> paths;
    for (const QRegularExpression &pattern : asked)
        paths.unite(capturedIn(texts, pattern));
    return paths;
}

TEST(IconNames, EveryNameHasANormalAndADisabledImage)
{
    LogCapture log;
    AppStyleConfig::initAndBuildStylesheet(nullptr);
    QSet<QString> names = namesInSources();
    // The reader itself must see the libraries' names, or this test proves nothing for them.
    EXPECT_TRUE(names.contains(QStringLiteral("turnright32")));
    EXPECT_TRUE(names.contains(QStringLiteral("objgroup32")));
    EXPECT_TRUE(names.contains(QStringLiteral("wand32"))) << "a window's helper (themedIcon)";
    for (const char *name : WindowIconNames)
        names.insert(QLatin1String(name));
    for (const QString &name : names) {
        for (Zan::IconColourScheme scheme : {Zan::IconColourScheme::Button, Zan::IconColourScheme::Table}) {
            const QIcon icon = GlobalStyleParams::instance()->icon(name, scheme);
            EXPECT_FALSE(icon.isNull()) << name.toStdString();
            EXPECT_FALSE(icon.availableSizes(QIcon::Disabled).isEmpty()) << name.toStdString() << " disabled";
        }
    }
    EXPECT_FALSE(log.has(QtWarningMsg, {"Failed to read pixmap"})) << log.text().toStdString();
}

// At scale 2 a button's 16-pixel icon is drawn at 32 pixels and a 24- or 32-pixel one at 48 or 64: each
// icon has a drawing that large, in both modes, since an icon never draws larger than its largest pixmap.
TEST(IconNames, EveryIconCanBeDrawnAtTwiceItsSize)
{
    AppStyleConfig::initAndBuildStylesheet(nullptr);
    QSet<QString> names = namesInSources();
    for (const char *name : WindowIconNames)
        names.insert(QLatin1String(name));
    for (const QString &name : names) {
        const QIcon icon = GlobalStyleParams::instance()->icon(name, Zan::IconColourScheme::Button);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
            for (int px : {32, 48, 64})
                EXPECT_EQ(icon.pixmap(QSize(px, px), mode).size(), QSize(px, px)) << name.toStdString() << " at " << px;
    }
}

// An icon asked for by path draws nothing when the path is not in the resources, and nothing warns: the
// designer's File menu once asked for "paper32", "folder32" and "bag32" so.
TEST(IconNames, EveryImageAskedForByPathIsBuiltIn)
{
    const QSet<QString> paths = pathsInSources();
    // The reader must see each form, or this test proves nothing for it.
    for (const char *seen : {"://resources/mono/folder32.png", ":/zan_icons/remove_icon", "://speaker", ":/legendicon.png"})
        EXPECT_TRUE(paths.contains(QLatin1String(seen))) << seen;
    for (const QString &path : paths) {
        QImageReader reader(path);
        EXPECT_FALSE(reader.read().isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
    }
}

TEST(IconNames, EveryDrawingIsRenderedAndBuiltIn)
{
    const QStringList drawings =
        QDir(sourceRoot().filePath(QStringLiteral("resources/icons/svg"))).entryList({QStringLiteral("*.svg")}, QDir::Files);
    ASSERT_FALSE(drawings.isEmpty());
    for (const QString &drawing : drawings) {
        const QString name = QFileInfo(drawing).completeBaseName();
        for (const char *colour : {"ffffff", "b3b5b6"}) {
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/resources/mono/col-%1/%2.png").arg(QLatin1String(colour), name)))
                << name.toStdString() << " in " << colour;
            EXPECT_EQ(QImage(QStringLiteral(":/resources/mono/col-%1/%2@2x.png").arg(QLatin1String(colour), name)).size(),
                      QSize(64, 64))
                << name.toStdString() << " at twice the size in " << colour;
        }
    }
    EXPECT_FALSE(QPixmap(QStringLiteral(":/splash.png")).isNull());
}

} // namespace
