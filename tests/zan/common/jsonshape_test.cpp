/*
 * Checks a scan of raw JSON text that returns a reason for refusal, or an empty string when the
 * text may pass. Two rules are run from tables of small documents: a bound on nesting and, on
 * request, no key twice in one object. Malformed text is judged too.
 */
#include "zan/common/jsonshape.h"

#include <QByteArray>

#include <gtest/gtest.h>

using Zan::JsonKeys;

namespace {

// An array nested depth levels deep.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

TEST(JsonShape, NestingIsCountedOverObjectsAndArraysOnly)
{
    struct Case { const char *what; QByteArray json; int maxDepth; bool refused; };
    // What counts is how many brackets are open at once: object, array, object, array makes 4, and
    // one more inside makes 5. Siblings close before the next opens and stay at 3. In the escaped
    // backslash case the string ends at its second quote, so the arrays after it count and reach
    // 3, above the bound of 2.
    const Case cases[] = {
        {"at the bound", nested(4), 4, false},
        {"one above", nested(5), 4, true},
        {"objects and arrays alike", R"({"a":[{"b":[1]}]})", 4, false},
        {"objects and arrays alike, one above", R"({"a":[{"b":[{}]}]})", 4, true},
        {"siblings do not add up", "[[[]],[[]],[[]]]", 3, false},
        {"brackets in strings do not count", R"(["[[[[{{{{", "\"[[[["])", 1, false},
        {"an escaped backslash ends the string", R"(["\\", [[]]])", 2, true},
        {"a scalar document", "42", 0, false},
        {"an unterminated string hides nothing after it", "[\"[[[[", 1, false},
        {"closing brackets without opening ones", "]]]}}}[[", 2, false},
        {"a hundred thousand brackets", QByteArray(100000, '['), 64, true},
    };
    for (const Case &c : cases) {
        const QString refusal = Zan::jsonShapeRefusal(c.json, c.maxDepth, JsonKeys::MayRepeat);
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << c.what << ": " << refusal.toStdString();
        if (c.refused) {
            EXPECT_EQ(refusal, QStringLiteral("JSON nested deeper than %1 levels").arg(c.maxDepth)) << c.what;
        }
    }
}

// Keys are compared as the parser decodes them, per object; values and array elements are no keys.
TEST(JsonShape, RepeatedKeysAreFoundAsTheParserReadsThem)
{
    struct Case { const char *what; QByteArray json; bool repeated; };
    const Case cases[] = {
        {"distinct keys", R"({"a":1,"b":2})", false},
        {"a key twice", R"({"a":[1],"a":[2]})", true},
        {"a key twice in a nested object", R"({"o":{"k":1,"k":2}})", true},
        {"one key in sibling objects", R"([{"k":1},{"k":2}])", false},
        {"one key in a parent and its child", R"({"k":{"k":1}})", false},
        {"a key again after its object closed", R"({"o":{"k":1},"k":2})", false},
        {"a value that spells a key", R"({"a":"a","b":"a"})", false},
        {"array strings", R"({"a":["a","a"]})", false},
        {"a key spelled with a \\u escape", R"({"a":1,"\u0061":2})", true},
        {"a key spelled with a surrogate pair and as UTF-8", "{\"\\ud83d\\ude00\":1,\"\xf0\x9f\x98\x80\":2}", true},
        {"one-letter escapes", R"({"\n\"\/":1,"\u000a\u0022/":2})", true},
        {"keys that differ only in case", R"({"k":1,"K":2})", false},
        {"an escape that is none", R"({"\q":1,"q":2})", false},
        {"a quote escaped inside a key", R"({"a\"b":1,"a":2,"b":3})", false},
    };
    for (const Case &c : cases) {
        // The bound of 8 is above the nesting of each document here, so a refusal comes from the
        // keys; the second call shows that the same text passes when keys may repeat.
        const QString refusal = Zan::jsonShapeRefusal(c.json, 8, JsonKeys::Unique);
        EXPECT_EQ(!refusal.isEmpty(), c.repeated) << c.what << ": " << refusal.toStdString();
        EXPECT_TRUE(Zan::jsonShapeRefusal(c.json, 8, JsonKeys::MayRepeat).isEmpty()) << c.what;
    }
    EXPECT_EQ(Zan::jsonShapeRefusal(R"({"key":1,"key":2})", 8, JsonKeys::Unique),
              QStringLiteral("JSON object with the key \"key\" twice"));
}
