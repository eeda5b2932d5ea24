/*
 * Builds presets in memory and checks what Qel::ResourceChecker reports on them: the used and
 * total amounts of four resources, and whether a preset's ids occur twice. The first two tests
 * pass no list, so they look at the counting alone. The fixture then stores five presets in a
 * project's list, and its tests compare the checker's verdicts with the marks and tooltips the
 * list keeps for its rows. The last test carries the rule on to the catalogue, which is refused
 * while two crossover presets share their ids.
 */
#include "projectfiletest.h"

#include "qel/project/extractxoverpresetinfolist.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/resourcechecker.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Qel::AbstractResource;

// The item found is used without a null check, so the address must name an item that exists.
// Elements of an array that emptyPreset() did not create need a resize() of their parent first.
void set(Zan::DPreset *preset, const QString &address, const QVariant &value)
{
    preset->itemForAddress(Zan::TIAddr::fromString(address))->setData(value);
}

void resize(Zan::DPreset *preset, const QString &parent, const QString &tag, int n)
{
    preset->itemForAddress(Zan::TIAddr::fromString(parent))->resizeChildArray(tag, n);
}

// Product line, speaker component and preset id together form the identity that is compared for
// duplicates. Two presets built here with the same three arguments count as duplicates; a
// difference in one of them is enough to tell them apart.
std::unique_ptr<Zan::DPreset> crossoverPreset(const QString &productLine, const QString &component,
                                              const QString &presetId)
{
    auto preset = emptyPreset(4000);
    set(preset.get(), QStringLiteral("/device/speaker-meta/product-line-id"), productLine);
    set(preset.get(), QStringLiteral("/device/speaker-meta/speaker-component-id"), component);
    set(preset.get(), QStringLiteral("/device/speaker-meta/preset-id"), presetId);
    return preset;
}

} // namespace

TEST(ResourceChecker, CountsWhatThePresetUses)
{
    auto preset = emptyPreset(4000);
    // The outputs are created first, because every later address goes through output[0] or
    // output[1].
    resize(preset.get(), QStringLiteral("/device"), QStringLiteral("output"), 2);
    // Output 0: three active EQs and one active 4th-order filter (2 biquads); one inactive EQ.
    // Output 1: one active EQ. The larger output counts.
    resize(preset.get(), QStringLiteral("/device/output[0]"), QStringLiteral("eq"), 4);
    // Indexes 0 to 2 are switched on out of four, so eq[3] shows that an EQ which merely exists is
    // not counted.
    for (int i = 0; i < 3; ++i)
        set(preset.get(), QStringLiteral("/device/output[0]/eq[%1]/active").arg(i), true);
    resize(preset.get(), QStringLiteral("/device/output[0]"), QStringLiteral("filter"), 1);
    set(preset.get(), QStringLiteral("/device/output[0]/filter[0]/active"), true);
    set(preset.get(), QStringLiteral("/device/output[0]/filter[0]/order"), 4);
    // This EQ tells the larger output from the sum: adding both outputs would give 6 instead of 5.
    resize(preset.get(), QStringLiteral("/device/output[1]"), QStringLiteral("eq"), 1);
    set(preset.get(), QStringLiteral("/device/output[1]/eq[0]/active"), true);
    // Output 0 gets 512 * 1 = 512 taps and output 1 gets 512 * 2 = 1024, different amounts so that
    // a sum and a maximum cannot be confused.
    for (int o = 0; o < 2; ++o) {
        set(preset.get(), QStringLiteral("/device/output[%1]/crossover-fir/active").arg(o), true);
        set(preset.get(), QStringLiteral("/device/output[%1]/crossover-fir/taps").arg(o), 512 * (o + 1));
    }

    // No list and row -1: the checker has the preset alone to look at.
    const Qel::ResourceChecker checker(preset.get(), nullptr, -1);
    // Output 0 needs 3 EQs + 4 / 2 filter biquads = 5, output 1 needs 1, and the larger of the two
    // is reported.
    EXPECT_EQ(checker.biquads().usedAmount(), 5);
    EXPECT_EQ(checker.biquads().totalAmount(), 32); // the crossover image's EQ slots per output
    // FIR taps are added over the outputs, 512 + 1024 = 1536, unlike the biquads, where one output
    // decides.
    EXPECT_EQ(checker.firTaps().usedAmount(), 1536);
    EXPECT_EQ(checker.firTaps().totalAmount(), AbstractResource::Unlimited);
    EXPECT_EQ(checker.inputs().totalAmount(), AbstractResource::Unlimited);
    EXPECT_EQ(checker.delayMemory().totalAmount(), AbstractResource::Unlimited);
    // Without a list there is no other preset to share an id with, so the answer is false.
    EXPECT_FALSE(checker.hasDuplicateId());
}

TEST(ResourceChecker, LimitsDependOnTheFamily)
{
    // The two families are limited in opposite ways: one has a limit on biquads and none on taps,
    // the other the reverse.
    const struct
    {
        int presetTypeId;
        int biquadsTotal;
        int firTapsTotal;
    } cases[] = {
        {4000, 32, AbstractResource::Unlimited},
        {6500, AbstractResource::Unlimited, 2048}, // no device type in the context: the common FIR memory
    };
    for (const auto &c : cases) {
        const auto preset = emptyPreset(c.presetTypeId);
        const Qel::ResourceChecker checker(preset.get(), nullptr, -1);
        EXPECT_EQ(checker.biquads().totalAmount(), c.biquadsTotal) << c.presetTypeId;
        EXPECT_EQ(checker.firTaps().totalAmount(), c.firTapsTotal) << c.presetTypeId;
        // Each input item under the device counts as used, so the expected number is read from the
        // preset instead of being written down here.
        EXPECT_EQ(checker.inputs().usedAmount(), preset->deviceItem()->childrenByXmlTag(Zan::InputTag).size())
            << c.presetTypeId;
    }

    // Delay memory: the delays of inputs and outputs together; a family without channel delays uses none.
    const auto jov = emptyPreset(6500);
    set(jov.get(), QStringLiteral("/device/input[0]/delay"), 100);
    set(jov.get(), QStringLiteral("/device/output[0]/delay"), 50);
    // One input delay of 100 and one output delay of 50 share the same memory: 100 + 50 = 150.
    EXPECT_EQ(Qel::ResourceChecker(jov.get(), nullptr, -1).delayMemory().usedAmount(), 150);
    // The temporary preset lives until the end of the full expression, so the pointer given to the
    // checker is still valid when the amount is read.
    EXPECT_EQ(Qel::ResourceChecker(emptyPreset(4000).get(), nullptr, -1).delayMemory().usedAmount(), 0);

    // No preset: nothing used, nothing limited.
    const Qel::ResourceChecker none(nullptr, nullptr, -1);
    // The pointers refer to objects reached through the checker, so it is a named variable that
    // outlives the loop.
    for (const AbstractResource *resource : {&none.delayMemory(), &none.firTaps(), &none.biquads(), &none.inputs()}) {
        EXPECT_EQ(resource->usedAmount(), 0);
        EXPECT_EQ(resource->totalAmount(), AbstractResource::Unlimited);
    }
}

// Rows 0 and 1 hold the same crossover ids (preset "a"), row 2 differs in the preset id ("b"), and
// rows 3 and 4 are two equal presets of type 2000. The tests address the rows by these numbers.
class ResourceCheckerList : public ProjectFileTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the list is built on the database of its file.
        ProjectFileTest::SetUp();
        list = std::make_unique<Qel::PresetListSqlModel>(file.db(), projectTestRepository(), nullptr);
        store(*crossoverPreset(QStringLiteral("X.line"), QStringLiteral("top"), QStringLiteral("a")));
        store(*crossoverPreset(QStringLiteral("X.line"), QStringLiteral("top"), QStringLiteral("a")));
        store(*crossoverPreset(QStringLiteral("X.line"), QStringLiteral("top"), QStringLiteral("b")));
        store(*emptyPreset(2000));
        store(*emptyPreset(2000));
        ASSERT_EQ(list->rowCount(), 5);
    }

    // A row has to be added before the preset can be saved to it. A failed ASSERT leaves only this
    // helper, but googletest then skips the test body because SetUp() has recorded a fatal
    // failure.
    void store(const Zan::DPreset &preset)
    {
        list->addNewRow();
        ASSERT_TRUE(list->savePresetToNewRow(QStringLiteral("p%1").arg(list->rowCount()), &preset));
    }

    // Passing the row along with its own preset keeps the checker from finding that preset as its
    // own duplicate.
    bool duplicate(int row) const { return Qel::ResourceChecker(list->presetRef(row), list.get(), row).hasDuplicateId(); }

    std::unique_ptr<Qel::PresetListSqlModel> list;
};

TEST_F(ResourceCheckerList, DuplicateIdsOfCrossoverPresets)
{
    // The own row is skipped; only crossover presets have an identity to share.
    EXPECT_TRUE(duplicate(0));
    EXPECT_TRUE(duplicate(1));
    EXPECT_FALSE(duplicate(2));
    // Rows 3 and 4 are built alike, yet neither is a duplicate, as type 2000 takes no part in the
    // comparison.
    EXPECT_FALSE(duplicate(3));
    EXPECT_FALSE(duplicate(4));

    // A preset from elsewhere (row -1) is compared with every row.
    const auto fromDevice = crossoverPreset(QStringLiteral("X.line"), QStringLiteral("top"), QStringLiteral("b"));
    // The ids match row 2. With -1 no row is skipped, so the match counts; with row 2 given as the
    // own row, the next check finds none.
    EXPECT_TRUE(Qel::ResourceChecker(fromDevice.get(), list.get(), -1).hasDuplicateId());
    EXPECT_FALSE(Qel::ResourceChecker(fromDevice.get(), list.get(), 2).hasDuplicateId());
    // Line and preset id are those of row 2 and the component alone differs, which is enough for a
    // different identity.
    const auto other = crossoverPreset(QStringLiteral("X.line"), QStringLiteral("sub"), QStringLiteral("b"));
    EXPECT_FALSE(Qel::ResourceChecker(other.get(), list.get(), -1).hasDuplicateId());

    // The list marks its rows the same way, and says why.
    const bool marked[] = {true, true, false, false, false};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(list->hasDuplicateId(row), marked[row]) << row;
        EXPECT_EQ(list->data(list->index(row, 1), Qt::ToolTipRole).toString().contains(QStringLiteral("same ids")),
                  marked[row])
            << row;
    }
    // Editing row 1 to other ids clears its mark; the others follow when it is stored.
    const auto edited = crossoverPreset(QStringLiteral("X.line"), QStringLiteral("top"), QStringLiteral("c"));
    // The preset is judged for row 1 before it is stored there, and the result true says that the
    // row's marks changed.
    EXPECT_TRUE(list->checkPresetForRow(edited.get(), 1));
    EXPECT_FALSE(list->hasDuplicateId(1));
    ASSERT_TRUE(list->savePresetToRow(1, edited.get()));
    // Row 0 was a duplicate only through row 1. Once "c" is stored there, the ids "a", "c" and "b"
    // are all different.
    EXPECT_FALSE(list->hasDuplicateId(0));
}

TEST_F(ResourceCheckerList, RowsThatNeedMoreThanTheDeviceHas)
{
    // Two outputs of 1536 taps: more than the 2048 of a device without the large FIR memory.
    auto preset = emptyPreset(6500);
    resize(preset.get(), QStringLiteral("/device"), QStringLiteral("output"), 2);
    for (int o = 0; o < 2; ++o) {
        set(preset.get(), QStringLiteral("/device/output[%1]/crossover-fir/active").arg(o), true);
        set(preset.get(), QStringLiteral("/device/output[%1]/crossover-fir/taps").arg(o), 1536);
    }
    const Qel::ResourceChecker checker(preset.get(), nullptr, -1);
    // 2 * 1536 = 3072 taps against 2048. The test ends here if the preset does not exceed the
    // limit, since the checks of the list below would then mean nothing.
    ASSERT_GT(checker.firTaps().usedAmount(), checker.firTaps().totalAmount());
    EXPECT_FALSE(list->exceedsResources(3));
    EXPECT_TRUE(list->checkPresetForRow(preset.get(), 3));
    EXPECT_TRUE(list->exceedsResources(3));
    EXPECT_TRUE(list->data(list->index(3, 1), Qt::ToolTipRole).toString().contains(QStringLiteral("resources")));
    // The same preset gives the same verdict a second time, so no change is reported.
    EXPECT_FALSE(list->checkPresetForRow(preset.get(), 3)); // nothing changed

    // Stored, the row keeps its mark.
    ASSERT_TRUE(list->savePresetToRow(3, preset.get()));
    EXPECT_TRUE(list->exceedsResources(3));
    EXPECT_FALSE(list->exceedsResources(4));
}

TEST_F(ResourceCheckerList, CatalogueOfTheCrossoverPresets)
{
    // Rows 0 and 1 carry the same id: no catalogue.
    EXPECT_THROW(Qel::extractXoverPresetInfoList(list.get()), Zan::DuplicateInfoException);

    // Removing row 1 ends the clash and moves the rest up: "a" is row 0, "b" row 1, and the
    // presets of type 2000 are rows 2 and 3.
    ASSERT_TRUE(list->removeRows(1, 1));
    // The capture has to exist before the extraction, whose warnings are checked below.
    LogCapture log;
    const Zan::XoverPresetInfoList catalogue = Qel::extractXoverPresetInfoList(list.get());
    ASSERT_EQ(catalogue.nPresets(), 2);
    const QVector<Zan::XoverPresetInfoProvider::Info> infos = catalogue.infos();
    EXPECT_EQ(infos.at(0).presetId.toString(), QStringLiteral("a"));
    // The location holds the row in the list. std::get<int> throws if it holds another kind of
    // value.
    EXPECT_EQ(std::get<int>(infos.at(0).location), 0);
    EXPECT_EQ(infos.at(1).presetId.toString(), QStringLiteral("b"));
    EXPECT_EQ(std::get<int>(infos.at(1).location), 1);
    // The two other presets are named with their type and row.
    EXPECT_TRUE(log.has(QtWarningMsg, {"In DDD: Ignoring preset of type", "2000", "row", "2"})) << log.text().toStdString();
    EXPECT_TRUE(log.has(QtWarningMsg, {"In DDD: Ignoring preset of type", "2000", "row", "3"})) << log.text().toStdString();

    // A null list is accepted and gives an empty catalogue.
    EXPECT_EQ(Qel::extractXoverPresetInfoList(nullptr).nPresets(), 0);
}
