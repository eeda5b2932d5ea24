/*
 * Saves controller definitions and values to files, reads them back and compares the two, then
 * feeds the loader damaged, oversized, out-of-range and hand-made files to pin down what is kept
 * and what is refused. A load has three outcomes: definition with values, definition alone, or
 * neither with a refusal text saying why. Most tests start from sample() and sampleValues(), whose
 * control order and band counts have to agree, and edit the saved JSON text before loading it
 * again. The fixture gives each of its tests a temporary directory and a log capture, since
 * several outcomes are told apart by the level and text of a log message.
 */
#include "qel/cuscon/cusconfile.h"

#include "support/deviceids.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"

#include "support/hostilenumbers.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "support/testrepository.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

using namespace Zan;
using Qel::Cus::saveCusConFile;

namespace {

// Read as the program reads files: against the controller items of the built-in descriptions.
Qel::Cus::CusConFileContents loadCusConFile(const QString &fileName)
{
    // The qualified name reaches the two-argument loader; unqualified lookup would stop at this
    // wrapper, which takes the file name alone.
    return Qel::Cus::loadCusConFile(fileName, &testRepository());
}

using GainPair = QPair<bool, double>;

TIAddr addr(const char *text)
{
    // The text goes through TIAddr's own parser, so an expected address is built from the same
    // spelling a file holds, such as "/device/output[0]".
    return TIAddr::fromString(QString::fromLatin1(text));
}

CusConEqValue bands(std::initializer_list<double> freqs)
{
    // One low shelf per frequency. The quality 0.1 + 1/3 has no finite decimal form, so a writer
    // that cut its digits would read back as another number. The flag beside each band differs
    // within a list: 100, 1000 and 8000 give false, true, true, so a flag that was lost or fixed
    // on reading shows up.
    auto list = std::make_unique<CusConEqValue::Bands>();
    for (double f : freqs)
        list->push_back({BiquadParam{f, EqLowShelf12, 0.1 + 1.0 / 3.0, -2.25}, f > 500});
    return CusConEqValue(std::move(list));
}

// A gain, a delay, a mute, a meter and an EQ, on two devices, with a name outside ASCII.
CusConDefinition sample()
{
    // The alpha of 40 is there to be lost: the round trip expects the same colour back, but
    // opaque.
    CusConDefinition def(QStringLiteral("B\u00fchne"), QColor(10, 20, 30, 40));
    // Without the last argument a control gets an EQ value with a null band list, which the file
    // keeps apart from a list of no bands.
    auto add = [&def](const char *name, CusConCtlType type, std::vector<CusConConnection> connections,
                      CusConEqValue eq = CusConEqValue()) {
        CusConCtlDefinition c;
        c.name = name;
        c.type = type;
        c.connections = std::move(connections);
        c.defaultValueEq = eq;
        def.addControl(c);
    };
    // The order fixes the indices the tests use: 0 gain, 1 delay, 2 mute, 3 meter, 4 EQ. A control
    // inserted in between would shift sampleValues() and the JSON edits in UnusableFiles. The
    // connections name the two devices 7 and 9, which the round trip expects as nDevicesInvolved
    // of 2 although there are six connections.
    add("Main", CusConCtlType::Gain, {{7_uid, addr("/device/input[1]")}, {9_uid, addr("/device/output[0]")}});
    add("Time", CusConCtlType::Delay, {{9_uid, addr("/device/output[1]")}});
    add("Kill", CusConCtlType::Mute, {{7_uid, addr("/device/output[3]")}});
    add("Level", CusConCtlType::LevelMeter, {{7_uid, addr("/device/output[3]")}});
    add("Tone", CusConCtlType::EqParametric, {{9_uid, addr("/device/output[2]")}}, bands({100, 1000, 8000}));
    // Set after the controls are added, so that the round trip has to carry this flag along with
    // the controls.
    def.isConsistent = false;
    return def;
}

CusConValues sampleValues(const CusConDefinition &def)
{
    // buildZeroValues() supplies one entry per control with its type, so the lines below fill in
    // values alone. Entry 3, the meter, is left as it is: it has no value, and its JSON object is
    // expected to have no "value" member.
    CusConValues values = def.buildZeroValues();
    values.isBypass = true;
    values.ctlValues[0].value = QVariant::fromValue(qMakePair(true, -6.5));
    // Stored as a double but expected as the whole number 480 both in the JSON and after reading,
    // since a delay counts samples.
    values.ctlValues[1].value = QVariant(480.0);
    values.ctlValues[2].value = QVariant::fromValue(CusConMuteValue::Muted);
    // Three bands, as many as the default EQ of control 4 in sample(). A file whose value has
    // another band count than its definition is refused as inconsistent.
    values.ctlValues[4].value = QVariant::fromValue(bands({200, 2000, 9000}));
    // Bypassed here while control 0 is not, so a reader that mixed up the bypass of the whole
    // controller with those of the controls would be noticed.
    values.ctlValues[4].isBypass = true;
    return values;
}

QJsonObject jsonOf(const QString &fileName)
{
    QFile file(fileName);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works in void
    // functions only. On a failed open the caller gets an empty object and its own checks fail
    // next.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// GoogleTest builds a new fixture object for each test, so file names such as "case.cvcd" can be
// reused between tests without meeting each other's files or messages. The directory is removed
// with the fixture.
class CusConFileTest : public ::testing::Test
{
protected:
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    void writeRaw(const char *name, const QByteArray &bytes) const
    {
        // Opening for writing alone truncates, so a short case leaves no tail of a longer one
        // before it. The file closes when it goes out of scope here, which flushes the bytes
        // before the caller loads them.
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The sample definition as the writer saves it ("good.cvcd"), without values.
    QByteArray savedSample() const
    {
        // The file stays in the directory after the bytes are returned; ARefusalSaysWhatIsWrong
        // loads it at its end as the counterexample that must read.
        EXPECT_TRUE(saveCusConFile(sample(), nullptr, file("good.cvcd")));
        QFile good(file("good.cvcd"));
        EXPECT_TRUE(good.open(QIODevice::ReadOnly));
        return good.readAll();
    }

    QTemporaryDir dir;
    LogCapture log;
};

TEST_F(CusConFileTest, DefinitionRoundTripWithoutValues)
{
    const CusConDefinition def = sample();
    ASSERT_TRUE(saveCusConFile(def, nullptr, file("a.cvcd")));
    const auto read = loadCusConFile(file("a.cvcd"));
    ASSERT_TRUE(read.definition);
    EXPECT_FALSE(read.values);
    // Missing values are an ordinary case and logged at debug level; a refused file is logged as a
    // warning. UnusableFiles tells its cases apart by the same two levels.
    EXPECT_TRUE(log.has(QtDebugMsg, {"No CusCon values in"})) << log.text().toStdString();

    const CusConDefinition &back = *read.definition;
    EXPECT_EQ(back.id(), def.id());
    // The name left as UTF-16 and comes back in Latin-1, where the "ü" is the single byte 0xfc.
    EXPECT_EQ(back.displayNameLatin1(), QByteArray("B\xfchne"));
    EXPECT_EQ(back.dataSources, def.dataSources);
    EXPECT_EQ(back.nDevicesInvolved, 2);
    EXPECT_FALSE(back.isConsistent);
    EXPECT_TRUE(back.hasDisplayName);
    EXPECT_EQ(back.colour, QColor(10, 20, 30)); // alpha forced opaque
    EXPECT_EQ(back.trailerSize, 36u);
    // Fatal, because the loop indexes both lists by the same i.
    ASSERT_EQ(back.controls.size(), def.controls.size());
    for (std::size_t i = 0; i < def.controls.size(); ++i) {
        EXPECT_EQ(back.controls[i].name, def.controls[i].name);
        EXPECT_EQ(back.controls[i].type, def.controls[i].type);
        EXPECT_EQ(back.controls[i].connections, def.controls[i].connections);
        EXPECT_EQ(back.controls[i].defaultValueEq, def.controls[i].defaultValueEq) << i;
        // Tested apart from the equality above, so that a null list turned into an empty one, or
        // the reverse, cannot hide behind how two EQ values compare.
        EXPECT_EQ(back.controls[i].defaultValueEq.bands == nullptr, def.controls[i].defaultValueEq.bands == nullptr);
    }
}

TEST_F(CusConFileTest, ValuesRoundTrip)
{
    const CusConDefinition def = sample();
    const CusConValues values = sampleValues(def);
    ASSERT_TRUE(saveCusConFile(def, &values, file("v.cvcd")));
    const auto read = loadCusConFile(file("v.cvcd"));
    ASSERT_TRUE(read.values);
    const CusConValues &back = *read.values;
    EXPECT_TRUE(back.isBypass);
    ASSERT_EQ(back.ctlValues.size(), 5);
    EXPECT_EQ(back.ctlValues[0].value.value<GainPair>(), qMakePair(true, -6.5));
    EXPECT_EQ(back.ctlValues[1].value.toInt(), 480);
    EXPECT_EQ(back.ctlValues[2].value.value<CusConMuteValue>(), CusConMuteValue::Muted);
    // The meter still takes its place in the list, as an entry without a value; dropping it would
    // move the EQ to index 3 and make the count disagree with the definition.
    EXPECT_FALSE(back.ctlValues[3].value.isValid());
    EXPECT_EQ(back.ctlValues[4].value.value<CusConEqValue>(), bands({200, 2000, 9000}));
    EXPECT_TRUE(back.ctlValues[4].isBypass);
    EXPECT_FALSE(back.ctlValues[0].isBypass);

    const QJsonObject json = jsonOf(file("v.cvcd"));
    const QJsonArray ctlValues = json["CusConValues"].toObject()["ctlValues"].toArray();
    EXPECT_FALSE(ctlValues[3].toObject().contains("value")); // the meter has none
    EXPECT_EQ(ctlValues[1].toObject()["value"], QJsonValue(480));
    // A mute is written as a JSON boolean, true for Muted, which leaves no room for its other
    // states.
    EXPECT_EQ(ctlValues[2].toObject()["value"], QJsonValue(true));
}

TEST_F(CusConFileTest, MuteStatesOtherThanMutedReadBackAsNotMuted)
{
    CusConDefinition def(QStringLiteral("m"), Qt::red);
    CusConCtlDefinition mute;
    mute.type = CusConCtlType::Mute;
    def.addControl(mute);
    // All three come back as NotMuted, so saving and loading a controller with a partial mute or
    // none set does not restore that state.
    for (CusConMuteValue state : {CusConMuteValue::NotMuted, CusConMuteValue::PartiallyMuted, CusConMuteValue::NoState}) {
        CusConValues values = def.buildZeroValues();
        values.ctlValues[0].value = QVariant::fromValue(state);
        ASSERT_TRUE(saveCusConFile(def, &values, file("m.cvcd")));
        const auto read = loadCusConFile(file("m.cvcd"));
        ASSERT_TRUE(read.values);
        EXPECT_EQ(read.values->ctlValues[0].value.value<CusConMuteValue>(), CusConMuteValue::NotMuted) << int(state);
    }
}

TEST_F(CusConFileTest, EqWithoutAndWithEmptyBandList)
{
    CusConDefinition def(QStringLiteral("e"), Qt::red);
    CusConCtlDefinition none;
    none.type = CusConCtlType::Gain;
    def.addControl(none);
    CusConCtlDefinition empty;
    empty.type = CusConCtlType::EqParametric;
    // A list of zero bands, unlike the null list of the gain above. In the file the pair differs
    // by "value0", which says whether there is a list, and "value1", the list itself: false with
    // no "value1" for null, true with [] for empty.
    empty.defaultValueEq = CusConEqValue::buildZeroEq(0);
    def.addControl(empty);
    ASSERT_TRUE(saveCusConFile(def, nullptr, file("e.cvcd")));
    const QJsonArray controls = jsonOf(file("e.cvcd"))["CusConDefinition"].toObject()["controls"].toArray();
    const QJsonObject nullEq = controls[0].toObject()["defaultValueEq"].toObject();
    EXPECT_EQ(nullEq["value0"], QJsonValue(false));
    EXPECT_FALSE(nullEq.contains("value1"));
    const QJsonObject emptyEq = controls[1].toObject()["defaultValueEq"].toObject();
    EXPECT_EQ(emptyEq["value0"], QJsonValue(true));
    EXPECT_EQ(emptyEq["value1"], QJsonValue(QJsonArray()));

    const auto read = loadCusConFile(file("e.cvcd"));
    ASSERT_TRUE(read.definition);
    EXPECT_EQ(read.definition->controls[0].defaultValueEq.bands, nullptr);
    // Fatal, since the count below is only worth asking once there is a list.
    ASSERT_NE(read.definition->controls[1].defaultValueEq.bands, nullptr);
    EXPECT_EQ(read.definition->controls[1].defaultValueEq.nBands(), 0);
}

TEST_F(CusConFileTest, UnknownValueTypeIsRefusedBeforeWriting)
{
    const CusConDefinition def = sample();
    ASSERT_TRUE(saveCusConFile(def, nullptr, file("keep.cvcd")));
    QFile saved(file("keep.cvcd"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The bytes from before the failing save. Comparing against them afterwards shows that the
    // types are checked before the target is opened, because opening it for writing would already
    // have emptied it.
    const QByteArray before = saved.readAll();
    saved.close();
    CusConValues values = sampleValues(def);
    // The bad type sits in the fourth of five values, behind three good ones, so a writer that
    // checked each value as it went would be caught with part of the file written.
    values.ctlValues[3].type = CusConCtlType::NOTSET;
    try {
        saveCusConFile(def, &values, file("keep.cvcd"));
        // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
        FAIL() << "no error";
    } catch (const IllegalCusConValue &e) {
        EXPECT_STREQ(e.what(), "IllegalCusConValue: Unknown value type 0xff");
    }
    QFile f(file("keep.cvcd"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(CusConFileTest, UnwritableFileIsReported)
{
    // The missing folders make the save return false; an unknown value type, by contrast, throws.
    // Callers have to handle both.
    EXPECT_FALSE(saveCusConFile(sample(), nullptr, file("missing/dir/x.cvcd")));
}

TEST_F(CusConFileTest, UnusableFiles)
{
    const CusConDefinition def = sample();
    const CusConValues values = sampleValues(def);
    ASSERT_TRUE(saveCusConFile(def, &values, file("good.cvcd")));
    // Parsed and written again by Qt, so the edited cases and their base share one layout and
    // differ in the edit alone.
    const QByteArray good = QJsonDocument(jsonOf(file("good.cvcd"))).toJson();
    auto edited = [&](const std::function<void(QJsonObject &)> &edit) {
        // Parsed anew for each case, so that one edit never carries over into the next.
        QJsonObject root = QJsonDocument::fromJson(good).object();
        edit(root);
        return QJsonDocument(root).toJson();
    };
    auto editValues = [&](const std::function<void(QJsonArray &)> &edit) {
        return edited([&](QJsonObject &root) {
            // Qt's JSON objects and arrays are values: toObject() and toArray() hand out copies.
            // After an edit every level has to be stored back into the one above it, from the
            // inside out, or the change is lost. The cases below do the same for their deeper
            // members.
            QJsonObject v = root["CusConValues"].toObject();
            QJsonArray a = v["ctlValues"].toArray();
            edit(a);
            v["ctlValues"] = a;
            root["CusConValues"] = v;
        });
    };

    struct Case {
        const char *name;
        QByteArray bytes;
        bool definition;
        bool values;
        const char *message;
    };
    // The flags state what survives. Wrong structure, such as four values for five controls, two
    // bands for three or an unknown type number, costs the whole file. A gain that is text costs
    // only the values: the definition still loads, and the message is the debug one for a file
    // without values.
    const Case cases[] = {
        {"empty file", QByteArray(), false, false, "not readable:"},
        {"array root", "[1, 2]", false, false, "not readable:"},
        {"no definition", "{\"CusConValues\": {}}", false, false, "not readable:"},
        {"one value less", editValues([](QJsonArray &a) { a.removeLast(); }), false, false,
         "CusCon values inconsistent in"},
        {"EQ with other band count", editValues([](QJsonArray &a) {
             QJsonObject eq = a[4].toObject();
             QJsonObject value = eq["value"].toObject();
             QJsonArray list = value["value1"].toArray();
             list.removeLast();
             value["value1"] = list;
             eq["value"] = value;
             a[4] = eq;
         }),
         false, false, "CusCon values inconsistent in"},
        {"value of unknown type", editValues([](QJsonArray &a) {
             QJsonObject v = a[3].toObject();
             v["type"] = 9;
             a[3] = v;
         }),
         false, false, "IllegalCusConValue: Unknown value type 0x09"},
        {"gain of wrong JSON type", editValues([](QJsonArray &a) {
             QJsonObject v = a[0].toObject();
             v["value"] = QStringLiteral("loud");
             a[0] = v;
         }),
         true, false, "No CusCon values in"},
        {"bad address", edited([](QJsonObject &root) {
             QJsonObject d = root["CusConDefinition"].toObject();
             QJsonArray controls = d["controls"].toArray();
             QJsonObject c = controls[0].toObject();
             QJsonArray connections = c["connections"].toArray();
             QJsonObject first = connections[0].toObject();
             first["address"] = QStringLiteral("device/x");
             connections[0] = first;
             c["connections"] = connections;
             controls[0] = c;
             d["controls"] = controls;
             root["CusConDefinition"] = d;
         }),
         false, false, "not readable:"},
    };
    for (const Case &c : cases) {
        writeRaw("case.cvcd", c.bytes);
        const auto read = loadCusConFile(file("case.cvcd"));
        EXPECT_EQ(bool(read.definition), c.definition) << c.name;
        EXPECT_EQ(bool(read.values), c.values) << c.name;
        // The expected level follows from the outcome: debug where the definition was read,
        // warning where the file was refused.
        EXPECT_TRUE(log.has(c.definition ? QtDebugMsg : QtWarningMsg, {c.message})) << c.name << "\n"
                                                                                      << log.text().toStdString();
    }
    const auto missing = loadCusConFile(file("nothing-here.cvcd"));
    EXPECT_FALSE(missing.definition);
    EXPECT_TRUE(log.has(QtWarningMsg, {"CusCon", "nothing-here.cvcd", "not readable:"}));
}

// Numbers whose first significant digit lies far behind the point, or whose exponent lies near -2^31,
// went through undefined behaviour in the parser's number path; each reads as the double it rounds to,
// and a file with one beyond the doubles is refused.
TEST_F(CusConFileTest, NumberSpellingsReadAsTheirValueOrAreRefused)
{
    const CusConDefinition def = sample();
    const CusConValues values = sampleValues(def);
    ASSERT_TRUE(saveCusConFile(def, &values, file("good.cvcd")));
    QFile good(file("good.cvcd"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray text = good.readAll();
    // replace() changes each occurrence, so the gain set in sampleValues() must appear exactly
    // once, or the edit would reach other numbers too.
    ASSERT_EQ(text.count("\"gain\": -6.5"), 1);
    for (const HostileNumbers::Spelling &c : HostileNumbers::spellings()) {
        SCOPED_TRACE(c.name);
        QByteArray json = text;
        writeRaw("case.cvcd", json.replace("\"gain\": -6.5", "\"gain\": " + c.text));
        const auto read = loadCusConFile(file("case.cvcd"));
        // A number read right is then checked against the gain's range, -80 to 20 dB.
        const bool inRange = c.value && *c.value >= -80 && *c.value <= 20;
        EXPECT_EQ(bool(read.definition), inRange) << read.refusal.toStdString();
        // A spelling with a value outside the range has to fail on the range, with the control
        // named. One without a value fails earlier, in the parser, and is covered by the log check
        // after the loop.
        if (c.value && !inRange) {
            EXPECT_TRUE(read.refusal.startsWith(QLatin1String("The gain of control 1 (\"Main\") cannot be ")))
                << read.refusal.toStdString();
        }
        if (!inRange || !read.values)
            continue;
        const double gain = read.values->ctlValues[0].value.value<GainPair>().second;
        EXPECT_DOUBLE_EQ(gain, *c.value);
        // Needed beside the comparison above, which takes 0.0 and -0.0 as equal.
        EXPECT_EQ(std::signbit(gain), std::signbit(*c.value));
    }
    EXPECT_TRUE(log.has(QtWarningMsg, {"not readable:", "a number beyond the range of a double"}))
        << log.text().toStdString();
}

// A file is refused unread above the bound: its document would take some eighteen times its size.
TEST_F(CusConFileTest, FilesAboveTheBoundAreRefusedUnread)
{
    // Far smaller than the bound, so the padding computed below has a positive length in all three
    // cases.
    const QByteArray text = savedSample();
    const struct
    {
        const char *name;
        qint64 size;
        bool read;
    } cases[] = {
        {"at the bound", Qel::Cus::MaxFileBytes, true},
        {"one byte above", Qel::Cus::MaxFileBytes + 1, false},
        {"4 MB", 4 * 1000 * 1000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Trailing blanks keep the document as it is, so that only the size decides.
        writeRaw("padded.cvcd", text + QByteArray(int(c.size - text.size()), ' '));
        // A capture for this case alone: the result is also compared for absence, and a log kept
        // across the loop would still hold the warnings of earlier cases.
        LogCapture capture;
        EXPECT_EQ(bool(loadCusConFile(file("padded.cvcd")).definition), c.read);
        EXPECT_EQ(capture.has(QtWarningMsg, {"not readable:", "larger than 1048576 bytes"}), !c.read)
            << capture.text().toStdString();
    }
}

// A refused file was reported with no reason ("could not be read"): the contents now say what is
// wrong, in the user's words, for the window's box.
// The text with the first member of that name given another value.
QByteArray withMember(const QByteArray &text, const char *name, const char *value)
{
    QString json = QString::fromUtf8(text);
    // Group 1 is the value alone, so the name and colon stay when it is replaced: "name": "Main"
    // becomes "name": 7.5. The pattern counts on the writer's single blank after the colon and
    // takes texts, numbers, booleans and empty lists or objects; a list or object with content
    // does not match. The first match decides, which for "value0" is the default EQ of control 1.
    const QRegularExpression member(QStringLiteral("\"%1\": (\"[^\"]*\"|[-0-9.]+|true|false|\\[\\]|\\{\\})").arg(QLatin1String(name)));
    const QRegularExpressionMatch match = member.match(json);
    EXPECT_TRUE(match.hasMatch()) << name;
    // The match positions count QString characters, not UTF-8 bytes, and the two differ behind the
    // "ü" of the name. The replacement therefore comes before the conversion back.
    json.replace(match.capturedStart(1), match.capturedLength(1), QLatin1String(value));
    return json.toUtf8();
}

TEST_F(CusConFileTest, ARefusalSaysWhatIsWrong)
{
    const QByteArray text = savedSample();
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *refusal; // the start of it
    } cases[] = {
        {"40 MB", text + QByteArray(40 * 1000 * 1000 - text.size(), ' '),
         "The file holds 40000000 bytes: larger than 1048576 bytes, the most a controller file holds."},
        {"empty", QByteArray(), "The file is no JSON text (line 1): The document is empty."},
        {"cut on line 3", text.left(text.indexOf('\n', text.indexOf('\n') + 1) + 4), "The file is no JSON text (line 3)"},
        {"no object", "[1, 2]", "The file holds no controller: its text is no JSON object."},
        // A member of the wrong kind or missing is named with where it lies, not in the reader's words
        // ("string expected", "CusConDefinition is not an object").
        {"definition a number", R"({"CusConDefinition": 5})", "\"CusConDefinition\" of the file is 5, not an object."},
        {"definition a text", R"({"CusConDefinition": "x"})", "\"CusConDefinition\" of the file is text, not an object."},
        {"no definition", R"({"CusConValues": {}})", "\"CusConDefinition\" is missing from the file."},
        {"id a number", withMember(text, "id", "5"), "\"id\" of the definition is 5, not text."},
        {"id null", withMember(text, "id", "null"), "\"id\" of the definition is null, not text."},
        {"id a list", withMember(text, "id", "[]"), "\"id\" of the definition is a list, not text."},
        {"an unnamed flag a number", withMember(text, "value0", "1"),
         "\"value0\" of the default EQ of control 1 is 1, not true or false."},
        {"a control's name a number", withMember(text, "name", "7.5"), "\"name\" of control 1 is 7.5, not text."},
        {"a control's type negative", withMember(text, "type", "-1"), "\"type\" of control 1 is -1, not a whole number from 0 up."},
        {"nDevicesInvolved a text", withMember(text, "nDevicesInvolved", "\"2\""),
         "\"nDevicesInvolved\" of the definition is text, not a whole number."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw("case.cvcd", c.bytes);
        const auto read = loadCusConFile(file("case.cvcd"));
        EXPECT_FALSE(read.definition);
        // Compared by its start, since the parser's own wording may follow the part given in the
        // table.
        EXPECT_TRUE(read.refusal.startsWith(QLatin1String(c.refusal))) << read.refusal.toStdString();
    }
    EXPECT_TRUE(loadCusConFile(file("good.cvcd")).refusal.isEmpty());
    EXPECT_FALSE(loadCusConFile(file("nothing-here.cvcd")).refusal.isEmpty());
}

// A connection address of "/device" and 114,999 "/input[1]" steps (1 MB, under the bound) was parsed in
// quadratic time: 78 s of a frozen window. It is refused at once, and the reason names the address.
TEST_F(CusConFileTest, AnAddressDeeperThanAnyTreeIsRefusedAtOnce)
{
    QElapsedTimer clock;
    clock.start();
    const auto read = loadCusConFile(TestData::path(QStringLiteral("cuscon/address-115000-steps.cvcd")));
    // The limit only has to separate an early refusal from parsing that grows with the square of
    // the number of steps, so a slow machine has room.
    EXPECT_LT(clock.elapsed(), 1000) << "ms, generous: it took over a minute";
    EXPECT_FALSE(read.definition);
    EXPECT_TRUE(read.refusal.contains(QLatin1String("more than 64 steps"))) << read.refusal.toStdString();
    EXPECT_TRUE(read.refusal.contains(QLatin1String("device/input[1]/input[1]"))) << read.refusal.toStdString();
    // The address is about 1 MB long, so this bound proves that the refusal quotes its beginning
    // and not the whole.
    EXPECT_LT(read.refusal.size(), 400);
}

// A controller's numbers reach the device through the controller items (gain -80 to 20 dB, delay 0 to
// 10^9 samples, EQ frequency 20 to 24000 Hz, quality 0.1 to 1000): a gain of 1e308 was read, shown, and
// thrown at the handler that sent it. Each number is refused as the file is read, naming it and the range.
TEST_F(CusConFileTest, NumbersTheControllerItemsDoNotTakeAreRefusedAsTheFileIsRead)
{
    // Each field holds its own placeholder in the saved file, replaced by the hostile spelling.
    CusConDefinition def(QStringLiteral("Range"), QColor(1, 2, 3));
    CusConCtlDefinition gain{"Main", CusConCtlType::Gain, {{7_uid, addr("/device/input[0]")}}, CusConEqValue()};
    CusConCtlDefinition delay{"Time", CusConCtlType::Delay, {{7_uid, addr("/device/output[0]")}}, CusConEqValue()};
    auto band = std::make_unique<CusConEqValue::Bands>();
    // The fractions used as placeholders are eighths and quarters, which a double holds exactly,
    // so the saved text spells them as they stand here and they can be found again.
    band->push_back({BiquadParam{771.25, EqBell, 7.375, -7.625}, true});
    CusConCtlDefinition eq{"Tone", CusConCtlType::EqParametric, {{7_uid, addr("/device/output[1]")}},
                           CusConEqValue(std::move(band))};
    def.addControl(gain);
    def.addControl(delay);
    def.addControl(eq);
    CusConValues values = def.buildZeroValues();
    values.ctlValues[0].value = QVariant::fromValue(qMakePair(false, -7.125));
    values.ctlValues[1].value = QVariant(7654321);
    auto valueBand = std::make_unique<CusConEqValue::Bands>();
    valueBand->push_back({BiquadParam{772.25, EqBell, 7.875, -7.5}, true});
    values.ctlValues[2].value = QVariant::fromValue(CusConEqValue(std::move(valueBand)));
    ASSERT_TRUE(saveCusConFile(def, &values, file("range.cvcd")));
    QFile saved(file("range.cvcd"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // The unedited file must read with its values; otherwise a refusal below could have another
    // cause than the number put in.
    ASSERT_TRUE(loadCusConFile(file("range.cvcd")).values);

    enum Outcome { Read, ReadWithoutValues, Refused };
    const struct
    {
        const char *field;
        const char *placeholder;
        const char *what; // how the refusal names the number
        // Carries its own leading blank, so that a quality, which has no unit, is followed
        // directly by the colon.
        const char *unit;
        const char *range;
    } fields[] = {
        {"gain", "-7.125", "The gain of control 1 (\"Main\")", " dB", "between -80 and 20 dB"},
        {"delay", "7654321", "The delay of control 2 (\"Time\")", " 1 s / 192000", "between 0 and 1000000000 1 s / 192000"},
        {"default frequency", "771.25", "The frequency of the default EQ of control 3 (\"Tone\"), band 1", " Hz",
         "between 20 and 24000 Hz"},
        {"default quality", "7.375", "The quality of the default EQ of control 3 (\"Tone\"), band 1", "", "between 0.1 and 1000"},
        {"default gain", "-7.625", "The gain of the default EQ of control 3 (\"Tone\"), band 1", " dB", "between -80 and 20 dB"},
        {"frequency", "772.25", "The frequency of the EQ of control 3 (\"Tone\"), band 1", " Hz", "between 20 and 24000 Hz"},
        {"quality", "7.875", "The quality of the EQ of control 3 (\"Tone\"), band 1", "", "between 0.1 and 1000"},
        {"band gain", "-7.5", "The gain of the EQ of control 3 (\"Tone\"), band 1", " dB", "between -80 and 20 dB"},
    };
    // Each is judged by the field it lands in. 1e-300 and 0 lie within -80 to 20 and read as
    // gains, but fall below 20 Hz and below a quality of 0.1. 1000000 is too large for those
    // fields yet a valid delay, while 1e-300 is no whole number and leaves the delay's file
    // without values.
    const char *numbers[] = {"1e308", "-1e308", "1000000", "1e-300", "0", "NaN"};
    // The same numbers as the refusal prints them, paired by index: 1e308 is shown as 1e+308.
    const char *shown[] = {"1e+308", "-1e+308", "1000000", "1e-300", "0", "nan"};
    // Per field, per number; the delay takes integers only, and values that do not read are left out.
    const Outcome expected[][6] = {
        {Refused, Refused, Refused, Read, Read, Refused},
        {ReadWithoutValues, ReadWithoutValues, Read, ReadWithoutValues, Read, Refused},
        {Refused, Refused, Refused, Refused, Refused, Refused},
        {Refused, Refused, Refused, Refused, Refused, Refused},
        {Refused, Refused, Refused, Read, Read, Refused},
        {Refused, Refused, Refused, Refused, Refused, Refused},
        {Refused, Refused, Refused, Refused, Refused, Refused},
        {Refused, Refused, Refused, Read, Read, Refused},
    };
    // The rows of expected follow the order of fields and its columns the order of numbers, so an
    // entry added to either needs its place in the table.
    for (std::size_t f = 0; f < std::size(fields); ++f) {
        // A placeholder found twice would put the number into two fields, and the refusal might
        // then name the other one.
        ASSERT_EQ(text.count(fields[f].placeholder), 1) << fields[f].field;
        for (std::size_t n = 0; n < std::size(numbers); ++n) {
            SCOPED_TRACE(std::string(fields[f].field) + " = " + numbers[n]);
            QByteArray json = text;
            writeRaw("case.cvcd", json.replace(fields[f].placeholder, numbers[n]));
            const auto read = loadCusConFile(file("case.cvcd"));
            switch (expected[f][n]) {
            case Read:
                EXPECT_TRUE(read.definition && read.values) << read.refusal.toStdString();
                break;
            case ReadWithoutValues:
                EXPECT_TRUE(read.definition && !read.values) << read.refusal.toStdString();
                break;
            case Refused:
                EXPECT_FALSE(read.definition);
                // A NaN is no JSON number: the parser's reason says so.
                if (n != std::size(numbers) - 1) {
                    // Compared whole, for the gain for instance: The gain of control 1 ("Main")
                    // cannot be 1e+308 dB: it must lie between -80 and 20 dB.
                    EXPECT_EQ(read.refusal, QStringLiteral("%1 cannot be %2%3: it must lie %4.")
                                                .arg(QLatin1String(fields[f].what), QLatin1String(shown[n]),
                                                     QLatin1String(fields[f].unit), QLatin1String(fields[f].range)));
                } else {
                    EXPECT_TRUE(read.refusal.startsWith(QLatin1String("The file is no JSON text"))) << read.refusal.toStdString();
                }
                break;
            }
        }
    }
}

// The reproducer: a controller whose gain is 1e308, which the program read and then threw at the sender.
TEST_F(CusConFileTest, TheReproducerWithAGainOf1e308IsRefused)
{
    const auto read = loadCusConFile(TestData::path(QStringLiteral("cuscon/gain-1e308.cvcd")));
    EXPECT_FALSE(read.definition);
    EXPECT_EQ(read.refusal, QStringLiteral("The gain of control 1 (\"Master\") cannot be 1e+308 dB: it must lie between -80 and 20 dB."));
}

TEST_F(CusConFileTest, FileNamesAreUsedAsGiven)
{
    // A composed "ü" must not turn into another (decomposed) file name.
    const QString name = file("B\u00fchne.cvcd");
    ASSERT_TRUE(saveCusConFile(sample(), nullptr, name));
    // Asked apart from the load: a save and a load that altered the name in the same way would
    // still find each other's file.
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_TRUE(loadCusConFile(name).definition);
}

// Files from outside: written by hand with Python's json (version-0 definition, later objects without
// class version), once in UTF-8 and once with raw Latin-1 names as older files hold them.
TEST(CusConFileFromOutside, HandMadeFilesRead)
{
    for (const char *name : {"cuscon/handmade.cvcd", "cuscon/handmade-latin1.cvcd"}) {
        const auto read = loadCusConFile(TestData::path(QString::fromLatin1(name)));
        // Fatal here and for the values below, because both are dereferenced right after.
        ASSERT_TRUE(read.definition) << name;
        ASSERT_TRUE(read.values) << name;
        const CusConDefinition &d = *read.definition;
        // The literal is split because a hex escape takes all hex digits that follow: "\xfcd"
        // would be read as one escape, while the "h" after the first one ends it. Both files must
        // give these same Latin-1 bytes, whichever encoding they were stored in.
        EXPECT_EQ(d.displayNameLatin1(), QByteArray("B\xfchne S\xfc" "d")) << name;
        EXPECT_FALSE(d.colour.isValid()) << name;
        ASSERT_EQ(d.controls.size(), 3u);
        EXPECT_EQ(d.controls[0].connections.size(), 2u);
        EXPECT_EQ(d.controls[0].connections[1].address, addr("/device/output[0]"));
        EXPECT_EQ(d.controls[1].defaultValueEq.nBands(), 2);
        EXPECT_EQ(d.controls[1].defaultValueEq.bands->at(1).first.freq, 10000.0);
        EXPECT_EQ(d.controls[2].defaultValueEq.bands, nullptr);
        const CusConValues &v = *read.values;
        const auto eq = v.ctlValues[1].value.value<CusConEqValue>();
        ASSERT_EQ(eq.nBands(), 2);
        EXPECT_EQ(eq.bands->at(1).first.type, EqHighShelf6);
        EXPECT_FALSE(eq.bands->at(1).second);
        EXPECT_TRUE(v.ctlValues[1].isBypass);
        EXPECT_EQ(v.ctlValues[2].value.value<CusConMuteValue>(), CusConMuteValue::Muted);
    }
}

TEST_F(CusConFileTest, LayoutCheckedByPython)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    // Skipped rather than failed, so the suite still runs on machines without Python.
    if (!QFileInfo::exists(python))
        GTEST_SKIP() << "no python3";
    const CusConDefinition def = sample();
    const CusConValues values = sampleValues(def);
    ASSERT_TRUE(saveCusConFile(def, &values, file("py.cvcd")));
    QProcess process;
    // A script outside the program checks the layout, which catches a mistake that the saver and
    // the loader share and that a round trip would therefore pass. The arguments go over as a list
    // without a shell, so blanks in the paths need no quoting.
    process.start(python, {TestData::path(QStringLiteral("cuscon/cvcd_layout.py")), QStringLiteral("check"), file("py.cvcd")});
    // False both when the process could not start and when 30 seconds pass, in which case there is
    // no exit code worth checking.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString()
                                     << process.readAllStandardError().toStdString();
}

} // namespace
