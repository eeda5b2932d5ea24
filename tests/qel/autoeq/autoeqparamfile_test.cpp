#include "qel/autoeq/autoeqparamfile.h"

#include "support/autoeqconfigs.h"
#include "support/filesizelimit.h"
#include "support/hostilenumbers.h"
#include "support/testdata.h"
#include "zan/filters/autoeqconfig.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

namespace {

using Zan::AutoEqConfig;
using Zan::BiquadParam;
namespace File = Qel::AutoEqParamFile;

QString caseFile(const char *name) { return TestData::path(QStringLiteral("autoeq/aeq/%1.aeq").arg(QLatin1String(name))); }

// The configuration of tests/data/autoeq/aeq/valid.aeq.
AutoEqConfig validConfig()
{
    AutoEqConfig c;
    c.lowCutOffFilterChar = Zan::CharBessel;
    c.lowCutOffFreq = 80.0;
    c.lowCutOffOrder = 6;
    c.highCutOffFilterChar = Zan::CharLinkwitzRiley;
    c.highCutOffFreq = 16000.0;
    c.highCutOffOrder = 2;
    c.slopeDbOctave = -1.5;
    c.logSmoothBWOctFraction = 6.0;
    c.maxBoost_dB = 9.5;
    c.nTaps = 2048;
    c.biquads = {{BiquadParam{250.0, Zan::EqBell, 1.4, -3.0}, true},
                 {BiquadParam{4000.0, Zan::EqHighShelf6, 0.7, 2.5}, false}};
    return c;
}

struct ReadableCase
{
    const char *file;
    std::function<void(AutoEqConfig &)> expectedChange;
};

TEST(AutoEqParamFileTest, ReadsFilesThatKeepTheRules)
{
    const ReadableCase cases[] = {
        {"valid", [](AutoEqConfig &) {}},
        {"renamed_root", [](AutoEqConfig &) {}},
        {"reordered_members", [](AutoEqConfig &) {}},
        {"version_7", [](AutoEqConfig &) {}},
        {"number_as_integer", [](AutoEqConfig &c) { c.maxBoost_dB = 100.0; }},
        {"no_bands", [](AutoEqConfig &c) { c.biquads.clear(); }},
        {"twenty_bands",
         [](AutoEqConfig &c) {
             c.biquads.clear();
             for (int i = 0; i < 20; ++i)
                 c.biquads.append({BiquadParam{100.0 + 50.0 * i, Zan::EqBell, 1.0, 1.0}, true});
         }},
    };
    for (const ReadableCase &t : cases) {
        SCOPED_TRACE(t.file);
        AutoEqConfig expected = validConfig();
        t.expectedChange(expected);
        try {
            expectEqualConfigs(File::read(caseFile(t.file)), expected);
        } catch (const Qel::AutoEqParamFileError &e) {
            ADD_FAILURE() << qPrintable(e.message());
        }
    }
}

// A zero beyond the parser's fast path (many places, a large negative exponent) went through undefined
// behaviour and read as some other number; each spelling reads as zero, other numbers as they are, and
// numbers beyond a double, which the parser read out of bounds for, are refused.
TEST(AutoEqParamFileTest, ZerosInAnySpellingReadAsZero)
{
    QFile valid(caseFile("valid"));
    ASSERT_TRUE(valid.open(QIODevice::ReadOnly));
    const QByteArray text = valid.readAll();
    ASSERT_TRUE(text.contains("\"slopeDbOctave\": -1.5,"));
    const struct { const char *spelling; double value; } cases[] = {
        {"0.0000000000000000000000000000000000000", 0.0},
        {"-0.00000000000000000000000000000", 0.0},
        {"0e-30", 0.0},
        {"0.0E-400", 0.0},
        {"0.00000000000000000000000000000000000001", 1e-38},
        {"-1.50000000000000000000000000000", -1.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spelling);
        QByteArray json = text;
        json.replace("\"slopeDbOctave\": -1.5,", QByteArray("\"slopeDbOctave\": ") + c.spelling + ",");
        try {
            EXPECT_EQ(File::fromJson(json).slopeDbOctave, c.value);
        } catch (const Qel::AutoEqParamFileError &e) {
            ADD_FAILURE() << qPrintable(e.message());
        }
    }
    // Text that only looks like a zero stays as it is: in a name, and where the number is malformed. A
    // zero written plainly must not join an exponent after it into a number that was not there.
    for (const char *spelling : {"0.", "0e0e66", "-0.0000000000000000000000000e5E-9", "0.00E1e400"}) {
        QByteArray malformed = text;
        malformed.replace("\"slopeDbOctave\": -1.5,", QByteArray("\"slopeDbOctave\": ") + spelling + ",");
        EXPECT_THROW(File::fromJson(malformed), Qel::AutoEqParamFileError) << spelling;
    }
    // From 10^309 up the parser read its table of powers of ten beyond the end: refused, as infinities are.
    for (const QByteArray &huge : {QByteArray(180, '3') + "e222", "3" + QByteArray(400, '5'), QByteArray("0.000001e315")}) {
        QByteArray json = text;
        json.replace("\"slopeDbOctave\": -1.5,", "\"slopeDbOctave\": " + huge + ",");
        EXPECT_THROW(File::fromJson(json), Qel::AutoEqParamFileError) << huge.left(20).constData();
    }
    // Read as the double it is, and then refused: beyond the slope's range.
    QByteArray huge = text;
    huge.replace("\"slopeDbOctave\": -1.5,", "\"slopeDbOctave\": 1e308,");
    EXPECT_THROW(File::fromJson(huge), Qel::AutoEqParamFileError);
    // The parser reads the number before the text that follows it.
    QByteArray followed = text;
    followed.replace("\"slopeDbOctave\": -1.5,", "\"slopeDbOctave\": 0.00000000000000000000000000000-1,");
    EXPECT_THROW(File::fromJson(followed), Qel::AutoEqParamFileError);
    QByteArray renamed = text;
    renamed.replace("\"AutoEqConfig\"", "\"0.0000000000000000000000000000e-30\"");
    EXPECT_EQ(File::fromJson(renamed).slopeDbOctave, -1.5);
}

// Numbers whose first significant digit lies far behind the point, or whose exponent has leading zeros
// or lies near -2^31, sent the parser's number path out of bounds and ended the program; each reads as
// the double it rounds to, and one beyond the doubles is refused with a reason.
TEST(AutoEqParamFileTest, NumberSpellingsReadAsTheirValueOrAreRefused)
{
    QFile valid(caseFile("valid"));
    ASSERT_TRUE(valid.open(QIODevice::ReadOnly));
    const QByteArray text = valid.readAll();
    ASSERT_TRUE(text.contains("\"slopeDbOctave\": -1.5,"));
    for (const HostileNumbers::Spelling &c : HostileNumbers::spellings()) {
        SCOPED_TRACE(c.name);
        QByteArray json = text;
        json.replace("\"slopeDbOctave\": -1.5,", "\"slopeDbOctave\": " + c.text + ",");
        // A number the parser reads but the slope's range does not hold is refused as well, naming the range.
        const bool inRange = c.value && std::fabs(*c.value) <= 20.0;
        try {
            const double read = File::fromJson(json).slopeDbOctave;
            ASSERT_TRUE(inRange) << read;
            EXPECT_DOUBLE_EQ(read, *c.value);
            EXPECT_EQ(std::signbit(read), std::signbit(*c.value));
        } catch (const Qel::AutoEqParamFileError &e) {
            EXPECT_FALSE(inRange) << qPrintable(e.message());
            EXPECT_FALSE(e.message().isEmpty());
            if (c.value) {
                EXPECT_TRUE(e.message().contains(QLatin1String("between -20 and 20 dB/oct"))) << qPrintable(e.message());
            }
        }
    }
    // The reported files, whole.
    for (const char *name : {"long-zero-run.aeq", "zeros-400.aeq"}) {
        SCOPED_TRACE(name);
        const QString path = TestData::path(QStringLiteral("fuzz/autoeqparamfile/%1").arg(QLatin1String(name)));
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_THROW(File::read(path), Qel::AutoEqParamFileError);
    }
}

TEST(AutoEqParamFileTest, RefusesFilesThatBreakARuleOrHoldValuesNoSubsystemHolds)
{
    const char *cases[] = {
        "truncated", "empty", "integer_as_number", "config_without_version", "first_band_without_version",
        "missing_member", "negative_version", "integer_beyond_32_bits", "active_as_number", "bands_as_object",
        "number_as_text",
        // Beyond the format's rules: what the band list, the boxes and the filter design cannot hold.
        "twenty_one_bands", "nan_frequency", "order_3", "characteristic_9", "eq_type_11", "zero_quality",
    };
    for (const char *name : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(File::read(caseFile(name)), Qel::AutoEqParamFileError);
    }
}

TEST(AutoEqParamFileTest, RefusesAMissingFileAndOneAboveTheBound)
{
    QTemporaryDir dir;
    EXPECT_THROW(File::read(dir.filePath(QStringLiteral("absent.aeq"))), Qel::AutoEqParamFileError);

    // A valid document padded with blanks to 10 MB: refused for its size, not parsed.
    QByteArray big = TestData::read(QStringLiteral("autoeq/aeq/valid.aeq"));
    big.append(QByteArray(10 * 1024 * 1024 - big.size(), ' '));
    const QString path = dir.filePath(QStringLiteral("big.aeq"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(big), big.size());
    file.close();
    try {
        File::read(path);
        ADD_FAILURE() << "read";
    } catch (const Qel::AutoEqParamFileError &e) {
        EXPECT_TRUE(e.message().contains(QString::number(File::MaxFileBytes))) << qPrintable(e.message());
    }
    // The same document within the bound is read.
    EXPECT_NO_THROW(File::fromJson(big.left(File::MaxFileBytes)));
}

TEST(AutoEqParamFileTest, WritesTheLayoutAndReadsItBack)
{
    QTemporaryDir dir;
    // A name with an accent is opened as given.
    const QString path = dir.filePath(QString::fromUtf8("Sal\u00e9 1.aeq"));
    const AutoEqConfig written = validConfig();
    File::write(path, written);
    ASSERT_TRUE(QFile::exists(path));
    expectEqualConfigs(File::read(path), written);

    const QByteArray text = TestData::read(QStringLiteral("autoeq/aeq/valid.aeq"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    // Four spaces a level, integral doubles with ".0", the band version in the first band only.
    EXPECT_TRUE(json.contains("\n    \"AutoEqConfig\": {\n        \"cereal_class_version\": 0,\n"));
    EXPECT_TRUE(json.contains("\"lowCutOffFreq\": 80.0,"));
    EXPECT_TRUE(json.contains("\"nTaps\": 2048,"));
    EXPECT_EQ(json.count("cereal_class_version"), 2);
    // The member order is the one of the committed file, which follows the layout.
    const QJsonObject mine = QJsonDocument::fromJson(json).object().value(QLatin1String("AutoEqConfig")).toObject();
    const QJsonObject theirs = QJsonDocument::fromJson(text).object().value(QLatin1String("AutoEqConfig")).toObject();
    EXPECT_EQ(mine, theirs);
    int last = -1;
    for (const char *member : {"cereal_class_version", "lowCutOffFilterChar", "lowCutOffFreq", "lowCutOffOrder",
                               "highCutOffFilterChar", "highCutOffFreq", "highCutOffOrder", "slopeDbOctave",
                               "logSmoothBWOctFraction", "maxBoost_dB", "nTaps", "biquads"}) {
        const int at = json.indexOf(QByteArray("\"") + member + "\"");
        EXPECT_GT(at, last) << member;
        last = at;
    }

    AutoEqConfig none;
    File::write(path, none);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"biquads\": []"));
    expectEqualConfigs(File::read(path), none);
}

TEST(AutoEqParamFileTest, AFailedWriteKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.aeq"));
    File::write(path, validConfig());
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    AutoEqConfig many;
    for (int i = 0; i < 20; ++i)
        many.biquads.append({BiquadParam{}, true});
    {
        FileSizeLimit limit(100);
        EXPECT_THROW(File::write(path, many), Qel::AutoEqParamFileError);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_THROW(File::write(dir.filePath(QStringLiteral("no/such/folder.aeq")), many), Qel::AutoEqParamFileError);
}

} // namespace

// A band's frequency of 1e308 passed the reader (which checked sign and finiteness only), went into the
// scenario and made the preset tree throw, which ended the program at every start. Every number is now
// held against what the subsystem's boxes and the device's EQ items store; the refusal names the
// value, the number and the range.
TEST(AutoEqParamFileTest, EveryValueIsHeldAgainstTheRangeTheTreeAndTheDeviceStore)
{
    QFile valid(caseFile("valid"));
    ASSERT_TRUE(valid.open(QIODevice::ReadOnly));
    const QByteArray text = valid.readAll();
    // The values tried, in this order; the expectation strings give 'a' (read) or 'r' (refused) per value.
    const char *values[] = {"1e308", "-1e308", "1000000.0", "1e-300", "0.0", "NaN"};
    const struct
    {
        const char *field;
        const char *member; // as valid.aeq writes it, unique in the file
        const char *expected;
        const char *named;  // in the refusal
        const char *range;
    } cases[] = {
        {"HP frequency", "\"lowCutOffFreq\": 80.0", "rrrrrr", "The HP frequency", "between 20 and 24000 Hz"},
        {"LP frequency", "\"highCutOffFreq\": 16000.0", "rrrrrr", "The LP frequency", "between 20 and 24000 Hz"},
        {"max boost", "\"maxBoost_dB\": 9.5", "rrraar", "The maximum boost", "between 0 and 100 dB"},
        {"slope", "\"slopeDbOctave\": -1.5", "rrraar", "The slope", "between -20 and 20 dB/oct"},
        {"smoothing", "\"logSmoothBWOctFraction\": 6.0", "rrrrrr", "The smoothing", "between 1 and 12"},
        {"band frequency", "\"freq\": 250.0", "rrrrrr", "The frequency of EQ band 1", "between 20 and 24000 Hz"},
        {"band gain", "\"gain\": -3.0", "rrraar", "The gain of EQ band 1", "between -80 and 20 dB"},
        {"band Q", "\"q\": 1.4", "rrrrrr", "The quality of EQ band 1", "between 0.1 and 1000"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(text.count(c.member), 1) << c.member;
        for (std::size_t i = 0; i < std::size(values); ++i) {
            SCOPED_TRACE(std::string(c.field) + " = " + values[i]);
            QByteArray json = text;
            const QByteArray member(c.member);
            json.replace(member, member.left(member.indexOf(':') + 2) + values[i]);
            try {
                File::fromJson(json);
                EXPECT_EQ(c.expected[i], 'a') << "read";
            } catch (const Qel::AutoEqParamFileError &e) {
                EXPECT_EQ(c.expected[i], 'r') << qPrintable(e.message());
                EXPECT_TRUE(e.message().startsWith(QLatin1String(c.named))) << qPrintable(e.message());
                EXPECT_TRUE(e.message().contains(QLatin1String(c.range))) << qPrintable(e.message());
            }
        }
    }
    // The type is a choice number: 0 (low pass 6) to 10 (allpass 12), written as a whole number.
    const struct
    {
        const char *type;
        const char *refusal; // null: read
    } types[] = {
        {"0", nullptr},
        {"10", nullptr},
        {"-1", "The type of EQ band 1 cannot be -1: it takes 0 to 10."},
        {"11", "The type of EQ band 1 cannot be 11: it takes 0 to 10."},
        {"1000000", "The type of EQ band 1 cannot be 1000000: it takes 0 to 10."},
        {"1e308", "\"type\" of EQ band 1 is 1e+308, not a whole number."},
        {"NaN", "\"type\" of EQ band 1 is nan, not a whole number."},
        {"4.5", "\"type\" of EQ band 1 is 4.5, not a whole number."},
    };
    for (const auto &t : types) {
        SCOPED_TRACE(t.type);
        QByteArray json = text;
        json.replace("\"type\": 4", QByteArray("\"type\": ") + t.type);
        try {
            const AutoEqConfig read = File::fromJson(json);
            EXPECT_FALSE(t.refusal) << "read";
            EXPECT_EQ(int(read.biquads.first().first.type), QByteArray(t.type).toInt());
        } catch (const Qel::AutoEqParamFileError &e) {
            ASSERT_TRUE(t.refusal) << qPrintable(e.message());
            EXPECT_EQ(e.message().toStdString(), t.refusal);
        }
    }
    // The reported file, whole (930 bytes), and its twin for the gain.
    for (const char *name : {"band_frequency_1e308", "band_gain_1e308"}) {
        SCOPED_TRACE(name);
        try {
            File::read(caseFile(name));
            ADD_FAILURE() << "read";
        } catch (const Qel::AutoEqParamFileError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("cannot be 1e+308"))) << qPrintable(e.message());
        }
    }
}

// The archive's own refusals ("rapidjson internal assertion failure: IsObject()", "provided NVP
// (cereal_class_version) not found") named nothing the user could find in the file; each refusal now
// says what in the file is wrong.
TEST(AutoEqParamFileTest, RefusalsNameWhatInTheFileIsWrong)
{
    const struct
    {
        const char *file;
        const char *refusal;
    } cases[] = {
        {"config_without_version", "\"cereal_class_version\" is missing from the configuration."},
        {"first_band_without_version", "\"cereal_class_version\" is missing from EQ band 1."},
        {"negative_version", "\"cereal_class_version\" of the configuration is -1, not a whole number from 0 up."},
        {"missing_member", "\"slopeDbOctave\" is missing from the configuration."},
        {"integer_as_number", "\"lowCutOffOrder\" of the configuration is 4.0, not a whole number."},
        {"integer_beyond_32_bits", "\"nTaps\" of the configuration is 2147483648, not a whole number."},
        {"active_as_number", "\"second\" of EQ band 1 is 1, not true or false."},
        {"bands_as_object", "\"biquads\" of the configuration is an object, not a list."},
        {"number_as_text", "\"lowCutOffFreq\" of the configuration is text, not a number."},
        {"band_record_as_number", "\"first\" of EQ band 2 is 7, not an object."},
        {"slope_as_list", "\"slopeDbOctave\" of the configuration is a list, not a number."},
        {"twenty_one_bands", "There are 21 EQ bands: a subsystem holds at most 20."},
        {"order_3", "The LP order cannot be 3: it takes 2, 4, 6 or 8."},
        {"characteristic_9", "The HP characteristic cannot be 9: it takes 0 (Critical) to 3 (Linkwitz-Riley)."},
        {"nan_frequency", "The LP frequency is not a number: it must lie between 20 and 24000 Hz."},
        {"zero_quality", "The quality of EQ band 1 cannot be 0: it must lie between 0.1 and 1000."},
        {"empty", "The file is no JSON text (line 1): The document is empty."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            File::read(caseFile(c.file));
            ADD_FAILURE() << "read";
        } catch (const Qel::AutoEqParamFileError &e) {
            EXPECT_EQ(e.message().toStdString(), c.refusal);
        }
    }
    try {
        File::read(caseFile("truncated"));
        ADD_FAILURE() << "read";
    } catch (const Qel::AutoEqParamFileError &e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("The file is no JSON text (line "))) << qPrintable(e.message());
    }
    // No text of the archive reaches the user.
    for (const char *name : {"config_without_version", "band_record_as_number", "bands_as_object"}) {
        try {
            File::read(caseFile(name));
        } catch (const Qel::AutoEqParamFileError &e) {
            EXPECT_FALSE(e.message().contains(QLatin1String("rapidjson"))) << name;
            EXPECT_FALSE(e.message().contains(QLatin1String("NVP"))) << name;
        }
    }
}

// Editors put a UTF-8 byte-order mark before the text; the file read as damaged. It reads as the same
// file without the mark, as the other readers take it.
TEST(AutoEqParamFileTest, AByteOrderMarkBeforeTheTextIsPassedOver)
{
    try {
        expectEqualConfigs(File::read(caseFile("valid_with_bom")), File::read(caseFile("valid")));
    } catch (const Qel::AutoEqParamFileError &e) {
        ADD_FAILURE() << qPrintable(e.message());
    }
    // Two or three marks read as one: the check passed over the second, the archive's reader did not
    // ("rapidjson internal assertion failure: IsObject()").
    const QByteArray valid = TestData::read(QStringLiteral("autoeq/aeq/valid.aeq"));
    for (const int marks : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << marks << " marks");
        try {
            expectEqualConfigs(File::fromJson(QByteArray("\xEF\xBB\xBF").repeated(marks) + valid), File::read(caseFile("valid")));
        } catch (const Qel::AutoEqParamFileError &e) {
            ADD_FAILURE() << qPrintable(e.message());
        }
    }
    // Only at the start: a mark inside the text is no JSON.
    QByteArray inside = TestData::read(QStringLiteral("autoeq/aeq/valid.aeq"));
    inside.insert(inside.indexOf("\"biquads\""), "\xEF\xBB\xBF");
    EXPECT_THROW(File::fromJson(inside), Qel::AutoEqParamFileError);
}
