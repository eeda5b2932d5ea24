// The manual quotes the program: every menu entry, window title and message it names in a <q> must be one
// of the sources' texts, so that a renamed command cannot leave the manual behind. Its links must land.

#include "manualtexts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace ManualTexts;

const QString SourceDir = QStringLiteral(CORVANA_SOURCE_DIR);

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList manualPages()
{
    return QDir(SourceDir + QStringLiteral("/doc/manual")).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

const ProgramTexts &programTexts()
{
    static const ProgramTexts texts = [] {
        ProgramTexts t;
        for (const char *library : {"zan", "qel", "zangui", "app"}) {
            QDirIterator it(SourceDir + QLatin1Char('/') + QLatin1String(library),
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                t.add(sourceLiterals(QString::fromUtf8(contentsOf(it.next()))));
        }
        return t;
    }();
    return texts;
}

TEST(ManualTexts, QuotesAreMatchedAgainstTheProgramsTexts)
{
    const struct {
        const char *source;
        const char *quote;
        bool matches;
    } cases[] = {
        {R"(tr("Open Manual"))", "Open Manual", true},
        {R"(tr("Open Manual"))", "Open Manuals", false},
        {R"(tr("Open Manual"))", "Open", false},
        // Menus show their accelerators underlined, the manual without the mark.
        {R"(tr("&Help"))", "Help", true},
        {R"(tr("Save && Close"))", "Save & Close", true},
        // A placeholder stands for what the program fills in, but not for nothing.
        {R"(tr("About %1 %2...").arg(a, b))", "About Zelvo Corvana...", true},
        {R"(tr("About %1 %2...").arg(a, b))", "About ...", false},
        {R"(tr("%1"))", "Anything at all", false},
        {R"(tr("Open %1").arg(module))", "Open KEP", true},
        {R"(tr("Open %1").arg(module))", "Open The Manual", false},
        // Literals split over lines are one text; line breaks are white space.
        {"tr(\"Found one rescue point \"\n   \"which is understood.\")", "Found one rescue point which is understood.", true},
        {R"(tr("All audiences,\nweighted by area"))", "All audiences, weighted by area", true},
        {R"(tr("Set Speaker on \"%1\"..."))", "Set Speaker on \"Left\"...", true},
        {R"(QT_TR_NOOP("Current Preset"))", "Current Preset", true},
        // A text that is only in a comment is not the program's.
        {"// tr(\"Gone Command\")\nint x;", "Gone Command", false},
        {"/* tr(\"Gone Command\") */", "Gone Command", false},
        // A quote character in a character literal or between digits does not open a string.
        {"if (c == '\"') f(1'000, tr(\"After Quote\"));", "After Quote", true},
    };
    for (const auto &c : cases) {
        ProgramTexts texts;
        texts.add(sourceLiterals(QString::fromUtf8(c.source)));
        EXPECT_EQ(texts.contains(QString::fromUtf8(c.quote)), c.matches) << c.source << " / " << c.quote;
    }
}

TEST(ManualTexts, PagesAreReadForQuotesLinksAndStrayQuotationMarks)
{
    const Page page = readPage(R"(<!DOCTYPE html>
<html><body><p>Choose <q>Help</q> › <q>Open
  Manual</q>, see <a href="files.htm#logs">files</a> and “this”.</p><img src="pictures/a.png"/>
<!-- "a comment" is not text --></body></html>)");
    EXPECT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    EXPECT_EQ(page.quotes, (QStringList{QStringLiteral("Help"), QStringLiteral("Open Manual")}));
    EXPECT_EQ(page.links, (QStringList{QStringLiteral("files.htm#logs"), QStringLiteral("pictures/a.png")}));
    EXPECT_EQ(page.bareQuotes.size(), 1);

    EXPECT_FALSE(readPage("<html><body><p>unclosed</body></html>").error.isEmpty());
}

TEST(Manual, EveryQuotedTextIsTheProgramsOwn)
{
    const QStringList pages = manualPages();
    ASSERT_FALSE(pages.isEmpty());
    for (const QString &name : pages) {
        const Page page = readPage(contentsOf(SourceDir + QStringLiteral("/doc/manual/") + name));
        EXPECT_TRUE(page.error.isEmpty()) << name.toStdString() << ": " << page.error.toStdString();
        for (const QString &quote : page.quotes)
            EXPECT_TRUE(programTexts().contains(quote)) << name.toStdString() << " quotes \"" << quote.toStdString()
                                                        << "\", which no source holds";
        // A program text in plain quotation marks would escape the check above.
        for (const QString &text : page.bareQuotes)
            ADD_FAILURE() << name.toStdString() << ": quotation marks outside <q>: " << text.toStdString();
    }
}

TEST(Manual, LinksLandAndEveryPageIsReachedFromTheContents)
{
    const QDir manual(SourceDir + QStringLiteral("/doc/manual"));
    QSet<QString> reached{QStringLiteral("index.htm")};
    QStringList queue{QStringLiteral("index.htm")};
    while (!queue.isEmpty()) {
        const QString name = queue.takeFirst();
        for (const QString &link : readPage(contentsOf(manual.filePath(name))).links) {
            const QUrl url(link);
            if (!url.isRelative())
                continue;
            const QString target = url.path();
            EXPECT_TRUE(QFileInfo(manual.filePath(target)).isFile()) << name.toStdString() << " links "
                                                                     << link.toStdString();
            if (target.endsWith(QLatin1String(".htm")) && !reached.contains(target)) {
                reached.insert(target);
                queue.append(target);
            }
        }
    }
    for (const QString &name : manualPages())
        EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " is not reached from index.htm";
}

} // namespace
