#include "zan/common/exception.h"
#include "zan/device/presetinfolist.h"
#include "zan/device/presetinforecords.h"

#include <QByteArray>
#include <QDebug>
#include <QSet>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

using namespace Zan;
using Index = PresetInfoList::Index;
using Info = PresetInfoList::UniversalPresetInfo;

namespace {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

QByteArray nameField(const char *name, int size = 23)
{
    QByteArray b(name);
    b.resize(size);
    for (int i = int(std::strlen(name)); i < size; ++i)
        b[i] = '\0';
    return b;
}

Info info(Index idx, const QString &name, int state = 0, Index base = Index())
{
    Info i;
    i.index = idx;
    i.baseIndex = base;
    i.name = name;
    i.compatState = state;
    return i;
}

} // namespace

TEST(PresetInfoListRecords, shortRecordFieldsAtTheirOffsets)
{
    const QByteArray golden = bytesOf({12, 0xff, 3}) + nameField("Main \xe9");
    ASSERT_EQ(golden.size(), 26);
    const tPresetInfo r = tPresetInfo::fromBytes(golden);
    EXPECT_EQ(r.position, 12);
    EXPECT_EQ(r.userFlags, 0xff);
    EXPECT_EQ(r.basePosition, 3);
    EXPECT_EQ(r.toBytes().toHex(), golden.toHex());

    const Info i = Info::fromTPresetInfo(r);
    EXPECT_EQ(i.index, Index(12, true, 0));
    EXPECT_EQ(i.baseIndex, Index(3, false, 0));
    EXPECT_EQ(i.name, QString::fromUtf8("Main é"));
    EXPECT_EQ(i.compatState, 0);
    EXPECT_EQ(i.dataSize, -1);
}

TEST(PresetInfoListRecords, longRecordFieldsAtTheirOffsets)
{
    const QByteArray golden = bytesOf({0b011, 2, 40, 1, 7, 0x78, 0x56, 0x34, 0x12}) + QByteArray(23, 'N');
    ASSERT_EQ(golden.size(), 32);
    const tPresetInfo2 r = tPresetInfo2::fromBytes(golden);
    EXPECT_EQ(r.flags, 0b011);
    EXPECT_EQ(r.bank, 2);
    EXPECT_EQ(r.position, 40);
    EXPECT_EQ(r.baseBank, 1);
    EXPECT_EQ(r.basePosition, 7);
    EXPECT_EQ(r.dataSize, 0x12345678u);
    EXPECT_EQ(r.toBytes().toHex(), golden.toHex());

    const Info i = Info::fromTPresetInfo2(r);
    EXPECT_EQ(i.index, Index(40, true, 2));
    EXPECT_EQ(i.baseIndex, Index(7, false, 1));
    EXPECT_EQ(i.name, QString(23, QLatin1Char('N'))); // full field, no terminator
    EXPECT_EQ(i.compatState, 1);
    EXPECT_EQ(i.dataSize, 0x12345678);
}

TEST(PresetInfoListRecords, compatibilityFlags)
{
    struct Case { int flags; bool up; int state; };
    const Case cases[] = {{0b111, true, 2}, {0b010, false, 1}, {0b100, false, 2}, {0b001, true, 0}};
    for (const Case &c : cases) {
        tPresetInfo2 r;
        r.flags = quint8(c.flags);
        const Info i = Info::fromTPresetInfo2(r);
        EXPECT_EQ(i.index.up, c.up) << c.flags;
        EXPECT_EQ(i.compatState, c.state) << c.flags;
    }
}

TEST(PresetInfoListRecords, listDecodingChecksCountAgainstBytes)
{
    const QByteArray two = QByteArray(26, 'a') + QByteArray(26, 'b');
    EXPECT_EQ(tPresetInfo::listFromBytes(two, 2).size(), 2);
    EXPECT_EQ(tPresetInfo::listFromBytes(two, 0).size(), 0);
    EXPECT_THROW(tPresetInfo::listFromBytes(two, 3), SplitOffParseFailed);
    EXPECT_THROW(tPresetInfo2::listFromBytes(two, 2), SplitOffParseFailed);
    EXPECT_THROW(tPresetInfo2::listFromBytes(two, std::numeric_limits<int>::max()), SplitOffParseFailed);
    EXPECT_THROW(tPresetInfo::fromBytes(two, 27), SplitOffParseFailed);
    EXPECT_EQ(tPresetInfo::listFromBytes(two, -1).size(), 0);
}

TEST(PresetInfoListIndex, orderIncrementAndDebug)
{
    Index a(254, false, 3);
    ++a;
    EXPECT_EQ(a, Index(0, false, 4));
    Index b(255, true, 1);
    ++b;
    EXPECT_EQ(b, Index(0, true, 2));
    Index c(12, true, 0);
    ++c;
    EXPECT_EQ(c, Index(13, true, 0));

    EXPECT_LT(Index(200, false, 5), Index(0, true, 0));
    EXPECT_LT(Index(9, false, 0), Index(0, false, 1));
    EXPECT_LT(Index(1, true, 0), Index(2, true, 0));
    EXPECT_FALSE(Index(1, true, 0) < Index(1, true, 0));

    QString text;
    QDebug(&text) << Index(3, false, 0);
    EXPECT_EQ(text.trimmed(), QStringLiteral("PIL::Index(3, up=false, bank=0)"));

    const QSet<Index> set{Index(1, false, 0), Index(1, true, 0), Index(1, false, 0)};
    EXPECT_EQ(set.size(), 2);
}

TEST(PresetInfoListTest, listValueMerging)
{
    PresetInfoList l;
    EXPECT_EQ(l.listValue(), -1);
    for (int v : {-1, 7, 3})
        l.addComponentInternal({}, v);
    EXPECT_EQ(l.listValue(), 3);

    PresetInfoList m;
    m.addComponentInternal({}, 5);
    m.addComponentInternal({}, -1);
    EXPECT_EQ(m.listValue(), -1);
}

TEST(PresetInfoListTest, freeSlotsFollowTheSmallestComponentCount)
{
    // Each step adds one component through a record form: (short form?, free slots it reports).
    struct Case
    {
        const char *name;
        std::vector<std::pair<bool, int>> components;
        int expected;
    };
    const Case cases[] = {
        {"no component", {}, -1},
        {"one short-form component", {{true, 6}}, 6},
        {"a smaller count lowers it", {{true, 6}, {false, 2}}, 2},
        {"a larger count keeps it", {{false, 2}, {true, 9}}, 2},
        {"a full device", {{false, 0}, {false, 4}}, 0},
    };
    const tPresetInfo shortRecord;
    const tPresetInfo2 longRecord;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PresetInfoList list;
        for (const auto &[shortForm, free] : c.components) {
            if (shortForm)
                list.addComponent(&shortRecord, 1, free, false);
            else
                list.addComponent2(&longRecord, 1, free);
        }
        EXPECT_EQ(list.nFreeSlots(), c.expected);
    }
}

TEST(PresetInfoListTest, questionsOnComponentZero)
{
    PresetInfoList l;
    l.addComponentInternal({info(Index(0, false, 0), QStringLiteral("Factory")),
                            info(Index(0, true, 0), QStringLiteral("Mine"), 0, Index(0, false, 0)),
                            info(Index(1, true, 0), QStringLiteral("Orphan"), 0, Index(9, false, 0))},
                           -1);
    EXPECT_EQ(l.names(), (QStringList{QStringLiteral("Factory"), QStringLiteral("Mine"), QStringLiteral("Orphan")}));
    EXPECT_EQ(l.name(1), QStringLiteral("Mine"));
    EXPECT_EQ(l.presetIdx(1), Index(0, true, 0));
    EXPECT_TRUE(l.contains(QStringLiteral("Mine")));
    EXPECT_FALSE(l.contains(QStringLiteral("mine")));
    EXPECT_EQ(l.baseName(1), QStringLiteral("Factory"));
    EXPECT_TRUE(l.baseName(2).isNull());
    EXPECT_EQ(l.nameByPresetIdx(Index(1, true, 0)), QStringLiteral("Orphan"));
    EXPECT_TRUE(l.nameByPresetIdx(Index(5, true, 0)).isNull());
    EXPECT_EQ(l.position(Index(1, true, 0)), 2);
    EXPECT_EQ(l.position(Index(1, false, 0)), -1);
    EXPECT_EQ(l.presetIdxByName(QStringLiteral("Orphan")), Index(1, true, 0));
    EXPECT_THROW(l.presetIdxByName(QStringLiteral("none")), NameNotFound);

    const PresetInfoList empty;
    EXPECT_TRUE(empty.data().isEmpty());
    EXPECT_EQ(empty.position(Index()), -1);
    EXPECT_EQ(empty.compatState(0), 1);
    EXPECT_TRUE(empty.isConsistent());
    EXPECT_TRUE(empty.name(3).isNull());
}

TEST(PresetInfoListTest, dropUserInfoClearsUserFlagAndBase)
{
    tPresetInfo r;
    r.position = 4;
    r.userFlags = 1;
    r.basePosition = 2;
    PresetInfoList l;
    l.addComponent(&r, 1, -1, true);
    EXPECT_EQ(l.presetIdx(0), Index(4, false, 0));
    EXPECT_EQ(l.data().at(0).baseIndex.position, 0);
    l.addComponent(&r, 1, -1, false);
    EXPECT_EQ(l.presetIdxOnComponent(0, 1), Index(4, true, 0));
}

TEST(PresetInfoListTest, compatStateAcrossComponents)
{
    PresetInfoList l;
    l.addComponentInternal({info(Index(0, false, 0), QStringLiteral("a"), 1), info(Index(1, false, 0), QStringLiteral("b"), 0)}, -1);
    l.addComponentInternal({info(Index(0, false, 0), QStringLiteral("a"), 1)}, -1);
    EXPECT_EQ(l.compatState(0), 1);
    EXPECT_EQ(l.compatState(1), 2); // only component 0 has that row
    EXPECT_EQ(l.compatStateOnComponent(0, 1), 1);

    PresetInfoList m;
    m.addComponentInternal({info(Index(0, false, 0), QStringLiteral("a"), 1)}, -1);
    m.addComponentInternal({info(Index(0, false, 0), QStringLiteral("a"), 0)}, -1);
    EXPECT_EQ(m.compatState(0), 0);
}

TEST(PresetInfoListTest, consistencyAndGroupMerge)
{
    const QVector<Info> base{info(Index(0, false, 0), QStringLiteral("A")), info(Index(1, false, 0), QStringLiteral("B"))};
    QVector<Info> respelled = base;
    respelled[1].name = QStringLiteral("b");

    PresetInfoList same;
    same.addComponentInternal(base, -1);
    same.addComponentInternal(base, -1);
    EXPECT_TRUE(same.isConsistent());

    PresetInfoList differ;
    differ.addComponentInternal(base, -1);
    differ.addComponentInternal(respelled, -1);
    EXPECT_FALSE(differ.isConsistent());

    PresetInfoList shorter;
    shorter.addComponentInternal(base, -1);
    shorter.addComponentInternal(base.mid(0, 1), -1);
    EXPECT_FALSE(shorter.isConsistent());

    PresetInfoList d1, d2;
    d1.addComponentInternal(base, 4);
    d1.addComponentInternal(respelled, 4); // component 1 of a device is not taken over
    d2.addComponentInternal(respelled, 2);
    const PresetInfoList group(QVector<PresetInfoList>{d1, d2});
    EXPECT_EQ(group.componentCount(), 2);
    EXPECT_EQ(group.namesOnComponent(0), d1.names());
    EXPECT_EQ(group.namesOnComponent(1), d2.names());
    EXPECT_EQ(group.listValue(), 2);
}

TEST(PresetInfoListTest, toBinaryWritesBankZeroEntriesOnly)
{
    PresetInfoList l;
    l.addComponentInternal({info(Index(3, false, 1), QStringLiteral("bank1")),
                            info(Index(5, true, 0), QStringLiteral("bank0"), 0, Index(2, false, 0)),
                            info(Index(6, true, 0), QStringLiteral("basebank1"), 0, Index(2, false, 1))},
                           -1);
    const QByteArray bytes = l.toBinary();
    ASSERT_EQ(bytes.size(), 26);
    EXPECT_EQ(bytes.toHex(), (bytesOf({5, 1, 2}) + nameField("bank0")).toHex());
}

TEST(PresetInfoListTest, toBinary2RoundTripsEveryFieldButBaseUp)
{
    Info a = info(Index(7, true, 2), QStringLiteral("User \u00e9"), 2, Index(3, true, 1));
    a.dataSize = 4096;
    Info b = info(Index(254, false, 0), QString(30, QLatin1Char('x')), 1);
    PresetInfoList l;
    l.addComponentInternal({a, b}, -1);

    const QByteArray bytes = l.toBinary2();
    ASSERT_EQ(bytes.size(), 64);
    EXPECT_EQ(quint8(bytes.at(0)), 0b101);
    EXPECT_EQ(quint8(bytes.at(32)), 0b010);

    const QVector<tPresetInfo2> records = tPresetInfo2::listFromBytes(bytes, 2);
    PresetInfoList back;
    back.addComponent2(records.constData(), records.size(), -1);
    const Info &a2 = back.data().at(0);
    EXPECT_EQ(a2.index, a.index);
    EXPECT_EQ(a2.baseIndex, Index(3, false, 1));
    EXPECT_EQ(a2.name, a.name);
    EXPECT_EQ(a2.compatState, 2);
    EXPECT_EQ(a2.dataSize, 4096);
    const Info &b2 = back.data().at(1);
    EXPECT_EQ(b2.name, QString(23, QLatin1Char('x'))); // cut at the field
    EXPECT_EQ(b2.compatState, 1);
    EXPECT_EQ(b2.dataSize, -1);
}
