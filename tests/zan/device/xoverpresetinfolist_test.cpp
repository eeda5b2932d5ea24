#include "zan/common/exception.h"
#include "zan/device/xoverpresetinfolist.h"

#include "support/logcapture.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstring>

using namespace Zan;
using List = XoverPresetInfoList;
using Info = XoverPresetInfoProvider::Info;
using Index = PresetInfoList::Index;

namespace {

struct Meta
{
    int bank = 0;
    int position = 0;
    QVector<int> categories;
    int samplerate = 2;
    QByteArray productLineId = "PL";
    QByteArray productLineName = "Line";
    QByteArray componentId = "C1";
    QByteArray componentName = "Comp";
    QByteArray presetId = "P1";
    QByteArray displayName = "Display";
    QByteArray presetName = "Preset";
};

void put(QByteArray &b, int offset, const QByteArray &text)
{
    std::memcpy(b.data() + offset, text.constData(), size_t(text.size()));
}

// A meta record followed by its channel entries, laid out byte by byte.
QByteArray metaBytes(const Meta &m)
{
    QByteArray b(152, '\0');
    b[0] = char(m.bank);
    b[1] = char(m.position);
    b[2] = char(m.categories.size());
    b[3] = char(m.samplerate);
    b[4] = char(0x11); // nominal-band values: not read
    b[6] = char(0x22);
    put(b, 8, m.productLineId);
    put(b, 24, m.productLineName);
    put(b, 48, m.componentId);
    put(b, 64, m.componentName);
    put(b, 88, m.presetId);
    put(b, 104, m.displayName);
    put(b, 128, m.presetName);
    for (int category : m.categories) {
        QByteArray entry(4, '\0');
        entry[0] = char(category);
        b += entry;
    }
    return b;
}

List::FullId ids(const char *pl, const char *c, const char *p)
{
    return List::FullId(List::ProductLineId(QString::fromLatin1(pl)), List::ComponentId(QString::fromLatin1(c)),
                        List::PresetId(QString::fromLatin1(p)));
}

Meta meta(const char *pl, const char *c, const char *p)
{
    Meta m;
    m.productLineId = pl;
    m.componentId = c;
    m.presetId = p;
    return m;
}

} // namespace

TEST(XoverPresetInfoListTest, parsesEveryFieldOfAMetaRecord)
{
    Meta m;
    m.bank = 3;
    m.position = 17;
    m.categories = {ChannelSub, ChannelHf};
    m.samplerate = 5;
    m.productLineName = QByteArray("Line \xe9");
    m.displayName = QByteArray(23, 'd'); // 23 characters and the terminator
    const List list(metaBytes(m));
    ASSERT_EQ(list.nPresets(), 1);
    const Info &info = list.info(ids("PL", "C1", "P1"));
    EXPECT_EQ(info.productLineName, QString::fromUtf8("Line é"));
    EXPECT_EQ(info.componentName, QStringLiteral("Comp"));
    EXPECT_EQ(info.presetDisplayName, QString(23, QLatin1Char('d')));
    EXPECT_EQ(info.presetName, QStringLiteral("Preset"));
    EXPECT_EQ(info.channelCategories, (QVector<SpeakerChannelCategory>{ChannelSub, ChannelHf}));
    EXPECT_EQ(info.samplerate, 5);
    EXPECT_EQ(std::get<Index>(info.location), Index(17, false, 3));
    EXPECT_EQ(list.presetName(ids("PL", "C1", "P1")), QString(23, QLatin1Char('d')));
    EXPECT_EQ(list.toString(), QStringLiteral("XoverPresetInfoList(nPresets=1,nProductLines=1)"));
    EXPECT_EQ(list.usedPresetIdxs(), (QSet<Index>{Index(17, false, 3)}));
}

TEST(XoverPresetInfoListTest, shortAndTruncatedArrays)
{
    EXPECT_EQ(List(QByteArray()).nPresets(), 0);
    EXPECT_EQ(List(QByteArray(151, 'x')).nPresets(), 0);

    Meta m;
    m.categories = {1, 2};
    const QByteArray cut = metaBytes(m).left(152 + 7);
    try {
        List l(cut);
        FAIL() << "no exception";
    } catch (const PresetListParseFailed &e) {
        EXPECT_STREQ(e.what(), "Failed to parse preset list: 2 channels claimed, 7 bytes left");
    }
    // Fewer than 152 bytes after complete records are ignored.
    const List tail(metaBytes(Meta()) + QByteArray(100, '\x01'));
    EXPECT_EQ(tail.nPresets(), 1);
}

TEST(XoverPresetInfoListTest, unterminatedTextFieldsFail)
{
    struct Case { int offset; int size; };
    const Case fields[] = {{8, 16}, {24, 24}, {48, 16}, {64, 24}, {88, 16}, {104, 24}, {128, 24}};
    for (const Case &f : fields) {
        QByteArray b = metaBytes(Meta());
        for (int i = 0; i < f.size; ++i)
            b[f.offset + i] = 'z';
        EXPECT_THROW(List{b}, TreeImportFailure) << f.offset;
    }
}

TEST(XoverPresetInfoListTest, duplicatesAreSkippedWhenParsedAndRefusedWhenAdded)
{
    Meta second = Meta();
    second.presetName = "Other";
    LogCapture log;
    const List list(metaBytes(Meta()) + metaBytes(second));
    const QStringList warnings = log.messages({QtWarningMsg});
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("Ignoring duplicate meta: \"PL.C1\" \"P1\"")))
        << warnings.first().toStdString();
    ASSERT_EQ(list.nPresets(), 1);
    EXPECT_EQ(list.info(ids("PL", "C1", "P1")).presetName, QStringLiteral("Preset"));

    List l;
    Info info;
    info.productLineId = List::ProductLineId(QStringLiteral("PL"));
    info.componentId = List::ComponentId(QStringLiteral("C"));
    info.presetId = List::PresetId(QStringLiteral("P"));
    l.addInfo(info);
    try {
        l.addInfo(info);
        FAIL() << "no exception";
    } catch (const DuplicateInfoException &e) {
        EXPECT_EQ(e.combinedId(), QStringLiteral("PL.C"));
        EXPECT_EQ(e.presetId(), QStringLiteral("P"));
    }
}

TEST(XoverPresetInfoListTest, orderOfFirstAppearanceAndCoordinates)
{
    const List list(metaBytes(meta("P", "c", "1")) + metaBytes(meta("Q", "c", "1")) + metaBytes(meta("P", "c", "2"))
                    + metaBytes(meta("P", "d", "1")));
    EXPECT_EQ(list.coordsForPreset(ids("P", "c", "1")), List::Coord(0, 0, 0));
    EXPECT_EQ(list.coordsForPreset(ids("Q", "c", "1")), List::Coord(1, 0, 0));
    EXPECT_EQ(list.coordsForPreset(ids("P", "c", "2")), List::Coord(0, 0, 1));
    EXPECT_EQ(list.coordsForPreset(ids("P", "d", "1")), List::Coord(0, 1, 0));
    EXPECT_EQ(list.coordsForPreset(ids("P", "c", "9")), List::Coord(0, 0, -1));
    EXPECT_EQ(list.coordsForPreset(ids("P", "x", "1")), List::Coord(0, -1, -1));
    EXPECT_EQ(list.coordsForPreset(ids("R", "c", "1")), List::Coord(-1, -1, -1));

    EXPECT_EQ(list.presetsForComponent(List::ProductLineId(QStringLiteral("P")), List::ComponentId(QStringLiteral("c"))),
              (QVector<List::Coord>{{0, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(list.presetsForProductLine(List::ProductLineId(QStringLiteral("P"))),
              (QVector<List::Coord>{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}));
    EXPECT_TRUE(list.presetsForProductLine(List::ProductLineId(QStringLiteral("R"))).isEmpty());

    EXPECT_EQ(list.productLineId({1, 0, 0}).toString(), QStringLiteral("Q"));
    EXPECT_EQ(list.componentId({0, 1, 0}).toString(), QStringLiteral("d"));
    EXPECT_EQ(list.presetId({0, 0, 1}).toString(), QStringLiteral("2"));
    EXPECT_EQ(list.nSpeakersForProductLineByCoord({0, 0, 0}), 2);
    EXPECT_EQ(list.nPresetsForSpeakerByCoord({0, 0, 0}), 2);
    EXPECT_TRUE(List::isPresetCoord({0, 0, 0}));
    EXPECT_FALSE(List::isPresetCoord({0, 0, -1}));
    EXPECT_TRUE(list.infoByCoords({5, 0, 0}).presetId.isEmpty());
    EXPECT_EQ(list.nPresets(), 4);

    QVector<List::FullId> walked;
    for (const Info &info : list.infos())
        walked << info.fullId();
    EXPECT_EQ(walked, (QVector<List::FullId>{ids("P", "c", "1"), ids("P", "c", "2"), ids("P", "d", "1"), ids("Q", "c", "1")}));
}

TEST(XoverPresetInfoListTest, lookupsByIdNeverFail)
{
    Meta m = meta("P", "c", "1");
    m.categories = {ChannelLf};
    const List list(metaBytes(m));
    EXPECT_EQ(list.productLineName(List::ProductLineId(QStringLiteral("P"))), QStringLiteral("Line"));
    EXPECT_TRUE(list.productLineName(List::ProductLineId(QStringLiteral("X"))).isNull());
    EXPECT_EQ(list.componentName(List::ProductLineId(QStringLiteral("P")), List::ComponentId(QStringLiteral("c"))),
              QStringLiteral("Comp"));
    EXPECT_TRUE(list.componentName(List::ProductLineId(QStringLiteral("P")), List::ComponentId(QStringLiteral("x"))).isNull());
    EXPECT_EQ(list.channelCategories(ids("P", "c", "1")), (QVector<SpeakerChannelCategory>{ChannelLf}));
    const Info missing = list.infoById(ids("P", "c", "2"));
    EXPECT_TRUE(missing.presetName.isEmpty());
    EXPECT_TRUE(missing.channelCategories.isEmpty());
    EXPECT_EQ(missing.samplerate, 0);
}

TEST(XoverPresetInfoListTest, projectRowsAreNoDeviceSlots)
{
    List list;
    Info info;
    info.presetId = List::PresetId(QStringLiteral("p"));
    info.location = 3;
    list.addInfo(info);
    EXPECT_TRUE(list.usedPresetIdxs().isEmpty());
}

TEST(XoverPresetInfoListTest, productLineNameConsistency)
{
    Meta a = meta("P", "c", "1");
    Meta b = meta("P", "c", "2");
    Meta other = meta("P", "d", "1");
    other.productLineName = "Renamed"; // first entry of a later component: not compared
    const List consistent(metaBytes(a) + metaBytes(b) + metaBytes(other));
    EXPECT_TRUE(consistent.isProductLineNameConsistent(List::ProductLineId(QStringLiteral("P"))));
    EXPECT_TRUE(consistent.areSpeakerNamesConsistent());

    b.productLineName = "Renamed";
    const List inconsistent(metaBytes(a) + metaBytes(b));
    EXPECT_FALSE(inconsistent.isProductLineNameConsistent(List::ProductLineId(QStringLiteral("P"))));
    EXPECT_FALSE(inconsistent.areSpeakerNamesConsistent());
    EXPECT_TRUE(inconsistent.isProductLineNameConsistent(List::ProductLineId(QStringLiteral("none"))));
    EXPECT_TRUE(List().areSpeakerNamesConsistent());
}

TEST(XoverPresetInfoListTest, sysMapContains)
{
    Info info;
    info.presetId = List::PresetId(QStringLiteral("p"));
    const QVector<QPair<List::ComponentId, Info>> map{{List::ComponentId(QStringLiteral("c")), info}};
    EXPECT_TRUE(List::sysMapContains(map, List::ComponentId(QStringLiteral("c")), List::PresetId(QStringLiteral("p"))));
    EXPECT_FALSE(List::sysMapContains(map, List::ComponentId(QStringLiteral("d")), List::PresetId(QStringLiteral("p"))));
    EXPECT_FALSE(List::sysMapContains(map, List::ComponentId(QStringLiteral("c")), List::PresetId(QStringLiteral("q"))));
}
