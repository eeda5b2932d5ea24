/*
 * Checks the order and the filter that Qel::XoverPresetListSortedModel lays over an
 * XoverPresetListModel. Entries named by a library description come first, in the order of its
 * JSON, and the rest follow by name. A sample rate filter hides presets and every parent left
 * without one, and lookups then work on what is still shown. The fixture owns the source model and
 * the library, and each test puts its own sorted model on top.
 */
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/project/xoverpresetlistsortedmodel.h"
#include "qel/project/xovpresetlibdescription.h"
#include "zan/device/jsonobjwithpath.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Info = Zan::XoverPresetInfoProvider::Info;
using FullId = Zan::XoverPresetInfoProvider::FullId;

// The names repeat the ids, so the lists of names expected below can be read as lists of ids.
Info info(const QString &line, const QString &component, const QString &preset, quint8 samplerate)
{
    Info i;
    i.productLineId = decltype(i.productLineId)(line);
    i.productLineName = line;
    i.componentId = decltype(i.componentId)(component);
    i.componentName = component;
    i.presetId = decltype(i.presetId)(preset);
    i.presetDisplayName = preset;
    i.samplerate = samplerate;
    i.location = 0;
    return i;
}

// Product lines "acme.b", "acme.a" and "Zed.c", "zed.d"; the library lists acme.b/top/std and
// acme.a/sub/lo, in that order.
class SortedCatalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Zan::XoverPresetInfoList list;
        // Added in an order that fits neither the library nor the alphabet, so a model that merely
        // passed its source through would fail. Rate 3 is given to the two presets acme.a/sub/lo
        // and acme.a/mid/m.
        for (const Info &i : {info("zed.d", "k", "1", 1), info("acme.a", "top", "x", 1), info("acme.a", "sub", "lo", 3),
                              info("Zed.c", "k", "1", 1), info("acme.b", "top", "std", 1), info("acme.a", "mid", "m", 3)})
            list.addInfo(i);
        source.setXoverPresetList(list);
        // A product line is matched by manufacturer and line id joined with a dot: "acme" and "b"
        // give "acme.b". The library puts "b" before "a", against the alphabet.
        const QByteArray json = R"({"id": "l", "name": "l", "ddd_signatures": [], "manufacturers": [{"id": "acme",
            "name": "Acme", "product_lines": [{"id": "b", "components": [{"id": "top", "preset_ids": ["std"]}]},
                                              {"id": "a", "components": [{"id": "sub", "preset_ids": ["lo"]}]}]}]})";
        library = std::make_unique<Qel::XovPresetLibDescription>(
            Zan::JsonObjWithPath(QJsonDocument::fromJson(json).object(), Zan::JsonPath(QStringLiteral("l"))));
    }

    // Reads one level, the top one by default, through NameRole, since the display text also holds
    // counts.
    static QStringList names(const QAbstractItemModel &model, const QModelIndex &parent = {})
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(parent); ++row)
            result << model.index(row, 0, parent).data(Qel::XoverPresetListModel::NameRole).toString();
        return result;
    }

    // The sorted models receive plain pointers to these two members. As locals of the test bodies
    // they are gone before the fixture is destroyed.
    Qel::XoverPresetListModel source;
    std::unique_ptr<Qel::XovPresetLibDescription> library;
};

FullId id(const char *line, const char *component, const char *preset)
{
    return info(QLatin1String(line), QLatin1String(component), QLatin1String(preset), 0).fullId();
}

} // namespace

TEST_F(SortedCatalogue, LibraryOrderFirstThenNames)
{
    Qel::XoverPresetListSortedModel sorted(&source, library.get());
    QAbstractItemModelTester tester(&sorted, QAbstractItemModelTester::FailureReportingMode::Warning);
    // The two listed lines keep the library's order, and the unlisted ones follow by name.
    EXPECT_EQ(names(sorted), (QStringList{"acme.b", "acme.a", "Zed.c", "zed.d"}));
    const QModelIndex a = sorted.index(1, 0);
    // "sub" is the one component listed under "acme.a", so it precedes "mid" and "top", which are
    // in order of name.
    EXPECT_EQ(names(sorted, a), (QStringList{"sub", "mid", "top"}));

    Qel::XoverPresetListSortedModel byName(&source, nullptr);
    // Without a library the names alone decide, regardless of case: by character code "Zed.c"
    // would stand before "acme.a".
    EXPECT_EQ(names(byName), (QStringList{"acme.a", "acme.b", "Zed.c", "zed.d"}));
}

TEST_F(SortedCatalogue, SampleRateFilterKeepsItemsWithSuchPresets)
{
    Qel::XoverPresetListSortedModel sorted(&source, library.get());
    sorted.setFilterForSamplerate(3);
    EXPECT_EQ(names(sorted), QStringList{"acme.a"});
    // "top" disappears because its one preset has rate 1.
    EXPECT_EQ(names(sorted, sorted.index(0, 0)), (QStringList{"sub", "mid"}));
    // A preset the filter hides falls back to the deepest item still shown.
    EXPECT_FALSE(sorted.idxForId(id("zed.d", "k", "1")).isValid());
    EXPECT_EQ(sorted.idxForId(id("acme.a", "sub", "lo")).data(Qel::XoverPresetListModel::NameRole).toString(),
              QStringLiteral("lo"));
    // Rate 0 switches the filter off, and all four lines are back.
    sorted.setFilterForSamplerate(0);
    EXPECT_EQ(names(sorted).size(), 4);
    EXPECT_TRUE(sorted.idxForId(id("zed.d", "k", "1")).isValid());
    // The component is unknown, so the lookup ends at its line, which is row 1 again now that
    // "acme.b" is shown above it.
    EXPECT_EQ(sorted.idxForId(id("acme.a", "nothing", "1")), sorted.index(1, 0));
}

TEST_F(SortedCatalogue, InfosOfEverythingUnderTheSelection)
{
    Qel::XoverPresetListSortedModel sorted(&source, library.get());
    const QModelIndex a = sorted.index(1, 0);
    QVector<FullId> ids;
    // The selection names "acme.a", then "sub" inside it, then "acme.b". The infos follow the
    // order of the selection and, within an item, the sorted order, and "sub" is not repeated.
    for (const Info &i : sorted.infos({a, sorted.index(0, 0, a), sorted.index(0, 0)}))
        ids << i.fullId();
    EXPECT_EQ(ids, (QVector<FullId>{id("acme.a", "sub", "lo"), id("acme.a", "mid", "m"), id("acme.a", "top", "x"),
                                    id("acme.b", "top", "std")}));
    EXPECT_TRUE(sorted.infos({}).isEmpty());
}
