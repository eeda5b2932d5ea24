/*
 * Checks Qel::XoverPresetListModel, a tree of product lines, speaker components and presets that
 * merges the project's own catalogue with the catalogues of library definitions. The fixture fills
 * both sources with overlapping ids, so the tests can tell from a row number which source
 * answered. They cover the merged tree, lookup by full id, and the model reset after a source is
 * replaced. The drag test runs against a real project database, because the payload needs the
 * stored ids of presets and not their rows.
 */
#include "projectfiletest.h"
#include "support/projecttestsupport.h"

#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/project/xoverpresetmimedata.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Model = Qel::XoverPresetListModel;
using Info = Zan::XoverPresetInfoProvider::Info;
using FullId = Zan::XoverPresetInfoProvider::FullId;

// The names are derived from the ids, so an expected text such as "Speaker x" can be read off the
// id. The row ends up in the location, where the lookups are told apart by it.
Info info(const char *line, const char *component, const char *preset, int row = -1)
{
    Info i;
    // decltype takes the id type from the field itself, so this helper need not name it.
    i.productLineId = decltype(i.productLineId)(QLatin1String(line));
    i.productLineName = QStringLiteral("Line ") + QLatin1String(line);
    i.componentId = decltype(i.componentId)(QLatin1String(component));
    i.componentName = QStringLiteral("Speaker ") + QLatin1String(component);
    i.presetId = decltype(i.presetId)(QLatin1String(preset));
    i.presetDisplayName = QStringLiteral("Preset ") + QLatin1String(preset);
    i.channelCategories = {Zan::SpeakerChannelCategory(3), Zan::SpeakerChannelCategory(7)};
    i.samplerate = 3;
    i.location = row;
    return i;
}

// Goes through info() so that an expected id is put together by the same fullId() as those in the
// model.
FullId id(const char *line, const char *component, const char *preset)
{
    return info(line, component, preset).fullId();
}

Zan::XoverPresetInfoList list(const QVector<Info> &infos)
{
    Zan::XoverPresetInfoList l;
    for (const Info &i : infos)
        l.addInfo(i);
    return l;
}

Model::DefinitionId definition(const char *name)
{
    return Model::DefinitionId(QLatin1String(name));
}

// Own catalogue: a.x with presets 1 and 2 (rows 0 and 1), a.y with 1 (row 2). Definition "lib.b"
// holds a.x/2 (row 5) and b.z/1 (row 6); definition "lib.a" holds b.z/1 (row 3).
class XoverPresetListModelTest : public ::testing::Test
{
protected:
    // The two sources are set one after the other and the model merges them. "lib.b" is inserted
    // before "lib.a" on purpose for the lookups: QMap orders by key, so "lib.a" still comes first.
    void SetUp() override
    {
        model.setXoverPresetList(list({info("a.l", "x", "1", 0), info("a.l", "x", "2", 1), info("a.l", "y", "1", 2)}));
        QMap<Model::DefinitionId, Zan::XoverPresetInfoList> lists;
        lists.insert(definition("lib.b"), list({info("a.l", "x", "2", 5), info("b.l", "z", "1", 6)}));
        lists.insert(definition("lib.a"), list({info("b.l", "z", "1", 3)}));
        model.setXoverPresetListLib(lists);
    }

    // Declared before the tester, which takes its address: members are built in this order and
    // destroyed in reverse. The tester is attached before SetUp() fills the model, so it sees
    // those resets as well, and reports findings as warnings.
    Model model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Warning};
};

} // namespace

TEST_F(XoverPresetListModelTest, TreeIsTheUnionByFullId)
{
    // The four distinct ids fall under two lines, "a.l" and "b.l". An ASSERT, because the indexes
    // below need both rows.
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex a = model.index(0, 0);
    const QModelIndex b = model.index(1, 0);
    EXPECT_EQ(model.data(a).toString(), QStringLiteral("Line a.l\n2 Speaker(s)"));
    EXPECT_EQ(model.data(a, Model::NameRole).toString(), QStringLiteral("Line a.l"));
    // Components "x" and "y"; the text of the line above gives the same count.
    ASSERT_EQ(model.rowCount(a), 2);
    const QModelIndex x = model.index(0, 0, a);
    EXPECT_EQ(model.data(x).toString(), QStringLiteral("Speaker x\n2 Preset(s)"));
    EXPECT_EQ(model.rowCount(x), 2); // preset 2 is in the own catalogue and in lib.b: one row
    EXPECT_EQ(model.rowCount(model.index(0, 0, b)), 1);

    // OnDeviceRole stands for the own catalogue and InLibraryRole for any definition. The three
    // ids cover own only, both, and library only.
    const struct
    {
        FullId id;
        bool onDevice, inLibrary;
    } cases[] = {
        {id("a.l", "x", "1"), true, false},
        {id("a.l", "x", "2"), true, true},
        {id("b.l", "z", "1"), false, true},
    };
    for (const auto &c : cases) {
        const QModelIndex preset = model.idxForId(c.id);
        ASSERT_EQ(model.idxType(preset), Model::PresetIdx);
        EXPECT_EQ(model.fullId(preset), c.id);
        EXPECT_EQ(model.data(preset, Model::OnDeviceRole).toBool(), c.onDevice);
        EXPECT_EQ(model.data(preset, Model::InLibraryRole).toBool(), c.inLibrary);
    }
    EXPECT_EQ(model.data(model.idxForId(id("a.l", "x", "1"))).toString(), QStringLiteral("Preset 1"));
}

TEST_F(XoverPresetListModelTest, IdsAndLevels)
{
    // An id that is not found in full leads to the deepest level that matches. "a.l" and "y" exist
    // and the preset does not, so the component comes back.
    const QModelIndex component = model.idxForId(id("a.l", "y", "missing"));
    EXPECT_EQ(model.idxType(component), Model::ComponentIdx);
    // The full id of an item above the presets leaves the parts below it empty.
    EXPECT_EQ(model.fullId(component), FullId(id("a.l", "y", "")));
    EXPECT_EQ(model.fullComponentId(component).toString(), QStringLiteral("a.l.y"));
    // Here the component is unknown too, so the search stops at the line; with an unknown line, as
    // in "c.l" below, no valid index is left.
    const QModelIndex line = model.idxForId(id("b.l", "nothing", "1"));
    EXPECT_EQ(model.idxType(line), Model::ProductLineIdx);
    EXPECT_TRUE(model.fullComponentId(line).isEmpty());
    EXPECT_FALSE(model.idxForId(id("c.l", "x", "1")).isValid());
    EXPECT_EQ(model.idxType(QModelIndex()), Model::InvalidIdx);

    const QModelIndex preset = model.idxForId(id("a.l", "x", "2"));
    // The values set by info() come back unchanged and in the same order.
    EXPECT_EQ(model.categories(preset), (QVector<Zan::SpeakerChannelCategory>{Zan::SpeakerChannelCategory(3),
                                                                            Zan::SpeakerChannelCategory(7)}));
    EXPECT_EQ(model.samplerate(preset), 3);
    // Categories belong to presets; a component answers with an empty list.
    EXPECT_TRUE(model.categories(component).isEmpty());

    // Overlapping selections count each preset once.
    EXPECT_EQ(model.countPresetsBelow({model.index(0, 0), preset}), 3);
    // "a.l" has x/1, x/2 and y/1, "b.l" has z/1: 3 + 1 = 4. That z/1 stands in both definitions
    // does not count twice.
    EXPECT_EQ(model.countPresetsBelow({model.index(0, 0), model.index(1, 0)}), 4);
    EXPECT_EQ(model.countPresetsBelow({}), 0);
}

TEST_F(XoverPresetListModelTest, LookupsPreferTheOwnCatalogueThenDefinitionsInIdOrder)
{
    // The id is at row 1 of the own catalogue and row 5 of "lib.b"; the own one wins.
    EXPECT_EQ(std::get<int>(model.infoById(id("a.l", "x", "2")).location), 1);
    EXPECT_EQ(std::get<int>(model.infoById(id("b.l", "z", "1")).location), 3); // lib.a before lib.b
    // An unknown id gives an Info with an empty preset id, not an error.
    EXPECT_TRUE(model.infoById(id("a.l", "x", "9")).presetId.isEmpty());

    using Origin = std::optional<QPair<Model::DefinitionId, int>>;
    const struct
    {
        FullId id;
        bool includeOwn;
        // The definition and the row within it. An empty definition id stands for the own
        // catalogue, and nullopt for no origin at all.
        Origin origin;
    } cases[] = {
        {id("b.l", "z", "1"), false, qMakePair(definition("lib.a"), 3)},
        {id("b.l", "z", "1"), true, qMakePair(definition("lib.a"), 3)},
        {id("a.l", "x", "2"), false, std::nullopt}, // the own catalogue's preset comes from no definition
        {id("a.l", "x", "2"), true, qMakePair(Model::DefinitionId(), 1)},
        {id("a.l", "x", "9"), true, std::nullopt},
    };
    // The preset part of the id is printed on failure, as the cases have no name.
    for (const auto &c : cases)
        EXPECT_EQ(model.findDsdOrigin(c.id, c.includeOwn), c.origin) << std::get<2>(c.id).toString().toStdString();
}

TEST_F(XoverPresetListModelTest, SettingAListResetsTheModel)
{
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Emptying the own catalogue drops x/1 and y/1, which no definition holds, while x/2 and z/1
    // stay through the library.
    model.setXoverPresetList({});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 2); // lib.b still holds a.l/x/2
    EXPECT_FALSE(model.data(model.idxForId(id("a.l", "x", "2")), Model::OnDeviceRole).toBool());
    model.setXoverPresetListLib({});
    EXPECT_EQ(reset.count(), 2);
    // With both sources empty no product line is left.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(XoverPresetListModelDrag, PayloadCarriesTheStoredIdsOfOwnPresets)
{
    // Declared first and so destroyed last, after the project whose file lies in this directory.
    QTemporaryDir dir;
    std::shared_ptr<Qel::DbManager> project =
        Qel::DbManager::makeProjectDbManager(projectTestRepository(), dir.filePath(QStringLiteral("project")));
    Qel::PresetListSqlModel *presets = project->presetListModel();
    // Three stored presets, of which the catalogue below names rows 0 and 2. The gap at row 1
    // shows that the payload follows the catalogue and not the whole list.
    for (int i = 0; i < 3; ++i) {
        presets->addNewRow();
        const auto preset = emptyPreset(4000);
        ASSERT_TRUE(presets->savePresetToNewRow(QStringLiteral("p%1").arg(i), preset.get()));
    }

    Model model;
    model.setXoverPresetList(list({info("a.l", "x", "1", 0), info("a.l", "x", "2", 2)}));
    QMap<Model::DefinitionId, Zan::XoverPresetInfoList> lists;
    // The row 0 here counts within the definition. Mistaken for a project row, it would add the
    // first preset's id a second time.
    lists.insert(definition("lib"), list({info("a.l", "x", "3", 0)}));
    model.setXoverPresetListLib(lists);

    const QModelIndex line = model.index(0, 0);
    // Until a project is set there is no database to take ids from, so nothing can be dragged and
    // no payload is made.
    EXPECT_FALSE(model.flags(line) & Qt::ItemIsDragEnabled);
    EXPECT_EQ(model.mimeData({line}), nullptr);

    model.setSourceDbManager(project);
    EXPECT_TRUE(model.flags(line) & Qt::ItemIsDragEnabled);
    // The selection overlaps, as x/1 lies under the line, yet its id appears once in the payload.
    // The unique_ptr takes over the returned object.
    std::unique_ptr<QMimeData> payload(model.mimeData({line, model.idxForId(id("a.l", "x", "1"))}));
    // qobject_cast gives null for any other kind of payload, which the ASSERT catches before the
    // pointer is used.
    const auto *presetsPayload = qobject_cast<const Qel::XoverPresetMimeData *>(payload.get());
    ASSERT_NE(presetsPayload, nullptr);
    // Rows 0 and 2 of the project; the library-only preset has no row there.
    EXPECT_EQ(presetsPayload->presetIds(), (QVector<int>{presets->presetId(0), presets->presetId(2)}));
}
