// The text curve reader over the tables of tests/data/measurement/textcurve (made by
// make_text_curves.py beside them).

#include "app/designer/measurement/stringtablemodel.h"
#include "app/designer/measurement/textfilecurveimporter.h"
#include "support/peakmemory.h"
#include "support/testdata.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

QString textCurve(const char *name) { return TestData::path(QStringLiteral("measurement/textcurve/") + QLatin1String(name)); }

// One table file, the settings to read it with and the expected outcome. Scheme and status hold
// the importer's enumerators as plain ints; rate and bins are 0 and not looked at when the status
// is not Ready.
struct Case
{
    const char *file;
    int headerLines;
    bool footerIgnored;
    int scheme;
    int status;
    double sampleRateHz; // when Ready
    int bins;            // when Ready
    // Rows the table model shows after the header lines are taken off. Blank lines count, also the
    // one after the last line end, so this is usually more than the number of bins.
    int tableRows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.file << " with " << c.headerLines << " header line(s)"; }

class TextCurveTable : public ::testing::TestWithParam<Case>
{
};

TEST_P(TextCurveTable, ReadsAsTheCaseSays)
{
    const Case c = GetParam();
    TextFileCurveImporter importer(textCurve(c.file));
    // The constructor already opens and parses the file, so a missing table ends the case here
    // with the importer's own message.
    ASSERT_TRUE(importer.isOpen()) << importer.errorMsg().toStdString();
    // Changing a setting parses again. The passing states between the three calls are not judged,
    // only the result once all are set.
    importer.setNHeaderLines(c.headerLines);
    importer.setFooterIgnored(c.footerIgnored);
    importer.setColumnScheme(c.scheme);
    EXPECT_EQ(importer.status(), c.status);
    EXPECT_EQ(importer.tableModel()->rowCount(), c.tableRows);
    if (c.status == TextFileCurveImporter::Ready) {
        EXPECT_DOUBLE_EQ(importer.meta().sampleRate(), c.sampleRateHz);
        EXPECT_EQ(importer.meta().nSamples(), std::uint64_t(c.bins));
        EXPECT_EQ(importer.curve().first.size(), c.bins);
        // The bins include both 0 and half the sample rate, so there is one step less than there
        // are bins. For 9 bins at 48000 Hz that is 8 steps of 3000 Hz, or 18849.6 rad/s.
        EXPECT_DOUBLE_EQ(importer.meta().omegaStep(), 3.14159265358979323846 * c.sampleRateHz / (c.bins - 1));
    } else {
        EXPECT_TRUE(importer.curve().first.isEmpty()) << "a failed parse leaves the empty curve";
        // A rate of -1 marks sampling data that were not set, so a failed parse cannot be taken
        // for a curve with a usable rate.
        EXPECT_DOUBLE_EQ(importer.meta().sampleRate(), -1);
    }
}

using I = TextFileCurveImporter;
// The accepted curves have 2^n + 1 bins: 9, 1025 or 8193. 1000 rows are a bad count, while 8 rows
// are reported as too few. In footer.txt the 1025 data rows, two footer lines and the blank last
// line make 1028 table rows; with the footer ignored 1025 remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCurveTable,
    ::testing::Values(Case{"hz_48k.txt", 1, false, I::RealImag, I::Ready, 48000, 8193, 8194},
                      Case{"khz_48k.txt", 1, false, I::RealImag, I::Ready, 48000, 8193, 8194},
                      Case{"khz_44k1.txt", 1, false, I::RealImag, I::Ready, 44100, 1025, 1026},
                      Case{"hz_30k_last.txt", 1, false, I::RealImag, I::SampleRateNotFound, 0, 0, 1026},
                      Case{"hz_1000_rows.txt", 1, false, I::RealImag, I::BadSampleCount, 0, 0, 1001},
                      Case{"hz_8_rows.txt", 1, false, I::RealImag, I::TooFewSamples, 0, 0, 9},
                      Case{"blank_after_header.txt", 1, false, I::RealImag, I::ColumnsNotIdentified, 0, 0, 11},
                      // The header line itself does not convert.
                      Case{"hz_48k.txt", 0, false, I::RealImag, I::NotANumber, 0, 0, 8195},
                      Case{"footer.txt", 1, false, I::RealImag, I::NotANumber, 0, 0, 1028},
                      Case{"footer.txt", 1, true, I::RealImag, I::Ready, 44100, 1025, 1025},
                      Case{"double_commas.txt", 1, false, I::RealImag, I::Ready, 48000, 9, 10},
                      Case{"blank_inside.txt", 1, false, I::RealImag, I::Ready, 48000, 9, 14},
                      Case{"hz_from_20.txt", 1, false, I::RealImag, I::FrequenciesNotFromZero, 0, 0, 1026},
                      Case{"hz_uneven_middle.txt", 1, false, I::RealImag, I::NonLinearFrequencies, 0, 0, 1026},
                      Case{"db_94.txt", 1, false, I::DecibelPhase, I::Ready, 48000, 9, 10}));

TEST(TextCurveImporter, ValuesFollowTheColumnScheme)
{
    TextFileCurveImporter importer(textCurve("db_94.txt"));
    importer.setNHeaderLines(1);
    importer.setColumnScheme(TextFileCurveImporter::DecibelPhase);
    ASSERT_EQ(importer.status(), TextFileCurveImporter::Ready);
    // 94 dB above 20 micropascals is 0.00002 * 10^(94 / 20) = 1.0024 Pa, and a phase of 0 leaves
    // no imaginary part.
    EXPECT_NEAR(importer.curve().first.at(0).real(), 1.0024, 1e-4);
    EXPECT_NEAR(importer.curve().first.at(0).imag(), 0.0, 1e-7);

    TextFileCurveImporter real(textCurve("khz_44k1.txt"));
    // No column scheme is set here: the importer starts out reading the columns after the
    // frequency as real and imaginary part.
    real.setNHeaderLines(1);
    ASSERT_EQ(real.status(), TextFileCurveImporter::Ready);
    EXPECT_FLOAT_EQ(real.curve().first.at(0).real(), 0.5);
    EXPECT_FLOAT_EQ(real.curve().first.at(0).imag(), 0.0);
    // Magnitude 0.5 at phase 0 degrees reads the same as the real part.
    real.setColumnScheme(TextFileCurveImporter::MagnitudePhase);
    EXPECT_FLOAT_EQ(real.curve().first.at(0).real(), 0.5);
    // The column titles follow the scheme too. Column 3 lies past frequency, magnitude and phase,
    // so it has no title.
    EXPECT_EQ(real.tableModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Magnitude [Pa]"));
    EXPECT_EQ(real.tableModel()->headerData(3, Qt::Horizontal).toString(), QString());
}

TEST(TextCurveImporter, HeaderAndFooterAreReported)
{
    TextFileCurveImporter importer(textCurve("footer.txt"));
    // The spies are connected after the constructor has parsed once, so they count only the parses
    // caused by the two setters.
    QSignalSpy header(&importer, &TextFileCurveImporter::headerChanged);
    QSignalSpy footer(&importer, &TextFileCurveImporter::footerChanged);
    QSignalSpy result(&importer, &TextFileCurveImporter::resultChanged);
    // This parse stops at the footer text, which is no number, yet the header line has been split
    // off and reported by then.
    importer.setNHeaderLines(1);
    ASSERT_EQ(header.count(), 1);
    EXPECT_EQ(header.at(0).at(0).toString(), QStringLiteral("Frequency,Real,Imag"));
    EXPECT_EQ(footer.count(), 0) << "a parse that fails on a number reports no footer";
    importer.setFooterIgnored(true);
    ASSERT_EQ(footer.count(), 1);
    EXPECT_EQ(footer.at(0).at(0).toString(), QStringLiteral("End of data\nAverages: 16\n"));
    // One result for each setter call, the failed parse included, so a listener also learns of
    // failures.
    EXPECT_EQ(result.count(), 2);
}

TEST(TextCurveImporter, ReadingFailures)
{
    TextFileCurveImporter missing(QStringLiteral("/nonexistent/curve.txt"));
    EXPECT_EQ(missing.status(), TextFileCurveImporter::FileOpenFailed);
    EXPECT_EQ(missing.errorMsg(), QStringLiteral("File open failed."));
    EXPECT_FALSE(missing.isOpen());

    // This shares its status with the oversized file below; only the message tells the two apart.
    TextFileCurveImporter oneLine(textCurve("one_line.txt"));
    EXPECT_EQ(oneLine.status(), TextFileCurveImporter::FileReadFailed);
    EXPECT_EQ(oneLine.errorMsg(), QStringLiteral("File read failed."));

    QTemporaryDir folder;
    QFile big(folder.filePath(QStringLiteral("big.txt")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing gives the file its length without writing the content. One byte above the limit is
    // the smallest size that must be refused.
    ASSERT_TRUE(big.resize(TextFileCurveImporter::MaxFileBytes + 1));
    big.close();
    TextFileCurveImporter tooLarge(big.fileName());
    EXPECT_EQ(tooLarge.status(), TextFileCurveImporter::FileReadFailed);
    EXPECT_EQ(tooLarge.errorMsg(), QStringLiteral("File too large."));
}

TEST(TextCurveImporter, OneLineWithItsLineEndIsParsed)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("line.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written in binary mode, so both characters of the line end reach the file on any platform. A
    // reader that split at the line feed alone would leave a carriage return in the last field.
    file.write("0,1,2\r\n");
    file.close();
    TextFileCurveImporter importer(file.fileName());
    EXPECT_TRUE(importer.isOpen());
    // The one row is split and shown, but it is far too short for a curve. TooFewSamples therefore
    // shows that the file got past reading and into the parser.
    EXPECT_EQ(importer.status(), TextFileCurveImporter::TooFewSamples);
    EXPECT_EQ(importer.tableModel()->data(importer.tableModel()->index(0, 2)).toString(), QStringLiteral("2"))
        << "the carriage return is read as a line end";
}

// "nan" and "inf" convert as numbers but are none: a table holding one is refused like any other
// non-number, wherever it stands.
TEST(TextCurveImporter, NonFiniteValuesAreNotNumbers)
{
    QTemporaryDir folder;
    const char *tokens[] = {"nan", "inf", "-inf", "NaN", "Inf"};
    for (const char *token : tokens) {
        for (int field = 0; field < 3; ++field) {
            SCOPED_TRACE(testing::Message() << token << " in field " << field);
            // The same file is rewritten for all 15 combinations; Truncate drops the former
            // content, so no rest of a longer table stays behind.
            QFile file(folder.filePath(QStringLiteral("curve.txt")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("Frequency,Real,Imag\n");
            // The nine rows run from 0 to 24000 Hz in steps of 3000, which would be a proper 48000
            // Hz curve. The token put into row 4, neither the first nor the last, is thus the only
            // reason to refuse the table.
            for (int row = 0; row < 9; ++row) {
                QStringList fields{QString::number(row * 3000), QStringLiteral("1"), QStringLiteral("0")};
                if (row == 4)
                    fields[field] = QLatin1String(token);
                file.write(fields.join(QLatin1Char(',')).toLatin1() + '\n');
            }
            // Closing flushes the buffered rows; the importer opens the file by its name and would
            // otherwise miss them.
            file.close();
            TextFileCurveImporter importer(file.fileName());
            importer.setNHeaderLines(1);
            EXPECT_EQ(importer.status(), TextFileCurveImporter::NotANumber);
            EXPECT_TRUE(importer.curve().first.isEmpty());
        }
    }
}

} // namespace

namespace {

// Writes lines made by line(k) for k = 0 .. n-1, each followed by "\n".
template <class Line>
QString writeLines(const QTemporaryDir &folder, const char *name, qint64 n, Line line)
{
    // The check does not end the function, because a fatal assertion is not possible where a value
    // is returned.
    QFile file(folder.filePath(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray chunk;
    for (qint64 k = 0; k < n; ++k) {
        chunk += line(k);
        chunk += '\n';
        // Lines are gathered to about 1 MiB before they are written. This spares up to 30 million
        // small writes and keeps the whole file out of this process's memory.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    // The name is copied out before the local QFile is destroyed, which closes and flushes the
    // file, so callers get a complete file.
    return file.fileName();
}

} // namespace

// A 60 MB file of "0" lines took 3.45 GB and 17 s before it read as ColumnsNotIdentified, 2 M rows of
// 28 MB 634 MB: every line and every field was a string of its own, twice. The text is held once and
// split as it is read or shown, and a file of more lines than a curve can have rows is refused unsplit.
// Peak memory is measured in a child process: 3.3 GB, 643 MB, 115 MB and 433 MB before, about 61, 14, 11
// and 63 MB now.
TEST(TextCurveImporter, PeakMemoryIsASmallMultipleOfTheFile)
{
    QTemporaryDir folder;
    // 2^20 + 1 = 1048577 bins, the size of the curve that must still be read. The files of 2 and
    // 30 million lines lie above it and are refused; 1 million lines lie below it, so that file is
    // split and fails on its single column.
    constexpr qint64 Bins = (qint64(1) << 20) + 1;
    const double stepHz = 24000.0 / double(Bins - 1);
    const struct
    {
        const char *name;
        QString file;
        int status;
        int tableRows;
        // The limits are about two to three and a half times the growth stated above, which leaves
        // room for allocator differences but not for a string per line or field.
        long maxGrowthKiB;
    } cases[] = {
        {"60 MB of 0 lines", writeLines(folder, "zeros60.txt", 30000000, [](qint64) { return QByteArray("0"); }),
         TextFileCurveImporter::FileReadFailed, 0, 150 * 1024},
        {"2 M rows of three columns", writeLines(folder, "rows2m.txt", 2000000, [](qint64) { return QByteArray("0,0,0"); }),
         TextFileCurveImporter::FileReadFailed, 0, 48 * 1024},
        {"1 M lines of 0", writeLines(folder, "zeros1m.txt", 1000000, [](qint64) { return QByteArray("0"); }),
         TextFileCurveImporter::ColumnsNotIdentified, 1000001, 32 * 1024},
        {"a curve of 2^20 bins", writeLines(folder, "curve.txt", Bins, [stepHz](qint64 k) {
             // Fifteen digits keep neighbouring frequencies apart. The step is only 0.0229 Hz, and
             // with the default of six digits 23999.977 would be written as 24000, the same as the
             // last row.
             return QByteArray::number(double(k) * stepHz, 'g', 15) + ",1,0";
         }),
         TextFileCurveImporter::Ready, int(Bins) + 1, 120 * 1024}, // the table shows the last, blank line too
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Measured first: what this process frees later would hide a child's allocations.
        const std::optional<long> growth = PeakMemory::growthKiB([&] { TextFileCurveImporter importer(c.file); });
        // Without a measured growth the limit is passed over, but the parse results below are
        // checked all the same.
        if (growth) {
            EXPECT_LT(*growth, c.maxGrowthKiB);
        }
        {
            // Imported once more in this process to look at the result. The inner block frees it
            // before the next file is measured.
            TextFileCurveImporter importer(c.file);
            EXPECT_EQ(importer.status(), c.status);
            EXPECT_EQ(importer.tableModel()->rowCount(), c.tableRows);
            if (c.status == TextFileCurveImporter::Ready) {
                EXPECT_EQ(importer.curve().first.size(), Bins);
            }
            if (c.status == TextFileCurveImporter::FileReadFailed) {
                // Too many lines give the same message as too many bytes.
                EXPECT_EQ(importer.errorMsg(), QStringLiteral("File too large."));
            }
        }
    }
}
