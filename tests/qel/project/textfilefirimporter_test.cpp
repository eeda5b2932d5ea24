/*
 * Feeds small text files to Qel::TextFileFirImporter and checks the status, the filter and the
 * messages that come out. The importer reads its file on construction, splits the text at a
 * separator and parses each field as a number in a locale; changing either setting parses again. A
 * filter exists exactly while the importer is ready. Files that cannot be opened or are too large
 * end in a status of their own, apart from text that is no list of numbers.
 */
#include "qel/project/textfilefirimporter.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "zan/filters/firfilter.h"
#include "zan/response/samplingmetadata.h"

#include <QFile>
#include <QFileDevice>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Status = Qel::TextFileFirImporter::Status;

const Zan::SamplingMetaData Grid = Zan::StandardGrid;

// Each call overwrites the same taps.txt. The QFile closes when the function returns, which
// flushes the bytes before an importer opens the path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("taps.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
}

} // namespace

TEST(TextFileFirImporter, ParsesTheFile)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        Status status;
        // The expected coefficients; an empty list also means that the importer must not be ready
        // and has no filter.
        std::vector<float> taps;
    };
    // One tap over the maximum. The last case has exactly the maximum, so the two together pin
    // down the boundary.
    const QByteArray tooMany = QByteArray("0.5\n").repeated(Qel::TextFileFirImporter::MaxTaps + 1);
    const Case cases[] = {
        {"trailing line feed", "1\n0.5\n", Status::Ready, {1.0f, 0.5f}},
        {"blank lines and CRLF", "\n1\r\n\r\n-0.25\r\n", Status::Ready, {1.0f, -0.25f}},
        {"odd count padded", "1\n2\n3\n", Status::ReadyPadded, {1.0f, 2.0f, 3.0f, 0.0f}},
        {"empty file", "", Status::NotAllNumbers, {}},
        {"only blanks", "\n \n\t\n", Status::NotAllNumbers, {}},
        {"a word", "1\nx\n", Status::NotAllNumbers, {}},
        {"decimal comma in C locale", "1,5\n2\n", Status::NotAllNumbers, {}},
        {"more taps than a device takes", tooMany, Status::NotAllNumbers, {}},
        {"exactly the most taps", QByteArray("0.5\n").repeated(Qel::TextFileFirImporter::MaxTaps), Status::Ready,
         std::vector<float>(Qel::TextFileFirImporter::MaxTaps, 0.5f)},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        LogCapture log;
        Qel::TextFileFirImporter importer(writeFile(dir, c.content), Grid);
        EXPECT_EQ(importer.status(), c.status) << c.name;
        // Text that is no list of numbers still counts as an opened file without an error message;
        // the status alone tells the refusal.
        EXPECT_TRUE(importer.isOpen()) << c.name;
        EXPECT_TRUE(importer.errorMsg().isEmpty()) << c.name;
        // Padded lists are ready too: "1 2 3" has an odd count, gets a zero appended and is used
        // with 4 taps.
        EXPECT_EQ(importer.isReady(), !c.taps.empty()) << c.name;
        ASSERT_EQ(importer.firFilter() != nullptr, importer.isReady()) << c.name;
        if (importer.firFilter()) {
            // Comparing floats exactly works here because values such as 0.5 and -0.25 have an
            // exact binary form.
            EXPECT_EQ(importer.firFilter()->getFirCoeffs(), c.taps) << c.name;
        }
    }
}

TEST(TextFileFirImporter, SettingsParseAgain)
{
    QTemporaryDir dir;
    Qel::TextFileFirImporter importer(writeFile(dir, "1,5; 2,25;\n"), Grid);
    EXPECT_EQ(importer.status(), Status::NotAllNumbers);
    // With the line feed as separator the whole line is one field, which is no number.
    EXPECT_EQ(importer.model()->stringList(), QStringList{QStringLiteral("1,5; 2,25;")});

    // The spy is attached after construction, so it counts the two setters and not the first
    // parse.
    QSignalSpy changed(&importer, &Qel::TextFileFirImporter::resultChanged);
    importer.setSeparator(QLatin1Char(';'));
    // Splitting at ';' gives "1,5", " 2,25" and a last field with just the line feed. Fields are
    // trimmed and blank ones dropped, which leaves two.
    EXPECT_EQ(importer.model()->stringList(), (QStringList{QStringLiteral("1,5"), QStringLiteral("2,25")}));
    EXPECT_EQ(importer.status(), Status::NotAllNumbers);
    importer.setNumberParsingLocale(QLocale(QLocale::German));
    // Each setter signals once, also the first, after which the status was the same as before.
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(importer.status(), Status::Ready);
    EXPECT_EQ(importer.firFilter()->getFirCoeffs(), (std::vector<float>{1.5f, 2.25f}));

    // Going back to line feeds joins the fields again: the importer stops being ready and gives up
    // its filter.
    importer.setSeparator(QLatin1Char('\n'));
    EXPECT_FALSE(importer.isReady());
    EXPECT_EQ(importer.firFilter(), nullptr);
}

TEST(TextFileFirImporter, UnreadableFiles)
{
    QTemporaryDir dir;
    {
        Qel::TextFileFirImporter importer(dir.filePath(QStringLiteral("missing.txt")), Grid);
        EXPECT_EQ(importer.status(), Status::FileNotOpened);
        EXPECT_FALSE(importer.isOpen());
        EXPECT_EQ(importer.errorMsg(), QStringLiteral("File open failed."));
    }
    {
        // Larger than any tap list: refused before it is held in memory whole.
        QByteArray big(int(Qel::TextFileFirImporter::MaxFileBytes) + 1, '\n');
        LogCapture log;
        Qel::TextFileFirImporter importer(writeFile(dir, big), Grid);
        EXPECT_EQ(importer.status(), Status::FileNotRead);
        EXPECT_FALSE(importer.isOpen());
        EXPECT_EQ(importer.errorMsg(), QStringLiteral("File read failed."));
        EXPECT_EQ(importer.firFilter(), nullptr);
    }
}

// The locale reads "nan" and "inf" as numbers: such taps were reported ready and saved into the project,
// whose reader then refused it. Each field that is no finite number is refused with the line it stands
// on, also one beyond float's range.
TEST(TextFileFirImporter, RefusesTapsThatAreNoFiniteNumberWithTheirLine)
{
    const struct
    {
        const char *name;
        QByteArray content;
        QChar separator;
        const char *problem;
    } cases[] = {
        {"nan first", "nan\n1\n", QLatin1Char('\n'), "Line 1 holds \"nan\", which is no finite number."},
        {"inf first", "inf\n1\n", QLatin1Char('\n'), "Line 1 holds \"inf\", which is no finite number."},
        {"minus inf after blank lines", "1\n\n\n-inf\n", QLatin1Char('\n'), "Line 4 holds \"-inf\", which is no finite number."},
        {"beyond float", "1\r\n1e39\r\n", QLatin1Char('\n'), "Line 2 holds \"1e39\", which is no finite number."},
        {"NaN among semicolons on line 3", "1;2;\n3;\n\n4;NaN;5", QLatin1Char(';'),
         "Line 4 holds \"NaN\", which is no finite number."},
        {"a word", "1\n2\nx\n", QLatin1Char('\n'), "Line 3 holds \"x\", which is no finite number."},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Qel::TextFileFirImporter importer(writeFile(dir, c.content), Grid);
        // The problem is read after this call, so it belongs to the parse with the separator of
        // the case.
        importer.setSeparator(c.separator);
        EXPECT_EQ(importer.status(), Status::NotAllNumbers);
        EXPECT_EQ(importer.firFilter(), nullptr);
        // As a std::string the text is compared by content with the C string of the case.
        EXPECT_EQ(importer.problem().toStdString(), c.problem);
    }
    // The reported files.
    for (const char *name : {"nan-tap.txt", "inf-tap.txt"}) {
        SCOPED_TRACE(name);
        Qel::TextFileFirImporter importer(TestData::path(QStringLiteral("project/fir/%1").arg(QLatin1String(name))), Grid);
        EXPECT_EQ(importer.status(), Status::NotAllNumbers);
        EXPECT_TRUE(importer.problem().startsWith(QStringLiteral("Line 1 holds"))) << qPrintable(importer.problem());
    }
    // A finite list reads, with no problem told.
    Qel::TextFileFirImporter finite(writeFile(dir, "1\n-3.4e38\n"), Grid);
    // -3.4e38 lies just inside float's range, which ends near 3.4028e38, while the 1e39 above lies
    // beyond it.
    EXPECT_TRUE(finite.isReady());
    EXPECT_TRUE(finite.problem().isEmpty());
}
