// Every icon the windows ask the style object for exists in both colourings: the names the windows use,
// and every name app's sources pass to an icon lookup.

#include "app/common/appstyleconfig.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "zangui/style/globalstyleparams.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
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

// The names app's sources hand to an icon lookup as a literal.
QSet<QString> namesInAppSources()
{
    static const QRegularExpression lookup(QStringLiteral("\\bicon\\(\\s*QStringLiteral\\(\"([^\"]+)\"\\)"));
    QSet<QString> names;
    QDirIterator files(sourceRoot().filePath(QStringLiteral("app")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = lookup.globalMatch(text); it.hasNext();)
            names.insert(it.next().captured(1));
    }
    return names;
}

TEST(IconNames, EveryNameHasANormalAndADisabledImage)
{
    LogCapture log;
    AppStyleConfig::initAndBuildStylesheet(nullptr);
    QSet<QString> names = namesInAppSources();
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

TEST(IconNames, EveryDrawingIsRenderedAndBuiltIn)
{
    const QStringList drawings =
        QDir(sourceRoot().filePath(QStringLiteral("resources/icons/svg"))).entryList({QStringLiteral("*.svg")}, QDir::Files);
    ASSERT_FALSE(drawings.isEmpty());
    for (const QString &drawing : drawings) {
        const QString name = QFileInfo(drawing).completeBaseName();
        for (const char *colour : {"ffffff", "b3b5b6"})
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/resources/mono/col-%1/%2.png").arg(QLatin1String(colour), name)))
                << name.toStdString() << " in " << colour;
    }
    EXPECT_FALSE(QPixmap(QStringLiteral(":/splash.png")).isNull());
}

} // namespace
