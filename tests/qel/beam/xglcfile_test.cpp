// The loudspeaker-configuration export of a coded three-channel array against samples computed with
// scipy (tests/data/beam/make_xglc_reference.py), and its refusals.

#include "qel/beam/beamsteeringarray.h"
#include "qel/scenario/xglcfile.h"

#include "support/codedbeamarray.h"
#include "support/logcapture.h"
#include "support/testdata.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Returns the file's lines without their newlines. A file ending in a newline leaves one empty
// piece after the last split, which is dropped so that size() is the true line count. A file that
// can't be opened only records a failure and gives an empty list, so callers assert the size
// before indexing.
QStringList readLines(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The first text is written twice on the "Used System" line and the second once, at its end.
const Qel::XglcFile::HeaderInfoFile UnknownSystem{QStringLiteral("-- unknown --"), QStringLiteral("-- unknown --"),
                                                  QStringLiteral("Frame 1")};
const Qel::XglcFile::HeaderInfoElement Element{QStringLiteral("Box A"), QStringLiteral("Filter 7"), 3};

TEST(XglcFile, ThreeChannelsAsTheReferenceSamplesThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("array.xglc"));
    const auto array = CodedBeamArray::make();
    Qel::XglcFile file(path);
    ASSERT_TRUE(file.exportFilters(array.get(), UnknownSystem, Element, 513)) << file.errorString().toStdString();

    const QStringList lines = readLines(path);
    // 20 header lines, three filter blocks of 17 + 513 lines and 9 closing lines: 20 + 1590 + 9 =
    // 1619. The assertion must be fatal because everything below indexes into the list.
    ASSERT_EQ(lines.size(), 1619);
    EXPECT_EQ(lines[0], QStringLiteral("\"GLC\""));
    EXPECT_EQ(lines[4], QStringLiteral("\"Used System\", \"-- unknown --\", \"-- unknown --\", \"VYK\", 2, \"-- unknown --\""));
    EXPECT_EQ(lines[8], QStringLiteral("\"Angle\", 0"));
    EXPECT_EQ(lines[11], QStringLiteral("\"Box Type\", \"Box A\""));
    EXPECT_EQ(lines[19], QStringLiteral("\"Internal Filters To Override\", 3"));
    EXPECT_EQ(lines[lines.size() - 1], QStringLiteral("\"Filters\", 0"));
    EXPECT_EQ(lines[lines.size() - 9], QStringLiteral("\"External Filter\""));

    const QJsonObject ref = QJsonDocument::fromJson(TestData::read("beam/xglc_reference.json")).object();
    const QJsonArray channels = ref["channels"].toArray();
    // Unreadable or malformed JSON yields an empty array here, so the test stops instead of
    // comparing against default zeros.
    ASSERT_EQ(channels.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int start = 20 + i * (17 + 513);
        EXPECT_EQ(lines[start], QStringLiteral("\"Override Internal Filter\", \"S%1\"").arg(i));
        EXPECT_EQ(lines[start + 9], QStringLiteral("\"Filter\", \"\", \"\""));
        // arg() formats a double with six significant digits, so the delay is compared as text at
        // that precision.
        EXPECT_EQ(lines[start + 13], QStringLiteral("\"Delay\", %1").arg(channels[i].toObject()["delay_ms"].toDouble()));
        EXPECT_EQ(lines[start + 14], QStringLiteral("\"Frequency Samples\", 513"));
        // 513 bins from 0 Hz up to half the sample rate belong to a block of 2 * (513 - 1) = 1024
        // time samples.
        EXPECT_EQ(lines[start + 15], QStringLiteral("\"Time Samples\", 1024"));
        EXPECT_EQ(lines[start + 16], QStringLiteral("\"Sample Rate\", 48000"));
        const QJsonArray samples = channels[i].toObject()["samples"].toArray();
        for (int k = 0; k < 513; ++k) {
            const QStringList fields = lines[start + 17 + k].split(QStringLiteral(", "));
            // Fatal, since a shorter line would make the field accesses below run past the list.
            ASSERT_EQ(fields.size(), 4) << k;
            ASSERT_EQ(fields[0], QStringLiteral("\"Sample\"")) << k;
            // The reference triple has no label, so e[0] belongs to fields[1], and so on.
            const QJsonArray e = samples[k].toArray();
            EXPECT_DOUBLE_EQ(fields[1].toDouble(), e[0].toDouble()) << k;
            // Single precision, and the delay taken out.
            EXPECT_NEAR(fields[2].toDouble(), e[1].toDouble(), 2e-6 * (1.0 + std::abs(e[1].toDouble()))) << k;
            EXPECT_NEAR(fields[3].toDouble(), e[2].toDouble(), 2e-6 * (1.0 + std::abs(e[1].toDouble()))) << k;
        }
        EXPECT_TRUE(lines[start + 17].startsWith(QStringLiteral("\"Sample\", 0, "))) << lines[start + 17].toStdString();
        EXPECT_TRUE(lines[start + 17 + 512].startsWith(QStringLiteral("\"Sample\", 24000, ")));
    }
}

// A refused export must report false, give an error text and leave a file already at the path
// untouched.
TEST(XglcFile, RefusalsLeaveThePathAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.xglc"));
    {
        // The inner scope closes the file, so its content is on disk before any export is tried.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous export\n");
    }
    const auto array = CodedBeamArray::make();
    // One bin would mean 2 * (1 - 1) = 0 time samples and no frequency step, and no bins leave
    // nothing to write.
    for (const std::size_t bins : {std::size_t(0), std::size_t(1)}) {
        Qel::XglcFile file(path);
        EXPECT_FALSE(file.exportFilters(array.get(), UnknownSystem, Element, bins));
        EXPECT_FALSE(file.errorString().isEmpty());
    }
    EXPECT_EQ(readLines(path), QStringList{QStringLiteral("previous export")});

    // The parent folder doesn't exist, so valid arguments still have to end in a reported failure.
    Qel::XglcFile nowhere(dir.filePath(QStringLiteral("missing/folder/array.xglc")));
    EXPECT_FALSE(nowhere.exportFilters(array.get(), UnknownSystem, Element, 513));
    EXPECT_FALSE(nowhere.errorString().isEmpty());
}

// The format has no escape for a double quote inside a text.
TEST(XglcFile, DoubleQuotesInDefinitionTextsBecomeSingleQuotes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quoted.xglc"));
    const auto array = CodedBeamArray::make();
    // Must exist before the export, or the warning checked below would go unrecorded.
    LogCapture log;
    Qel::XglcFile file(path);
    ASSERT_TRUE(file.exportFilters(array.get(), {QStringLiteral("Line 8\" Pro"), QStringLiteral("Maker"), QStringLiteral("F")},
                                   Element, 2));
    const QStringList lines = readLines(path);
    EXPECT_EQ(lines[4], QStringLiteral("\"Used System\", \"Line 8' Pro\", \"Line 8' Pro\", \"VYK\", 2, \"Maker\""));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Double quotes written as single quotes"})) << log.text().toStdString();
    // The fixed line counts hold for the smallest grid as well: with 2 bins the file has 20 + 57 +
    // 9 = 86 lines.
    EXPECT_EQ(lines.size(), 10 + 10 + 3 * (17 + 2) + 9);
}

} // namespace
