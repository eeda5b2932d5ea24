/*
 * Builds small device records and preset lists in memory, hands them to the models and compares
 * whole columns of text with the expected rows. The helpers feed one another: info() makes a
 * preset, listOf() turns one vector per component into a list, and column() reads a model back row
 * by row. Components are counted from zero in the data but shown as #1, #2 and so on. The last
 * test puts two filtering proxies over one source model, which has to outlive both.
 */
#include "app/devices/firmware/inconsistentdeviceinfomodel.h"
#include "app/devices/firmware/inconsistentfirmwaremodel.h"
#include "app/devices/firmware/inconsistentpresetlistmodel.h"
#include "app/devices/firmware/inconsistentpresetsbystatemodel.h"

#include "zan/device/devicedata.h"
#include "zangui/style/globalstyleparams.h"

#include <gtest/gtest.h>

#include <QColor>

// The tables of the device doctor: names, firmware and presets merged over a device's components.
namespace {

using Index = Zan::PresetInfoList::Index;
using Info = Zan::PresetInfoList::UniversalPresetInfo;
using State = InconsistentPresetListModel::ExtPresetState;

// The default firmware is the same for each record, so tests about names differ in nothing but the
// name. qstrncpy cuts a name that is too long for the array and still terminates it.
Zan::tDeviceData record(const char *name, const Zan::FirmwareVersionNumber &firmware = {1, 0, 0, 0})
{
    Zan::tDeviceData r;
    r.firmwareVersion = firmware.toUint32();
    qstrncpy(r.name.data(), name, r.name.size());
    return r;
}

// With the defaults a preset counts as usable and sits in a non-user slot; a test changes just the
// argument it is about.
Info info(const char *name, quint8 position, int compatState = 1, bool user = false)
{
    Info i;
    i.name = QString::fromLatin1(name);
    i.index = Index(position, user, 0);
    i.compatState = compatState;
    return i;
}

// The place in the outer vector becomes the component's index. An empty inner vector still adds a
// component, which is how a preset can be missing on #2 while #3 keeps its number.
Zan::PresetInfoList listOf(const QVector<QVector<Info>> &components)
{
    Zan::PresetInfoList list;
    for (const QVector<Info> &c : components)
        list.addComponentInternal(c, 10);
    return list;
}

// A cell without data gives an empty string instead of being left out, so comparing lists checks
// the row count as well.
QStringList column(const QAbstractItemModel &model, int col, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, col).data(role).toString();
    return texts;
}

} // namespace

TEST(InconsistencyTables, NamesAreGroupedInTheOrderTheyFirstAppear)
{
    // A sits at indexes 0 and 2 and is shown as "#1, #3"; B at index 1 becomes "#2".
    const InconsistentDeviceInfoModel model(Zan::DeviceData({record("A"), record("B"), record("A")}));
    EXPECT_EQ(column(model, 0), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(column(model, 1), QStringList({QStringLiteral("#1, #3"), QStringLiteral("#2")}));
    EXPECT_EQ(column(model, 1, Qt::ToolTipRole), column(model, 1));
    EXPECT_FALSE(model.index(0, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Components"));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
}

TEST(InconsistencyTables, FirmwarePerComponent)
{
    const InconsistentFirmwareModel model(
        Zan::DeviceData({record("A", {1, 2, 0, 0}), record("A", {1, 2, 0, 0}), record("A", {1, 3, 0, 101})}));
    EXPECT_EQ(column(model, 0), QStringList({QStringLiteral("#1"), QStringLiteral("#2"), QStringLiteral("#3")}));
    EXPECT_EQ(column(model, 1).last(), QStringLiteral("1.3.0.101-beta"));
    EXPECT_EQ(model.fwVersionPerComponent().size(), 3);
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("DSP"));
}

TEST(InconsistencyTables, PresetsMergeByPositionNameAndSlot)
{
    struct Case
    {
        const char *what;
        QVector<QVector<Info>> components;
        QStringList names;
        QStringList states;
        QStringList toolTips;
    };
    // In "other positions" both P entries carry index position 0, but P is second in the list of
    // #2. It therefore does not merge with the P of #1, and three incomplete rows are expected: P,
    // X, P.
    const Case cases[] = {
        {"same everywhere", {{info("P", 0)}, {info("P", 0)}, {info("P", 0)}}, {"P"}, {"usable"}, {"usable"}},
        {"one incompatible", {{info("P", 0)}, {info("P", 0, 2)}, {info("P", 0)}}, {"P"}, {"incompatible"},
         {"incompatible"}},
        {"missing on #2", {{info("P", 0)}, {}, {info("P", 0)}}, {"P"}, {"incomplete"}, {"only on DSPs #1, #3"}},
        {"other positions", {{info("P", 0)}, {info("X", 0), info("P", 0)}}, {"P", "X", "P"},
         {"incomplete", "incomplete", "incomplete"}, {"only on DSPs #1", "only on DSPs #2", "only on DSPs #2"}},
        {"other slot", {{info("P", 0)}, {info("P", 0, 1, true)}}, {"P", "P"}, {"incomplete", "incomplete"},
         {"only on DSPs #1", "only on DSPs #2"}},
    };
    for (const Case &c : cases) {
        const InconsistentPresetListModel model(listOf(c.components));
        EXPECT_EQ(column(model, 0), c.names) << c.what;
        EXPECT_EQ(column(model, 1), c.states) << c.what;
        EXPECT_EQ(column(model, 1, Qt::ToolTipRole), c.toolTips) << c.what;
    }
}

TEST(InconsistencyTables, MergedStatesAndColours)
{
    struct Case
    {
        int a;
        int b;
        State state;
    };
    // 0 and 1 are usable, 2 incompatible; the merged state is kept as reported.
    const Case cases[] = {{1, 0, State::Okay}, {1, 1, State::Okay}, {2, 0, State::Incompatible},
                          {0, 2, State::Incompatible}, {1, 2, State::Incompatible}};
    for (const Case &c : cases) {
        const InconsistentPresetListModel model(listOf({{info("P", 0, c.a)}, {info("P", 0, c.b)}}));
        // Stops here if the two presets did not merge, as the state of row 0 would then say
        // nothing about the pair.
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.stateForRow(0), c.state) << c.a << " with " << c.b;
    }
    const InconsistentPresetListModel merged(listOf({{info("P", 0, 1), info("Q", 1, 1)}, {info("P", 0, 1), info("Q", 1, 0)}}));
    // The role gives zero-based component indexes, unlike the "#1" style of the texts.
    EXPECT_EQ(merged.index(0, 1).data(InconsistentPresetListModel::ComponentsRole).value<QVector<int>>(), QVector<int>({0, 1}));
    EXPECT_FALSE(merged.index(0, 0).data(Qt::ForegroundRole).isValid());

    const auto *style = ZanGui::GlobalStyleParams::instance();
    // P is incompatible on both components and gets the weak colour; Q exists on the second one
    // alone, is incomplete and gets the alert colour in both columns.
    const InconsistentPresetListModel split(listOf({{info("P", 0, 2)}, {info("P", 0, 2), info("Q", 1)}}));
    EXPECT_EQ(split.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), style->tableFontColourWeak());
    EXPECT_EQ(split.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), style->alertFontColor());
    EXPECT_EQ(split.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), style->alertFontColor());
    EXPECT_EQ(split.flags(split.index(0, 0)), Qt::ItemIsEnabled);
}

TEST(InconsistencyTables, ProxiesSplitKeptFromRemovedAndGiveLocations)
{
    // Expected rows: A is okay on all three, B is on components 0 and 2, C is incompatible because
    // of component 0, and X is on component 1 alone.
    InconsistentPresetListModel source(
        listOf({{info("A", 0), info("B", 1), info("C", 2, 2)}, {info("A", 0), info("X", 1), info("C", 2, 1)},
                {info("A", 0), info("B", 1), info("C", 2, 1)}}));
    InconsistentPresetsByStateModel kept(&source);
    // Until states are chosen the proxy lets no row through.
    EXPECT_EQ(kept.rowCount(), 0);
    kept.setStatesToShow({State::Okay});
    EXPECT_EQ(column(kept, 0), QStringList({QStringLiteral("A")}));
    const Qel::PresetMultiLocation all = kept.presetLocationForRow(0);
    EXPECT_EQ(all.index, Index(0, false, 0));
    // An empty component list goes with a preset found on all components; compare B below, which
    // lists {0, 2}.
    EXPECT_TRUE(all.components.isEmpty());

    InconsistentPresetsByStateModel removed(&source);
    removed.setStatesToShow({State::Incomplete, State::Incompatible});
    EXPECT_EQ(column(removed, 0), QStringList({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("X")}));
    // Row numbers are the proxy's own: its row 0 is B, which lies at preset position 1.
    const Qel::PresetMultiLocation onTwo = removed.presetLocationForRow(0);
    EXPECT_EQ(onTwo.index, Index(1, false, 0));
    EXPECT_EQ(onTwo.components, QVector<int>({0, 2}));
    // C is incompatible but present everywhere, so its location is not narrowed to certain
    // components.
    EXPECT_TRUE(removed.presetLocationForRow(1).components.isEmpty());
}
