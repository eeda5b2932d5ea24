/*
 * Exercises the helpers that copy, compare, read, write and remove items of preset trees selected
 * by addresses and patterns. One shared description fixes which items may occur and how many, and
 * small presets are built from it with known eq gains, so that a copied item can be told from the
 * one it replaced. Item removal is two steps: the item leaves the tree at once and is freed when
 * the deferred deletes run, which the tests trigger themselves. Signal spies and clones taken
 * beforehand show whether a call touched the target.
 */
#include "zan/preset/treeitemaddresshelper.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Zan;
namespace Helper = Zan::TreeItemAddressHelper;

namespace {

// configuration -> device; device -> n-units (0..1), samplerate (0..1), input (0..4),
// output (0..8); input -> eq (2..10); output -> eq (0..10); eq -> gain, frequency.
std::unique_ptr<PresetDescription> makeFamily()
{
    auto d = std::make_unique<PresetDescription>();
    d->setName(QStringLiteral("ops"));
    d->setRootXmlTag(QStringLiteral("configuration"));
    d->setHasRoutingMatrix(true);
    // These tags carry structure and no value of their own, hence the type Void.
    for (const char *tag : {"configuration", "device", "input", "output", "eq"})
        d->createTreeItemDescription(QString::fromLatin1(tag), QString::fromLatin1(tag), QMetaType::Void);
    TreeItemDescription *units = d->createTreeItemDescription(QStringLiteral("Units"), QStringLiteral("n-units"),
                                                              QMetaType::Int);
    units->setDefaultValue(1);
    TreeItemDescription *rate = d->createTreeItemDescription(QStringLiteral("Samplerate"),
                                                             QStringLiteral("samplerate"), QMetaType::Int);
    rate->setDefaultValue(48000);
    rate->setValueList({"44100", "48000", "88200", "96000", "176400", "192000"}, {});
    TreeItemDescription *gain = d->createTreeItemDescription(QStringLiteral("Gain"), QStringLiteral("gain"),
                                                             QMetaType::Double);
    gain->setMin(-80);
    gain->setMax(20);
    gain->setTransformFactor(10);
    gain->setTransformOffset(800);
    TreeItemDescription *frequency = d->createTreeItemDescription(QStringLiteral("Frequency"),
                                                                  QStringLiteral("frequency"), QMetaType::Double);
    frequency->setMin(20);
    frequency->setMax(24000);
    frequency->setDefaultValue(1000.0);
    frequency->setTransformFactor(2);

    d->connectTreeItemProperties(QStringLiteral("configuration"), QStringLiteral("device"), 1, 1);
    // The minimum of 0 leaves n-units and samplerate out of a new preset, which lets a test see
    // the answers for absent items before it creates them.
    d->connectTreeItemProperties(QStringLiteral("device"), QStringLiteral("n-units"), 0, 1);
    d->connectTreeItemProperties(QStringLiteral("device"), QStringLiteral("samplerate"), 0, 1);
    d->connectTreeItemProperties(QStringLiteral("device"), QStringLiteral("input"), 0, 4);
    d->connectTreeItemProperties(QStringLiteral("device"), QStringLiteral("output"), 0, 8);
    // The minimum of 2 gives a new input two eqs without any resizing, while an output may have
    // none. The removal test depends on this difference.
    d->connectTreeItemProperties(QStringLiteral("input"), QStringLiteral("eq"), 2, 10);
    d->connectTreeItemProperties(QStringLiteral("output"), QStringLiteral("eq"), 0, 10);
    d->connectTreeItemProperties(QStringLiteral("eq"), QStringLiteral("gain"), 1, 1);
    d->connectTreeItemProperties(QStringLiteral("eq"), QStringLiteral("frequency"), 1, 1);
    return d;
}

const PresetDescription *family()
{
    // Built on the first call and kept until the program ends, so it outlives the presets that the
    // tests create with a pointer to it. They all share it, so a test must not change it.
    static const std::unique_ptr<PresetDescription> d = makeFamily();
    return d.get();
}

TIAddr addr(const char *text)
{
    return TIAddr::fromString(QString::fromLatin1(text));
}

TIBAddr pattern(const char *text)
{
    return TIBAddr::fromString(QString::fromLatin1(text));
}

// A preset with the given channels; output eqs get gains base, base + 1, ... (dB) per output.
std::unique_ptr<DPreset> makePreset(int inputs, int outputs, int eqsPerOutput, double gainBase = 0.0)
{
    auto preset = std::make_unique<DPreset>(family(), nullptr);
    TreeItem *device = preset->deviceItem();
    device->resizeChildArray(QStringLiteral("input"), inputs);
    device->resizeChildArray(QStringLiteral("output"), outputs);
    for (TreeItem *output : device->childrenByXmlTag(OutputTag)) {
        output->resizeChildArray(QStringLiteral("eq"), eqsPerOutput);
        // The gain starts again for each output, so eqs at the same position have the same gain in
        // all outputs: base -10 with three eqs gives -10, -9 and -8 in each.
        double gain = gainBase;
        for (TreeItem *eq : output->childrenByXmlTag(EqTag))
            eq->setChildData(QStringLiteral("gain"), gain++);
    }
    preset->initRoutingMatrix();
    return preset;
}

// The gains of the eqs of one output, in child order.
QList<double> outputEqGains(const DPreset *preset, int output)
{
    // Walks the tree directly instead of calling the helpers under test, so a mistake in one of
    // them cannot hide another.
    QList<double> gains;
    const TreeItem *item = preset->itemForAddress(TIAddr::fromString(QStringLiteral("/device/output[%1]").arg(output)));
    for (const TreeItem *eq : item->childrenByXmlTag(EqTag))
        gains.append(eq->childData(GainTag, 0).toDouble());
    return gains;
}

void flushDeferredDeletes()
{
    // A null receiver delivers the pending deletes of all objects in this thread. The tests run no
    // event loop, which would otherwise do this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(TreeItemAddressHelperCopy, CopyItemsBReplacesMatchedItemsBySourceCopiesInSourceOrder)
{
    auto source = makePreset(1, 2, 3, -10.0);
    auto target = makePreset(1, 2, 5, 5.0);
    // eq[4] exists in the target, with five eqs per output, but not in the source, with three. The
    // QPointer turns null when the item is freed, which makes the moment of deletion visible.
    QPointer<TreeItem> oldEq = target->itemForAddress(addr("/device/output[1]/eq[4]"));
    // Connected after the presets are built, so that their own construction is not counted.
    QSignalSpy structure(target.get(), &DPreset::structureChanged);

    Helper::copyItemsB(source.get(), target.get(), pattern("/device/output[*]/eq[*]"));

    for (int output = 0; output < 2; ++output)
        EXPECT_EQ(outputEqGains(target.get(), output), (QList<double>{-10.0, -9.0, -8.0})) << output;
    EXPECT_TRUE(Helper::isIdWithRespectToAddrs(source.get(), target.get(), pattern("/device/output[*]")));
    EXPECT_EQ(structure.count(), 6); // one Add per copy; the removals are silent
    // Removed items go through deferred deletion.
    ASSERT_FALSE(oldEq.isNull());
    // The item is already out of the tree while the object still lives, so a pointer held across
    // the copy stays usable until the deletes run.
    EXPECT_EQ(oldEq->parentItem(), nullptr);
    flushDeferredDeletes();
    EXPECT_TRUE(oldEq.isNull());
}

TEST(TreeItemAddressHelperCopy, CopyItemsBWithNoMatchLeavesTargetUnchanged)
{
    auto source = makePreset(1, 2, 3);
    auto target = makePreset(1, 2, 5);
    std::unique_ptr<DPreset> before(target->clone());
    QSignalSpy structure(target.get(), &DPreset::structureChanged);
    // The tag solo is in the tag table, so the pattern parses, but this description gives an eq no
    // such child and the pattern matches in neither preset.
    Helper::copyItemsB(source.get(), target.get(), pattern("/device/output[*]/eq[*]/solo[*]"));
    EXPECT_EQ(structure.count(), 0);
    EXPECT_TRUE(Helper::isIdWithRespectToAddrs(before.get(), target.get(), pattern("/device")));
}

TEST(TreeItemAddressHelperCopy, CopyItemsBThatCannotCompleteLeavesTargetAsItWas)
{
    // The source's outputs 2 and 3 have no counterpart in the target: their eqs have no parent.
    auto source = makePreset(1, 4, 2, -20.0);
    auto target = makePreset(1, 2, 5, 3.0);
    std::unique_ptr<DPreset> before(target->clone());
    QSignalSpy structure(target.get(), &DPreset::structureChanged);

    // The eqs of outputs 0 and 1 could be copied, so a copy that worked item by item would leave a
    // half-changed target. No signal, the 2 * 5 = 10 old eqs and the equal clone show that the
    // missing parents are noticed before the target changes.
    EXPECT_THROW(Helper::copyItemsB(source.get(), target.get(), pattern("/device/output[*]/eq[*]")),
                 ChildNotFoundError);
    EXPECT_EQ(structure.count(), 0);
    EXPECT_EQ(target->nItems(pattern("/device/output[*]/eq[*]")), 10);
    EXPECT_TRUE(Helper::isIdWithRespectToAddrs(before.get(), target.get(), pattern("/device")));
    flushDeferredDeletes();
}

TEST(TreeItemAddressHelperCopy, CopyItemsBRemovesNestedAndRepeatedMatchesOnce)
{
    // The item /device/output[0] is matched twice and its eqs are nested in it: each target item is
    // removed once (a second removal would free it twice).
    auto source = makePreset(1, 1, 2, -1.0);
    auto target = makePreset(1, 3, 4);
    // The pattern output[*] matches all three old outputs, so all of them go, with their eqs, and
    // two copies of the source's single output take their place.
    Helper::copyItemsB(source.get(), target.get(), pattern("/device/output[0], /device/output[*], /device/output[0]/eq[1]"));
    flushDeferredDeletes();
    // Copies: output[0] twice (two patterns match it in the source), then eq[1] of the new output[0].
    EXPECT_EQ(target->nChildren(addr("/device"), OutputTag), 2);
    // The copied output brings -1 and 0. The last pattern then appends another copy of the
    // source's eq[1], whose gain is 0, to the first output, while the second keeps two eqs.
    EXPECT_EQ(outputEqGains(target.get(), 0), (QList<double>{-1.0, 0.0, 0.0}));
    EXPECT_EQ(outputEqGains(target.get(), 1), (QList<double>{-1.0, 0.0}));
}

TEST(TreeItemAddressHelperCopy, TryCopyItemsPairsByPositionAndReportsTheSurplusSide)
{
    struct Case { int sourceOutputs; int targetOutputs; int result; };
    for (const Case c : {Case{2, 4, Helper::TargetHadMore}, Case{4, 2, Helper::SourceHadMore},
                         Case{3, 3, Helper::CopiedAll}}) {
        auto source = makePreset(1, c.sourceOutputs, 2, -30.0);
        auto target = makePreset(1, c.targetOutputs, 4, 1.0);
        // Matched items are paired in order, first with first. With 2 source and 4 target outputs
        // two pairs are copied and TargetHadMore is returned; a surplus is reported and not
        // treated as an error.
        EXPECT_EQ(Helper::tryCopyItems(source.get(), target.get(), pattern("/device/output[*]"), QStringLiteral("eq")),
                  c.result);
        const int copied = std::min(c.sourceOutputs, c.targetOutputs);
        for (int output = 0; output < c.targetOutputs; ++output) {
            // Paired outputs take over the source's two eqs in place of their four. Unpaired
            // target outputs keep their gains 1 to 4.
            const QList<double> expected = output < copied ? QList<double>{-30.0, -29.0}
                                                           : QList<double>{1.0, 2.0, 3.0, 4.0};
            EXPECT_EQ(outputEqGains(target.get(), output), expected) << c.sourceOutputs << " " << output;
        }
        flushDeferredDeletes();
    }
}

TEST(TreeItemAddressHelperCopy, CopyItemsReplacesTheChildrenOfOneTag)
{
    auto source = makePreset(1, 2, 3, -5.0);
    auto target = makePreset(1, 2, 1, 7.0);
    // Source and target address need not agree: the eqs of output[1] go to output[0]. The number
    // of eqs follows the source, from one to three, and the target's output[1] is not touched.
    Helper::copyItems(source.get(), addr("/device/output[1]"), target.get(), addr("/device/output[0]"),
                      QStringLiteral("eq"));
    EXPECT_EQ(outputEqGains(target.get(), 0), (QList<double>{-5.0, -4.0, -3.0}));
    EXPECT_EQ(outputEqGains(target.get(), 1), (QList<double>{7.0}));
    // A target item that does not exist is an error here, unlike the surplus in tryCopyItems.
    EXPECT_THROW(Helper::copyItems(source.get(), addr("/device/output[1]"), target.get(), addr("/device/output[5]"),
                                   QStringLiteral("eq")),
                 ChildNotFoundError);
    flushDeferredDeletes();
}

TEST(TreeItemAddressHelperCompare, IdentityOverAPattern)
{
    auto a = makePreset(2, 3, 2);
    std::unique_ptr<DPreset> b(a->clone());
    const TIBAddr outputs = pattern("/device/output[*]");
    EXPECT_TRUE(Helper::isIdWithRespectToAddrs(a.get(), b.get(), outputs));

    // This gain was 1 in the clone, as the second eq of its output with base 0, so the change
    // makes one matched item differ.
    b->writeValue(addr("/device/output[2]/eq[1]/gain"), -3.0, false);
    EXPECT_FALSE(Helper::isIdWithRespectToAddrs(a.get(), b.get(), outputs));
    // Just the matched items count, so the difference among the outputs does not matter for the
    // inputs.
    EXPECT_TRUE(Helper::isIdWithRespectToAddrs(a.get(), b.get(), pattern("/device/input[*]")));

    std::unique_ptr<DPreset> c(a->clone());
    // The first three outputs are still equal. The extra one makes the number of matches differ,
    // and that alone is enough for a negative answer.
    c->deviceItem()->createChild(OutputTag);
    EXPECT_FALSE(Helper::isIdWithRespectToAddrs(a.get(), c.get(), outputs));
    // A pattern without a match in either preset compares as identical, so a positive answer does
    // not prove that something was compared.
    EXPECT_TRUE(Helper::isIdWithRespectToAddrs(a.get(), c.get(), pattern("/device/solo[*]")));
}

TEST(TreeItemAddressHelperValues, CopyValuesWriteBatchAndTryWrite)
{
    auto source = makePreset(1, 2, 2, -2.0);
    auto target = makePreset(1, 2, 2, 9.0);
    // Writes each value to the same address in the target, so output[0], which the pattern leaves
    // out, keeps 9 and 10.
    Helper::copyValuesB(source.get(), target.get(), pattern("/device/output[1]/eq[*]/gain"));
    EXPECT_EQ(outputEqGains(target.get(), 1), (QList<double>{-2.0, -1.0}));
    EXPECT_EQ(outputEqGains(target.get(), 0), (QList<double>{9.0, 10.0}));

    auto smaller = makePreset(1, 1, 2);
    // The smaller preset has one output, so the source's values of output[1] have no item to go
    // to.
    EXPECT_THROW(Helper::copyValuesB(source.get(), smaller.get(), pattern("/device/output[*]/eq[*]/gain")),
                 ChildNotFoundError);

    Helper::writeBatch(target.get(), pattern("/device/output[*]/eq[0]/gain"), -6.0);
    EXPECT_EQ(outputEqGains(target.get(), 0), (QList<double>{-6.0, 10.0}));
    EXPECT_EQ(outputEqGains(target.get(), 1), (QList<double>{-6.0, -1.0}));
    // Writes are not cleaned: an illegal value is refused, not clamped.
    EXPECT_THROW(Helper::writeBatch(target.get(), pattern("/device/output[*]/eq[0]/gain"), 50.0), IllegalItemData);

    QSignalSpy values(target.get(), &DPreset::valueChanged);
    // A missing item gives false instead of an exception, and the spy shows that no change is
    // announced. A successful write is announced once.
    EXPECT_FALSE(Helper::tryWrite(target.get(), addr("/device/output[7]/eq[0]/gain"), 1.0));
    EXPECT_EQ(values.count(), 0);
    EXPECT_TRUE(Helper::tryWrite(target.get(), addr("/device/output[0]/eq[1]/gain"), 1.5));
    EXPECT_EQ(values.count(), 1);
    EXPECT_EQ(outputEqGains(target.get(), 0), (QList<double>{-6.0, 1.5}));
}

TEST(TreeItemAddressHelperValues, ReadListAndIsAny)
{
    auto preset = makePreset(1, 2, 2, -1.0);
    const TIBAddr gains = pattern("/device/output[*]/eq[*]/gain");
    // Two outputs with two eqs each give four values. The eqs of the input are outside the
    // pattern.
    EXPECT_EQ(Helper::readList(preset.get(), gains).size(), 4);
    // Each output has the gains -1 and 0, and the 0 satisfies the predicate.
    EXPECT_TRUE(Helper::isAny(preset.get(), gains, [](const QVariant &v) { return v.toDouble() > -0.5; }));
    EXPECT_FALSE(Helper::isAny(preset.get(), gains, [](const QVariant &v) { return v.toDouble() > 5.0; }));
    // Nothing matches, so there is no value to test and the null predicate is not called.
    EXPECT_FALSE(Helper::isAny(preset.get(), pattern("/device/solo[*]"), nullptr));
}

TEST(TreeItemAddressHelperStructure, RemoveAddrRespectsTheMinimum)
{
    auto preset = makePreset(1, 2, 3);
    QSignalSpy structure(preset.get(), &DPreset::structureChanged);
    // Leaves two of the three eqs and signals once, whereas copyItemsB removes silently and
    // signals its additions.
    Helper::removeAddr(preset.get(), addr("/device/output[1]/eq[0]"));
    EXPECT_EQ(structure.count(), 1);
    EXPECT_EQ(preset->nChildren(addr("/device/output[1]"), EqTag), 2);
    // The input has just its two required eqs, so removing one is refused and both stay. An
    // output, with a minimum of 0, has no such limit.
    EXPECT_THROW(Helper::removeAddr(preset.get(), addr("/device/input[0]/eq[0]")), IllegalChildArraySizeError);
    EXPECT_EQ(preset->nChildren(addr("/device/input[0]"), EqTag), 2);
    EXPECT_THROW(Helper::removeAddr(preset.get(), addr("/device/output[5]")), ChildNotFoundError);
    flushDeferredDeletes();
}

TEST(TreeItemAddressHelperDevice, UnitsSamplerateChannelsAndLookups)
{
    auto preset = makePreset(2, 4, 0);
    // A missing preset and a missing item give the same answer, -1, so a caller cannot tell them
    // apart by it.
    EXPECT_EQ(Helper::nUnits(nullptr), -1);
    EXPECT_EQ(Helper::nUnits(preset.get()), -1); // n-units has minimum 0: absent
    // An absent samplerate reads as 0, the code that samplerateFromCode maps to the invalid value.
    EXPECT_EQ(Helper::readSamplerateEnum(preset.get()), 0);

    // Both items are absent so far and have to be created before they can take a value.
    preset->deviceItem()->createChild(NUnitsTag)->setData(3);
    preset->deviceItem()->createChild(SampleRateTag)->setData(96000);
    EXPECT_EQ(Helper::nUnits(preset.get()), 3);
    // 96000 has code 3 in the samplerate enum; the helper answers the code, not the rate.
    EXPECT_EQ(Helper::readSamplerateEnum(preset.get()), 3);

    EXPECT_EQ(Helper::nOutputs(preset.get()), 4);
    const QList<TIAddr> channels = preset->compileAddrs(Helper::allChannels());
    // Inputs come before outputs, each in index order: 2 + 4 = 6 addresses, with output[0] at
    // position 2. The test stops on another size, because the lines below read by position.
    ASSERT_EQ(channels.size(), 6);
    EXPECT_EQ(channels.at(0), addr("/device/input[0]"));
    EXPECT_EQ(channels.at(1), addr("/device/input[1]"));
    EXPECT_EQ(channels.at(2), addr("/device/output[0]"));

    // The empty address gives null and not the root item, and a null preset is accepted as well.
    EXPECT_EQ(Helper::itemOrNull(preset.get(), TIAddr()), nullptr);
    EXPECT_EQ(Helper::itemOrNull(nullptr, addr("/device")), nullptr);
    // The four outputs have indices 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(Helper::itemOrNull(preset.get(), addr("/device/output[4]")), nullptr);
    EXPECT_EQ(Helper::itemOrNull(preset.get(), addr("/device/output[3]")), preset->itemForAddress(addr("/device/output[3]")));
}
