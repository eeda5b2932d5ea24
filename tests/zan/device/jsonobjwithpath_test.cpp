/*
 * Checks the JSON readers that carry their location along, so an error can name the file and the
 * member it concerns. Each step into an object or array extends the path, and the text of a
 * failure is built from it. Strict readers throw on a missing member or a wrong kind, while the
 * optional and defaulted forms return an empty optional, an empty array or the given fallback.
 * Most error checks run a small lambda through errorText and compare the whole text with the one
 * composed by located.
 */
#include "support/deviceids.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace Zan;

namespace {

JsonObjWithPath objectFrom(const char *json, const QString &file = QStringLiteral("a.json"))
{
    return JsonObjWithPath::fromData(QByteArray(json), file);
}

// Runs f, expects a ConfigurationErrorJP and returns its text.
QString errorText(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ConfigurationErrorJP &e) {
        return QString::fromUtf8(e.what());
    }
    // ADD_FAILURE records the failure and carries on, which a function returning a value needs;
    // FAIL would return without one. Exceptions of other types pass through and fail the test in
    // the framework.
    ADD_FAILURE() << "no ConfigurationErrorJP thrown";
    return QString();
}

QString located(const QString &path, const QString &message)
{
    // Passing both texts in one arg call replaces the two markers in a single pass, so a "%2"
    // inside the path would not be filled in by mistake.
    return QStringLiteral("ConfigurationError: Couldn't parse \"%1\": %2").arg(path, message);
}

} // namespace

TEST(JsonObjWithPathTest, pathTextNamesFileKeysAndIndices)
{
    // A path without a file or steps still prints the separator and the root sign. Keys are added
    // with a dot and indices in brackets without one.
    EXPECT_EQ(JsonPath().toString(), QStringLiteral("::$"));
    EXPECT_EQ(JsonPath(QStringLiteral("m.json")).cd(QStringLiteral("a")).at(2).cd(QStringLiteral("b")).toString(),
              QStringLiteral("m.json::$.a[2].b"));
}

TEST(JsonObjWithPathTest, errorNamesTheNestedMember)
{
    const JsonObjWithPath root = objectFrom(R"({"preset_limits": [{}, {}, {"max": "5"}]})");
    // Splitting the array into objects gives each one its index as part of its path, so the error
    // raised later on element 2 still names preset_limits[2].
    const QVector<JsonObjWithPath> limits = root.parseArray(QStringLiteral("preset_limits")).asObjVector();
    ASSERT_EQ(limits.size(), 3);
    EXPECT_EQ(errorText([&] { limits.at(2).parseDouble(QStringLiteral("max")); }),
              located(QStringLiteral("a.json::$.preset_limits[2].max"), QStringLiteral("Expected a number.")));
}

TEST(JsonObjWithPathTest, strictReadersAcceptTheirKindAndNameTheMismatch)
{
    const JsonObjWithPath o = objectFrom(R"({"o": {"x": 1}, "a": [1], "s": "t", "d": 2.5, "i": 7, "b": true})");
    EXPECT_EQ(o.parseObject(QStringLiteral("o")).path().toString(), QStringLiteral("a.json::$.o"));
    EXPECT_EQ(o.parseArray(QStringLiteral("a")).array().size(), 1);
    EXPECT_EQ(o.parseString(QStringLiteral("s")), QStringLiteral("t"));
    EXPECT_EQ(o.parseDouble(QStringLiteral("d")), 2.5);
    EXPECT_EQ(o.parseInt(QStringLiteral("i")), 7);
    // A number that is not whole does not throw here: parseInt yields 0 for 2.5. It throws for
    // values that are not numbers, as the "s" row below shows, so a result of 0 may also stand for
    // a fraction.
    EXPECT_EQ(o.parseInt(QStringLiteral("d")), 0);
    EXPECT_TRUE(o.parseBoolean(QStringLiteral("b")));
    EXPECT_EQ(o.parsePti(QStringLiteral("i")), 7);

    struct Case { std::function<void()> read; const char *path; const char *message; };
    // A missing member gives the same message as one of the wrong kind. The path names the member
    // that was asked for even if it does not exist.
    const Case cases[] = {
        {[&] { o.parseObject(QStringLiteral("a")); }, "a.json::$.a", "Expected an object."},
        {[&] { o.parseArray(QStringLiteral("o")); }, "a.json::$.o", "Expected an array."},
        {[&] { o.parseString(QStringLiteral("i")); }, "a.json::$.i", "Expected a string."},
        {[&] { o.parseDouble(QStringLiteral("missing")); }, "a.json::$.missing", "Expected a number."},
        {[&] { o.parseInt(QStringLiteral("s")); }, "a.json::$.s", "Expected an integer."},
        {[&] { o.parseBoolean(QStringLiteral("i")); }, "a.json::$.i", "Expected a boolean."},
        {[&] { o.parsePti(QStringLiteral("s")); }, "a.json::$.s", "Expected an integer."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorText(c.read), located(QString::fromLatin1(c.path), QString::fromLatin1(c.message)));
}

TEST(JsonObjWithPathTest, vendorAndDeviceTypeRanges)
{
    const JsonObjWithPath o =
        objectFrom(R"({"v255": 255, "v256": 256, "neg": -1, "half": 2.5, "s": "4", "d65535": 65535, "d65536": 65536})");
    // Both readers accept the top of their range, 255 and 65535, and reject the next number.
    EXPECT_EQ(o.parseVid(QStringLiteral("v255")), 255);
    EXPECT_EQ(o.parseDti(QStringLiteral("d65535")), 65535_dti);
    // Unlike parseInt, these readers throw for a fraction instead of yielding 0. The string "4" is
    // not converted, and every kind of mismatch ends in the same message.
    for (const char *key : {"v256", "neg", "half", "s", "missing"})
        EXPECT_EQ(errorText([&] { o.parseVid(QString::fromLatin1(key)); }),
                  located(QStringLiteral("a.json::$.") + QString::fromLatin1(key), QStringLiteral("Expected VendorId")));
    for (const char *key : {"d65536", "neg", "half"})
        EXPECT_EQ(errorText([&] { o.parseDti(QString::fromLatin1(key)); }),
                  located(QStringLiteral("a.json::$.") + QString::fromLatin1(key),
                          QStringLiteral("Expected DeviceTypeId")));
}

TEST(JsonObjWithPathTest, integersBeyondIntReadAsZero)
{
    // 2147483648 is one above the largest 32-bit int. It is not wrapped to a negative number but
    // treated like a fraction: 0 from the strict reader, the fallback from the defaulted one.
    const JsonObjWithPath o = objectFrom(R"({"big": 1e300, "i": 2147483648})");
    EXPECT_EQ(o.parseInt(QStringLiteral("big")), 0);
    EXPECT_EQ(o.parseInt(QStringLiteral("i")), 0);
    EXPECT_EQ(o.tryParseInt(QStringLiteral("big"), 3), 3);
}

TEST(JsonObjWithPathTest, optionalAndDefaultedFormsNeverThrow)
{
    const JsonObjWithPath o = objectFrom(R"({"o": {}, "a": [1, 2], "s": "t", "d": 2.5, "i": 4, "b": false})");
    EXPECT_TRUE(o.parseObjPhps(QStringLiteral("o")).has_value());
    EXPECT_FALSE(o.parseObjPhps(QStringLiteral("a")).has_value());
    EXPECT_TRUE(o.parseArrayPhps(QStringLiteral("a")).has_value());
    EXPECT_FALSE(o.parseArrayPhps(QStringLiteral("x")).has_value());
    EXPECT_EQ(o.parseArrayOrEmpty(QStringLiteral("a")).array().size(), 2);
    // A member of the wrong kind gives an empty array with an empty path, not the path of "s", so
    // the result no longer tells where it came from.
    const JsonArrWithPath none = o.parseArrayOrEmpty(QStringLiteral("s"));
    EXPECT_TRUE(none.array().isEmpty());
    EXPECT_EQ(none.path().toString(), QStringLiteral("::$"));

    EXPECT_EQ(o.tryParseString(QStringLiteral("s"), QStringLiteral("x")), QStringLiteral("t"));
    // A number is not converted to text; the fallback is used.
    EXPECT_EQ(o.tryParseString(QStringLiteral("i"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(o.tryParseDouble(QStringLiteral("d"), 1.0), 2.5);
    EXPECT_EQ(o.tryParseDouble(QStringLiteral("s"), 1.0), 1.0);
    EXPECT_EQ(o.tryParseInt(QStringLiteral("i"), 7), 4);
    // The fallback replaces a fraction here, whereas parseInt returns 0 for the same member.
    EXPECT_EQ(o.tryParseInt(QStringLiteral("d"), 7), 7);
    EXPECT_EQ(o.tryParseInt(QStringLiteral("missing"), 7), 7);
    // The fallback is the opposite of the stored value, so this result can only come from the
    // member.
    EXPECT_FALSE(o.tryParseBoolean(QStringLiteral("b"), true));
    EXPECT_TRUE(o.tryParseBoolean(QStringLiteral("i"), true));
}

TEST(JsonObjWithPathTest, coordinateForms)
{
    const JsonObjWithPath o = objectFrom(
        R"({"p2": ["a", 1], "p3": [1, 2, 3], "poly": [[0,1],[2,3],[4,5]], "empty": [], "bad": [[0,1],[2]],
            "nums": [1, 2.5], "mixed": [1, "x"], "strs": ["a", "b"], "notstr": ["a", 1]})");
    // For a point only the number of elements is checked: the "a" is read as 0 and does not throw.
    EXPECT_EQ(o.parseQPointF(QStringLiteral("p2")), QPointF(0, 1));
    const Point p = o.parsePoint(QStringLiteral("p3"));
    EXPECT_EQ(p, (Point{1, 2, 3}));
    const QPolygonF poly = o.parsePolygonF(QStringLiteral("poly"));
    // Three corners give four points because the polygon is closed by repeating the first one. An
    // empty array stays empty, as it has no first point to repeat.
    ASSERT_EQ(poly.size(), 4);
    EXPECT_EQ(poly.last(), QPointF(0, 1));
    EXPECT_TRUE(o.parsePolygonF(QStringLiteral("empty")).isEmpty());
    EXPECT_EQ(o.parseFloatVector(QStringLiteral("nums")), (QVector<double>{1, 2.5}));
    EXPECT_EQ(o.parseStringList(QStringLiteral("strs")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // Three coordinates are not cut down to two; a wrong count leads to the fallback just like a
    // missing member.
    EXPECT_EQ(o.tryParseQPointF(QStringLiteral("p3"), QPointF(9, 9)), QPointF(9, 9));
    EXPECT_EQ(o.tryParseQPointF(QStringLiteral("missing"), QPointF(9, 9)), QPointF(9, 9));
    EXPECT_EQ(o.tryParsePoint(QStringLiteral("p2"), Point{7, 8, 9}), (Point{7, 8, 9}));
    EXPECT_EQ(o.tryParsePoint(QStringLiteral("p3"), Point{7, 8, 9}), (Point{1, 2, 3}));

    struct Case { std::function<void()> read; const char *path; const char *message; };
    // The messages name the whole member and not the offending element: "bad" is reported without
    // the index 1 of its short pair. Number and string lists check each element, unlike the point
    // readers.
    const Case cases[] = {
        {[&] { o.parsePolygonF(QStringLiteral("bad")); }, "a.json::$.bad", "Expecting an array of 2-dim coordinates (x-z)."},
        {[&] { o.parseQPointF(QStringLiteral("p3")); }, "a.json::$.p3", "Expecting an array with 2 coordinates."},
        {[&] { o.parsePoint(QStringLiteral("p2")); }, "a.json::$.p2", "Expecting an array with 3 coordinates."},
        {[&] { o.parseFloatVector(QStringLiteral("mixed")); }, "a.json::$.mixed", "Expected an array of numbers."},
        {[&] { o.parseStringList(QStringLiteral("notstr")); }, "a.json::$.notstr", "Expected an array of strings."},
        {[&] { o.parseArray(QStringLiteral("nums")).asObjVector(); }, "a.json::$.nums", "Expected an array of objects."},
        {[&] { o.parseArray(QStringLiteral("nums")).asArrVector(); }, "a.json::$.nums", "Expected an array of arrays."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorText(c.read), located(QString::fromLatin1(c.path), QString::fromLatin1(c.message)));

    // Rows taken from an array keep their index in the path, as the objects from asObjVector do.
    const QVector<JsonArrWithPath> rows = o.parseArray(QStringLiteral("poly")).asArrVector();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).path().toString(), QStringLiteral("a.json::$.poly[1]"));
}

TEST(JsonObjWithPathTest, documentAndFileFailures)
{
    // Failures of the document as a whole carry the empty path "::$", although objectFrom passes
    // a.json. Only the start is compared because the parser's own explanation follows the line
    // break.
    const QString text = errorText([] { objectFrom("{ not json"); });
    EXPECT_TRUE(text.startsWith(located(QStringLiteral("::$"), QStringLiteral("Failed parsing JSON:\n")))) << text.toStdString();
    EXPECT_EQ(errorText([] { objectFrom("[1, 2]"); }), located(QStringLiteral("::$"), QStringLiteral("File is not a JSON object.")));

    EXPECT_THROW(JsonObjWithPath::fromFile(QStringLiteral("/nonexistent/x.json")), ConfigFileNotFoundError);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("c.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"k": 1})");
    // Closing writes out what QFile has buffered; without it the reader below could find an empty
    // file.
    f.close();
    const JsonObjWithPath o = JsonObjWithPath::fromFile(file);
    EXPECT_EQ(o.parseInt(QStringLiteral("k")), 1);
    // The path begins with the file name exactly as it was passed in, including its directory.
    EXPECT_EQ(o.path().toString(), file + QStringLiteral("::$"));
}
