/*
 * Exercises the free functions that work on TreeItem trees: counting resources, reading and
 * writing EQ bands, comparing, repairing, printing and resizing. Most tests take a new channel
 * from one shared grammar, add bands or filters with two helpers, call a function and look at its
 * result or at the items it changed. The grammar owns the kinds and lives until the program ends,
 * while the items belong to the test that made them. Where the shared kinds do not suit a case,
 * the test builds its own, declared before the items that point to them.
 */
#include "zan/preset/treefunctions.h"

#include "zan/common/exception.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Zan;

namespace {

// A small channel grammar with the tags and binary transforms of the built-in descriptions.
class TreeFunctionsGrammar
{
public:
    // Leaf kinds are made before the kinds that contain them, because the public pointers are
    // uninitialised until make() or number() has set them.
    TreeFunctionsGrammar()
    {
        QStringList eqTypes;
        for (const char *text : EqtypeTexts)
            eqTypes << QString::fromLatin1(text);
        QStringList orders;
        // Gives the texts "1" to "16". 0 is left out, so a test that needs order 0 has to make its
        // own kind.
        for (int order = 1; order <= 16; ++order)
            orders << QString::number(order);

        eqtype = make("EQ-Type", "eqtype", TreeItemDescription::EnumerationType);
        eqtype->setDefaultValue(QStringLiteral("Bell"));
        eqtype->setValueList(eqTypes, {});
        // The last two numbers define the binary form: value * factor + offset, rounded to an
        // integer. Frequency therefore moves in steps of 0.5: 20.3 * 2 = 40.6 is kept as 41 and
        // reads back as 20.5.
        frequency = number("Frequency", "frequency", 20, 24000, 1000, 2, 0);
        // Steps of 0.1, with an offset that keeps the binary value from going negative within the
        // limits: -80 gives 0, 0 gives 800 and 20 gives 1000.
        gain = number("Gain", "gain", -80, 20, 0, 10, 800);
        // Steps of 1/400, so 0.7 is 280 and 1.4 is 560.
        quality = number("Quality", "quality", 0.1, 1000, 0.7, 400, 0);
        active = make("Active", "active", QMetaType::Bool);
        order = make("Order", "order", QMetaType::Int);
        order->setDefaultValue(2);
        order->setValueList(orders, {});
        taps = make("Taps", "taps", QMetaType::Int);
        taps->setDefaultValue(512);
        delay = make("Delay", "delay", QMetaType::Int);
        delay->setMin(0);
        delay->setMax(65534);
        name = make("Name", "name", QMetaType::QString);
        name->setMax(22);

        eq = make("EQ", "eq", QMetaType::Void);
        // The active kind is connected below eq, filter, auto-eq and crossover-fir alike. A kind
        // can have several parents, so none of them owns it; m_owned does.
        for (TreeItemDescription *child : {eqtype, frequency, gain, quality, active})
            eq->addChildItem(child, 1, 1);
        filter = make("Filter", "filter", QMetaType::Void);
        filter->addChildItem(order, 1, 1);
        filter->addChildItem(active, 1, 1);
        autoEq = make("Auto EQ", "auto-eq", QMetaType::Void);
        autoEq->addChildItem(active, 1, 1);
        fir = make("Crossover FIR", "crossover-fir", QMetaType::Void);
        fir->addChildItem(taps, 1, 1);
        fir->addChildItem(active, 1, 1);
        plain = make("Plain", "plain", QMetaType::Void); // a child kind without "active"
        plain->addChildItem(name, 1, 1);

        channel = make("Output", "output", QMetaType::Void);
        channel->addChildItem(name, 1, 1);
        channel->addChildItem(delay, 1, 1);
        // This and the next three connections have a minimum of 0, so a new channel has no bands
        // or filters and a test counts just what it adds.
        channel->addChildItem(eq, 0, 10);
        channel->addChildItem(filter, 0, 2);
        channel->addChildItem(autoEq, 0, 4);
        channel->addChildItem(fir, 0, 2);
        // The minimum of 4 puts four plain items, each with a name, into every new channel. The
        // pre-order test relies on that number for its index 11.
        channel->addChildItem(plain, 4, 8);
        // A parent that needs at least 4 bands, so a request for fewer meets the minimum with a
        // kind that does have an "active" child.
        wideEq = make("Input", "input", QMetaType::Void);
        wideEq->addChildItem(eq, 4, 8);
    }

    // The argument true builds the required children (name, delay and four plain items), so
    // setChildData finds them at once.
    std::unique_ptr<TreeItem> newChannel() const { return std::make_unique<TreeItem>(channel, true); }

    TreeItemDescription *eqtype, *frequency, *gain, *quality, *active, *order, *taps, *delay, *name;
    TreeItemDescription *eq, *filter, *autoEq, *fir, *plain, *channel, *wideEq;

private:
    // The returned pointer stays valid while m_owned grows: a reallocation moves the unique_ptrs,
    // not the descriptions they point to.
    TreeItemDescription *make(const char *displayName, const char *tag, int type)
    {
        m_owned.push_back(std::make_unique<TreeItemDescription>(QString::fromLatin1(displayName),
                                                                QString::fromLatin1(tag), type));
        return m_owned.back().get();
    }
    // The limits and the default are given in the unit of the value itself; factor and offset only
    // shape its binary form.
    TreeItemDescription *number(const char *displayName, const char *tag, double min, double max, double def,
                                double factor, double offset)
    {
        TreeItemDescription *d = make(displayName, tag, QMetaType::Double);
        d->setMin(min);
        d->setMax(max);
        d->setDefaultValue(def);
        d->setTransformFactor(factor);
        d->setTransformOffset(offset);
        return d;
    }

    std::vector<std::unique_ptr<TreeItemDescription>> m_owned;
};

const TreeFunctionsGrammar &grammar()
{
    // Built on the first call and shared by all later ones. The const does not protect the kinds
    // behind the pointers, so a test must not alter them: the change would carry over into later
    // tests of the same run.
    static const TreeFunctionsGrammar g;
    return g;
}

// The channel keeps ownership of the returned band. Frequency, gain and quality stay at their
// defaults of 1000, 0 and 0.7. An eleventh band is over the channel's limit.
TreeItem *addBand(TreeItem *channel, Eqtype type, bool active)
{
    TreeItem *band = channel->createChild(EqTag);
    band->setChildData(QStringLiteral("eqtype"), int(type));
    band->setChildData(QStringLiteral("active"), active);
    return band;
}

// The order has to be 1 to 16, as the kind has a value list, and a channel holds two filters at
// most.
TreeItem *addFilter(TreeItem *channel, int order, bool active)
{
    TreeItem *filter = channel->createChild(FilterTag);
    filter->setChildData(QStringLiteral("order"), order);
    filter->setChildData(QStringLiteral("active"), active);
    return filter;
}

} // namespace

// A filter of order n takes (n + 1) / 2 biquads in whole numbers. On top of three active bands,
// orders 4 and 3 add 2 for a total of 5, order 1 adds 1 for 4, and order 8 adds 4 for 7.
TEST(TreeFunctionsResources, BiquadsCountActiveBandsAndStartedOrderPairsOfActiveFilters)
{
    struct Case { int order; int expected; };
    for (const Case c : {Case{4, 5}, Case{3, 5}, Case{1, 4}, Case{8, 7}}) {
        auto channel = grammar().newChannel();
        for (int i = 0; i < 3; ++i)
            addBand(channel.get(), EqBell, true);
        // These two bands and the order 16 filter below are switched off. Counted by mistake, they
        // would add 2 and 8.
        for (int i = 0; i < 2; ++i)
            addBand(channel.get(), EqBell, false);
        addFilter(channel.get(), c.order, true);
        addFilter(channel.get(), 16, false);
        EXPECT_EQ(nBiquadsForChannel(channel.get()), c.expected) << "order " << c.order;
    }
}

TEST(TreeFunctionsResources, OrderZeroFilterNeedsNoBiquad)
{
    // Order 0 is not in the built-in value list; the count rule still gives it no biquad.
    TreeItemDescription order(QStringLiteral("Order"), QStringLiteral("order"), QMetaType::Int);
    TreeItemDescription active(QStringLiteral("Active"), QStringLiteral("active"), QMetaType::Bool);
    TreeItemDescription filter(QStringLiteral("Filter"), QStringLiteral("filter"), QMetaType::Void);
    filter.addChildItem(&order, 1, 1);
    filter.addChildItem(&active, 1, 1);
    TreeItemDescription eq(QStringLiteral("EQ"), QStringLiteral("eq"), QMetaType::Void);
    eq.addChildItem(&active, 1, 1);
    TreeItemDescription channelKind(QStringLiteral("Output"), QStringLiteral("output"), QMetaType::Void);
    // The limits 5..5 and 1..1 make the constructor build every child, so nothing has to be added
    // by hand. Two of the five bands stay off, and the sum is 3 + 0.
    channelKind.addChildItem(&eq, 5, 5);
    channelKind.addChildItem(&filter, 1, 1);
    // Declared after its kinds and so destroyed before them, because the item refers to them while
    // it lives.
    TreeItem channel(&channelKind, true);
    for (int i = 0; i < 3; ++i)
        channel.child(EqTag, i)->setChildData(QStringLiteral("active"), true);
    TreeItem *f = channel.child(FilterTag, 0);
    f->setChildData(QStringLiteral("active"), true);
    f->setChildData(QStringLiteral("order"), 0);
    EXPECT_EQ(nBiquadsForChannel(&channel), 3);
}

// Members of a group share one resource, so the group costs as much as its dearest member, and the
// groups are added up.
TEST(TreeFunctionsResources, ParallelResourcesTakeTheLargestCostPerGroup)
{
    auto a = grammar().newChannel(), b = grammar().newChannel(), c = grammar().newChannel();
    const QList<TreeItem *> items{a.get(), b.get(), c.get()};
    const QHash<const TreeItem *, int> costs{{a.get(), 4}, {b.get(), 7}, {c.get(), 2}};
    const ItemCost cost = [&](const TreeItem *item) { return costs.value(item); };

    // The larger of 4 and 7, plus 2, is 9.
    EXPECT_EQ(countParallelResources(items, {{0, 1}, {2}}, cost), 9);
    EXPECT_EQ(countParallelResources(items, {{0, 1, 2}}, cost), 7);
    // Without groups the cost function is not called, so an empty one does no harm.
    EXPECT_EQ(countParallelResources(items, {}, nullptr), 0);
    EXPECT_EQ(countParallelResources(items, {{0, 1}, {1}}, cost), 14); // shared index counts in each
    // An empty group adds 0.
    EXPECT_EQ(countParallelResources(items, {{}, {0}}, cost), 4);
    // The largest cost of a group does not fall below 0, so a negative cost cannot lower the
    // total.
    EXPECT_EQ(countParallelResources(items, {{0}}, [](const TreeItem *) { return -3; }), 0);
}

TEST(TreeFunctionsResources, AutoEqsTapsDelaysAndNoneActive)
{
    auto channel = grammar().newChannel();
    for (const bool on : {true, false, true})
        channel->createChild(AutoEqTag)->setChildData(QStringLiteral("active"), on);
    const int taps[] = {256, 1024};
    for (int i = 0; i < 2; ++i) {
        TreeItem *fir = channel->createChild(CrossoverFirTag);
        fir->setChildData(QStringLiteral("taps"), taps[i]);
        // Only the first filter, with 256 taps, is active. Adding both would give 1280.
        fir->setChildData(QStringLiteral("active"), i == 0);
    }
    EXPECT_EQ(nActiveAutoEqsForChannel(channel.get()), 2);
    EXPECT_EQ(nTaps(channel.get()), 256);

    auto other = grammar().newChannel();
    channel->setChildData(QStringLiteral("delay"), 100);
    other->setChildData(QStringLiteral("delay"), 23);
    EXPECT_EQ(countDelaySamples({channel.get(), other.get()}), 123);

    const QList<TreeItem *> autoEqs = channel->childrenByXmlTag(AutoEqTag);
    EXPECT_TRUE(noneActive({}));
    // Index 1 is the auto EQ that was created with false.
    EXPECT_TRUE(noneActive({autoEqs.at(1)}));
    EXPECT_FALSE(noneActive(autoEqs));
}

TEST(TreeFunctionsEq, QualityAndGainMatterOnlyForTheirTypes)
{
    auto channel = grammar().newChannel();
    // Both tables are indexed by the value of the type, the last being EqAllpass12 with 10.
    // Quality matters at 1, 3, 4, 6, 8 and 10, gain at 4 to 8. A new type needs an entry in each
    // table.
    const bool qualityMatters[] = {false, true, false, true, true, false, true, false, true, false, true};
    const bool gainMatters[] = {false, false, false, false, true, true, true, true, true, false, false};
    for (int type = EqLowPass6; type <= EqAllpass12; ++type) {
        TreeItem *band = addBand(channel.get(), Eqtype(type), true);
        EXPECT_EQ(isEqValueMeaningful(band->child(QualityTag, 0)), qualityMatters[type]) << type;
        EXPECT_EQ(isEqValueMeaningful(band->child(GainTag, 0)), gainMatters[type]) << type;
        EXPECT_TRUE(isEqValueMeaningful(band->child(FrequencyTag, 0)));
        // There are 11 types but room for 10 bands, so each band has to go before the next one is
        // made.
        channel->removeAllChildrenWithTag(QStringLiteral("eq"));
    }
    // The delay lies outside any band, so no type can make it meaningless.
    EXPECT_TRUE(isEqValueMeaningful(channel->child(DelayTag, 0)));
}

TEST(TreeFunctionsEq, IllegalTypeThrowsOutOfRangeWithItsValue)
{
    // An "eqtype" item can only come to hold 11 from outside the enumeration's checks, so the
    // band here uses a plain int kind under that tag.
    TreeItemDescription rawType(QStringLiteral("EQ-Type"), QStringLiteral("eqtype"), QMetaType::Int);
    TreeItemDescription band(QStringLiteral("EQ"), QStringLiteral("eq"), QMetaType::Void);
    band.addChildItem(&rawType, 1, 1);
    // The other children come from the shared grammar, so the type is the one child that differs
    // from a normal band.
    for (const char *tag : {"frequency", "gain", "quality", "active"})
        band.addChildItem(grammar().eq->childDescriptionByXmlTag(QString::fromLatin1(tag)), 1, 1);
    TreeItem item(&band, true);
    // One number just above the highest type, and a negative one that a test of the upper end
    // alone would let through.
    for (const int bad : {11, -1}) {
        item.setChildData(QStringLiteral("eqtype"), bad);
        try {
            toBiquadParamExt(&item);
            FAIL() << "no exception for " << bad;
        } catch (const TreeItemDataOutOfRange &e) {
            EXPECT_STREQ(e.what(), QStringLiteral("Illegal value %1 on item of tag eqtype").arg(bad).toUtf8().constData());
        }
        EXPECT_THROW(isEqValueMeaningful(item.child(GainTag, 0)), TreeItemDataOutOfRange);
    }
    // 10 is the highest legal number, so the limit is inclusive.
    item.setChildData(QStringLiteral("eqtype"), 10);
    EXPECT_EQ(eqTypeOfItem(&item, 0), EqAllpass12);
}

TEST(TreeFunctionsEq, WrittenBandReadsBackAndEachChildChangesOnItsOwn)
{
    auto channel = grammar().newChannel();
    TreeItem *band = addBand(channel.get(), EqBell, false);
    BiquadParam param;
    // Each value differs from what the band holds, and so does the active flag, so five writes
    // give five signals; an equal value would give none. All lie on the binary grid (2500.5 is
    // 5001, -6.5 is 735, 1.4 is 560), so the band reads back equal.
    param.type = EqHighShelf12;
    param.freq = 2500.5;
    param.gain = -6.5;
    param.q = 1.4;

    QSignalSpy changes(channel.get(), &TreeItem::itemChanged);
    writeBiquadParamExtToItem({param, true}, band);
    EXPECT_EQ(changes.count(), 5);
    const BiquadParamExt back = toBiquadParamExt(band);
    EXPECT_EQ(back.first, param);
    EXPECT_TRUE(back.second);

    // Values off the children's binary grid come back quantised, not as written.
    param.freq = 20.3;
    writeBiquadParamExtToItem({param, false}, band);
    EXPECT_DOUBLE_EQ(toBiquadParamExt(band).first.freq, 20.5);
    EXPECT_FALSE(toBiquadParamExt(band).second);

    // The first band is inactive by now and still appears in the list, which follows the order of
    // the children.
    addBand(channel.get(), EqLowPass12, true);
    const QVector<BiquadParamExt> all = toBiquadParamExts(channel.get());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).first.type, EqHighShelf12);
    EXPECT_EQ(all.at(1).first.type, EqLowPass12);
    EXPECT_TRUE(all.at(1).second);
}

TEST(TreeFunctionsEq, BandsCompareChildByChildAlongTheEqTags)
{
    auto channel = grammar().newChannel();
    TreeItem *a = addBand(channel.get(), EqBell, true);
    TreeItem *b = addBand(channel.get(), EqBell, true);
    EXPECT_TRUE(areEqsIdentical(a, b));
    b->setChildData(QStringLiteral("gain"), 0.04); // below the gain's 0.1 dB step: same binary value
    EXPECT_TRUE(areEqsIdentical(a, b));
    // -3.0 is 770 against 800 for the other band's gain of 0.
    b->setChildData(QStringLiteral("gain"), -3.0);
    EXPECT_FALSE(areEqsIdentical(a, b));

    TreeItem *bare = channel->createChild(FilterTag); // has no "eqtype"
    // A missing child is an error and not merely a difference, so the call throws instead of
    // returning false.
    EXPECT_THROW(areEqsIdentical(a, bare), ChildNotFoundError);
}

TEST(TreeFunctionsTree, ValuesIdenticalFollowsTheConnections)
{
    auto a = grammar().newChannel();
    auto b = grammar().newChannel();
    addBand(a.get(), EqBell, true);
    addBand(b.get(), EqBell, true);
    EXPECT_TRUE(areValuesIdentical(a.get(), b.get()));

    // The bands hold the same values, but their number differs.
    addBand(b.get(), EqBell, true);
    EXPECT_FALSE(areValuesIdentical(a.get(), b.get()));
    b->removeAllChildrenWithTag(QStringLiteral("eq"));
    addBand(b.get(), EqBell, true);
    EXPECT_TRUE(areValuesIdentical(a.get(), b.get()));

    b->child(EqTag, 0)->setChildData(QStringLiteral("quality"), 2.0);
    EXPECT_FALSE(areValuesIdentical(a.get(), b.get()));

    TreeItem leafA(grammar().gain, false), leafB(grammar().gain, false);
    leafA.setData(-3.5);
    leafB.setData(-3.5);
    EXPECT_TRUE(areValuesIdentical(&leafA, &leafB));
    // One step apart: -3.5 is 765 and -3.6 is 764. Items without children are compared by their
    // own value.
    leafB.setData(-3.6);
    EXPECT_FALSE(areValuesIdentical(&leafA, &leafB));
}

TEST(TreeFunctionsTree, FilterSubtreeWalksPreOrder)
{
    auto channel = grammar().newChannel();
    addBand(channel.get(), EqBell, true);
    const QList<TreeItem *> all = filterSubtree(channel.get(), [](const TreeItem *) { return true; });
    ASSERT_FALSE(all.isEmpty());
    // The starting item is offered to the predicate as well and comes before its children.
    EXPECT_EQ(all.first(), channel.get());
    QStringList tags;
    for (const TreeItem *item : all)
        tags << item->xmlTag();
    // name, delay, 4 plain (each with a name), then the band and its five children
    EXPECT_EQ(tags.mid(0, 5), (QStringList{"output", "name", "delay", "plain", "name"}));
    // Output, name and delay make 3 items and the plain ones 4 * 2, so the band starts at index
    // 11.
    EXPECT_EQ(tags.mid(11), (QStringList{"eq", "eqtype", "frequency", "gain", "quality", "active"}));

    const QList<TreeItem *> names =
        filterSubtree(channel.get(), [](const TreeItem *item) { return item->xmlTag() == QLatin1String("name"); });
    EXPECT_EQ(names.size(), 5);
}

TEST(TreeFunctionsTree, RepairSetsCleanedValuesOnIllegalItemsOnly)
{
    auto channel = grammar().newChannel();
    TreeItem *band = addBand(channel.get(), EqBell, true);
    channel->setChildData(QStringLiteral("name"), QString(30, QLatin1Char('x'))); // stored, but too long
    TreeItem *frequency = band->child(FrequencyTag, 0);
    frequency->setDataFromBinaryImported(60000); // 30000 Hz, above the 24000 Hz limit
    ASSERT_FALSE(frequency->hasLegalValue());

    // Installed after the bad values are in place, so it counts the repair alone.
    QSignalSpy changes(channel.get(), &TreeItem::itemChanged);
    repairRangeViolations(channel.get());
    EXPECT_DOUBLE_EQ(frequency->data().toDouble(), 24000.0);
    // cleanData does not cut texts, so the name stays as it was (and still illegal).
    EXPECT_EQ(channel->childData(NameTag, 0).toString().size(), 30);
    // The one signal is the frequency's. The name is illegal too, but cleaning leaves its text as
    // it was, so no change is reported.
    EXPECT_EQ(changes.count(), 1);
}

TEST(TreeFunctionsTree, PrintTreeContent)
{
    TreeItem gain(grammar().gain, false);
    gain.setData(-3.5);
    EXPECT_EQ(printTreeContent(&gain), QStringLiteral("gain: -3.5"));

    // An item with children prints its tag and the children in brackets, in the order of the
    // connections; here all of them hold their defaults.
    TreeItem band(grammar().eq, true);
    EXPECT_EQ(printTreeContent(&band),
              QStringLiteral("eq(eqtype: Bell, frequency: 1000, gain: 0, quality: 0.7, active: false)"));
}

TEST(TreeFunctionsTree, SetNActiveChildItems)
{
    // Below the minimum with an "active" child: keep the minimum, the first n active.
    TreeItem input(grammar().wideEq, true);
    setNActiveChildItems(&input, QStringLiteral("eq"), 2);
    const QList<TreeItem *> bands = input.childrenByXmlTag(EqTag);
    ASSERT_EQ(bands.size(), 4);
    const bool expected[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bands.at(i)->childData(ActiveTag, 0).toBool(), expected[i]) << i;

    // Within the limits: exactly n children, all active.
    setNActiveChildItems(&input, QStringLiteral("eq"), 6);
    ASSERT_EQ(input.childCountByXmlTag(EqTag), 6);
    for (const TreeItem *band : input.childrenByXmlTag(EqTag))
        EXPECT_TRUE(band->childData(ActiveTag, 0).toBool());
    // 9 is over the maximum of 8 and is refused before anything changes, so six bands remain.
    EXPECT_THROW(setNActiveChildItems(&input, QStringLiteral("eq"), 9), IllegalChildArraySizeError);
    EXPECT_EQ(input.childCountByXmlTag(EqTag), 6);

    // Below the minimum without an "active" child: refused, unchanged.
    auto channel = grammar().newChannel();
    EXPECT_THROW(setNActiveChildItems(channel.get(), QStringLiteral("plain"), 2), IllegalChildArraySizeError);
    EXPECT_EQ(channel->childCountByXmlTag(QStringLiteral("plain")), 4);
    // 5 lies within 4..8, so the lack of an "active" child does not matter.
    setNActiveChildItems(channel.get(), QStringLiteral("plain"), 5);
    EXPECT_EQ(channel->childCountByXmlTag(QStringLiteral("plain")), 5);

    // n = 0 for a tag the kind does not connect: nothing to do.
    EXPECT_NO_THROW(setNActiveChildItems(channel.get(), QStringLiteral("nothing"), 0));
}

TEST(TreeFunctionsTree, CopyChildValueAndRoundToItemAccuracy)
{
    auto a = grammar().newChannel();
    auto b = grammar().newChannel();
    a->setChildData(QStringLiteral("delay"), 480);
    copyChildValue(a.get(), b.get(), QStringLiteral("delay"));
    EXPECT_EQ(b->childData(DelayTag, 0).toInt(), 480);

    TreeItemDescription scalar(QStringLiteral("Scalar"), QStringLiteral("scalar"), QMetaType::Double);
    scalar.setTransformFactor(10);
    // 1.04 * 10 = 10.4 goes down to 10, while the 10.5 of the next line is a half and goes up to
    // 11.
    EXPECT_DOUBLE_EQ(roundToItemAccuracy(1.04, &scalar), 1.0);
    EXPECT_DOUBLE_EQ(roundToItemAccuracy(1.05, &scalar), 1.1);
    EXPECT_DOUBLE_EQ(roundToItemAccuracy(20.3, grammar().frequency), 20.5);
}
