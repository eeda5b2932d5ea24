#include "zan/preset/treetags.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The door for texts from files: the table's own tag for a text it holds, spelled exactly.
TEST(TagFind, GivesTheTablesTagForItsTextAndNullOtherwise)
{
    struct Case { QString text; const Zan::Tag *tag; };
    const Case cases[] = {
        {QStringLiteral("gain"), &Zan::GainTag},
        {QStringLiteral("fir-latency"), &Zan::FirLatencyTag},
        {QStringLiteral("delay192"), &Zan::Delay192Tag},
        {QStringLiteral("gian"), nullptr},
        {QStringLiteral("Gain"), nullptr},
        {QStringLiteral("gain "), nullptr},
        {QStringLiteral("/device/gain"), nullptr},
        {QStringLiteral(""), nullptr},
        {QString(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Zan::Tag::find(c.text), c.tag);
    }
}

// Each text once in the table: a second entry of a text would leave find() to pick one of two tags that
// compare equal but are not the same.
TEST(TagFind, EveryEntryOfTheTableIsFoundAsItself)
{
    QSet<QString> texts;
    int entries = 0;
#define TREETAGS_TEST_CHECK(tagName, tagText)                                                   \
    ++entries;                                                                                  \
    texts.insert(QStringLiteral(tagText));                                                      \
    EXPECT_EQ(Zan::Tag::find(QStringLiteral(tagText)), &Zan::TagTable::tagName) << #tagName;    \
    EXPECT_EQ(&Zan::tagName, &Zan::TagTable::tagName) << #tagName;                              \
    EXPECT_EQ(Zan::TagTable::tagName.name(), QLatin1String(tagText)) << #tagName;
    ZAN_PRESET_TREE_TAGS(TREETAGS_TEST_CHECK)
#undef TREETAGS_TEST_CHECK
    EXPECT_EQ(texts.size(), entries);
}

} // namespace
