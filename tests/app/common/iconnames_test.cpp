// Every icon the windows ask the style object for exists in both colourings: the names the windows use,
// and every name any library's sources pass to an icon lookup (the models of qel hand out actions with
// icons too).

#include "app/common/appstyleconfig.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "zangui/style/globalstyleparams.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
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

// The names the sources of every library hand to an icon lookup as a literal: the style object's
// `icon(QStringLiteral("name")…)` and the library tables' `makeAction("name", …)`.
QSet<QString> namesInSources()
{
    static const QRegularExpression lookups[] = {
        QRegularExpression(QStringLiteral("\\bicon\\(\\s*QStringLiteral\\(\"([^\"]+)\"\\)")),
        QRegularExpression(QStringLiteral("\\bmakeAction\\(\\s*\"([^\"]+)\"")),
    };
    QSet<QString> names;
    for (const char *library : {"zan", "qel", "zangui", "app"}) {
        QDirIterator files(sourceRoot().filePath(QLatin1String(library)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpression &lookup : lookups)
                for (auto it = lookup.globalMatch(text); it.hasNext();)
                    names.insert(it.next().captured(1));
        }
    }
    return names;
}

TEST(IconNames, EveryNameHasANormalAndADisabledImage)
{
    LogCapture log;
    AppStyleConfig::initAndBuildStylesheet(nullptr);
    QSet<QString> names = namesInSources();
    // The reader itself must see the libraries' names, or this test proves nothing for them.
    EXPECT_TRUE(names.contains(QStringLiteral("turnright32")));
    EXPECT_TRUE(names.contains(QStringLiteral("objgroup32")));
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
