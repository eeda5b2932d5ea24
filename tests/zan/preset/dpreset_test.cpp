/*
 * Pins the preset as one front for three sources of values, told apart by address: its own item
 * tree, the routing matrix and a shared context. Reads reach all three, while writeValue() accepts
 * tree items alone, and changes in any source come back as valueChanged with an address. The later
 * tests replace or duplicate the tree by cloning, copying, switching the description or handing in
 * a device item, and check that matrix size, context and signal connections still fit afterwards.
 */
#include "dpresettestsupport.h"

#include "support/deviceids.h"
#include "support/testdata.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/modelconfigrepo.h"
#include "zan/preset/presetcontext.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Zan;

namespace {

const TIAddr Device{DeviceTag};
// The leading ContextTag sends a lookup to the context instead of the tree.
const TIAddr DeviceTypeAddress{ContextTag, DeviceTypeIdTag};

// Type and model ids keep their defaults, so vendor 255 gives a device that counts as unknown.
DeviceSpecMini deviceOfVendor(int vendorId)
{
    DeviceSpecMini spec;
    spec.vendorId = VendorId(vendorId);
    return spec;
}

// A context with one value that reports the device it was given (by default, an unknown one).
class FakeContext : public PresetContext
{
public:
    explicit FakeContext(DeviceSpecMini spec = deviceOfVendor(255)) : m_spec(std::move(spec)) {}

    QVariant readValue(const TIAddr &address) const override
    {
        // The invalid QVariant for other addresses is what a preset passes on as "no value".
        return address == DeviceTypeAddress ? QVariant(m_deviceTypeId) : QVariant();
    }
    bool hasAddress(const TIAddr &address) const override { return address == DeviceTypeAddress; }
    DeviceSpecMini deviceSpecMini() const override { return m_spec; }

    void setDeviceTypeId(int id)
    {
        // Stored before the signal, so a slot that reads back sees the new id. There is no check
        // for an equal id: each call emits once, which the signal counts below rely on.
        m_deviceTypeId = id;
        emit valueChanged(DeviceTypeAddress);
    }

private:
    DeviceSpecMini m_spec;
    int m_deviceTypeId = 7;
};

// Records what reaches the description's writeValue and names "frequency" as depending on "gain".
class RecordingDescription : public PresetDescription
{
public:
    using PresetDescription::PresetDescription;

    bool writeValue(DPreset *preset, const TIAddr &address, const QVariant &value) const override
    {
        // Recorded before forwarding, so the value is kept even when the base class throws; the
        // illegal 7 in WriteValueCleansWhenAsked is seen this way.
        written = value;
        return PresetDescription::writeValue(preset, address, value);
    }
    TIBAddr affectedRanges(const TIAddr &address) const override
    {
        // The empty test must come first because last() needs an element. Requiring OutputTag
        // leaves input gains without dependents.
        if (address.isEmpty() || address.last().first != GainTag || !address.contains(OutputTag))
            return {};
        // The wildcard covers all outputs, not just the one whose gain changed: with two outputs,
        // one gain write affects two frequencies.
        return TIBAddr{TIAddr{DeviceTag}, OutputTag, TIBAddr::Wildcard(), FrequencyTag};
    }

    // Mutable because writeValue() is const in the base class.
    mutable QVariant written;
};

// The shared description keeps no routing matrix in step with the tree; tests that need one build
// their own with makeDescription(true).
class DPresetTest : public ::testing::Test
{
protected:
    DPresetTest() : description(TestFamily::makeDescription()) {}
    static std::unique_ptr<PresetDescription> makeDescription(bool matrix = false, int minOutputs = 0)
    {
        // The null model repository means no device limits, so values keep the ranges of the
        // description itself.
        return TestFamily::makeDescription(matrix, nullptr, minOutputs);
    }

    std::unique_ptr<PresetDescription> description;
};

} // namespace

TEST_F(DPresetTest, NewPresetHasTheDefaultTree)
{
    DPreset preset(description.get());
    // The id of a preset that was never given a type.
    EXPECT_EQ(preset.presetTypeId(), -3);
    EXPECT_EQ(preset.itemForAddress(TIAddr()), preset.rootItem());
    EXPECT_EQ(preset.deviceItem(), preset.itemForAddress(Device));
    // The description asks for one input but no output, so tests must create outputs before
    // addressing them.
    EXPECT_EQ(preset.nChildren(Device, InputTag), 1);
    EXPECT_EQ(preset.nChildren(Device, OutputTag), 0);
    EXPECT_EQ(preset.routingMatrix()->inputCount(), 1);
    EXPECT_EQ(preset.readValue(TIAddr{DeviceTag, InputTag, 0, EqTypeTag}), QVariant(2));
    EXPECT_EQ(preset.readValue(TIAddr{DeviceTag, NameTag}).toString(), QStringLiteral("Preset"));
    EXPECT_EQ(DPreset::maximumNameLength(), 22);

    // A description without the root kind cannot build a tree.
    PresetDescription empty;
    // The braces matter: with parentheses the statement would declare a reference named empty
    // instead of constructing a preset.
    EXPECT_THROW(DPreset{&empty}, PresetDescriptionError);
}

TEST_F(DPresetTest, AddressLookups)
{
    DPreset preset(description.get());
    preset.setNChildren(Device, InputTag, 3);
    preset.setNChildren(Device, OutputTag, 2);

    // The empty address finds the root item, yet does not count as an address the preset has.
    EXPECT_FALSE(preset.hasAddress(TIAddr()));
    EXPECT_TRUE(preset.hasAddress(TIAddr{DeviceTag, InputTag, 2, GainTag}));
    EXPECT_FALSE(preset.hasAddress(TIAddr{DeviceTag, InputTag, 3, GainTag}));
    EXPECT_FALSE(preset.hasAddress(TIAddr{DeviceTag, InputTag, 0, FrequencyTag}));
    // Two outputs have indexes 0 and 1, so 2 is the first missing one. This lookup answers null
    // where itemForAddress() and readValue() throw.
    EXPECT_EQ(preset.itemForAddressOrNull(TIAddr{DeviceTag, OutputTag, 2}), nullptr);
    EXPECT_THROW(preset.itemForAddress(TIAddr{DeviceTag, OutputTag, 2, GainTag}), ChildNotFoundError);
    EXPECT_THROW(preset.readValue(TIAddr{DeviceTag, OutputTag, 2, GainTag}), ChildNotFoundError);

    TreeItem *gain = preset.itemForAddress(TIAddr{DeviceTag, OutputTag, 1, GainTag});
    EXPECT_EQ(preset.addressForItem(gain), TIAddr({DeviceTag, OutputTag, 1, GainTag}));
    EXPECT_EQ(preset.addressForItem(preset.rootItem()), TIAddr());

    TIBAddr batch{TIAddr{DeviceTag}, InputTag, TIBAddr::Wildcard(), GainTag};
    // Output 5 does not exist and is dropped without an error; output 1 is an inner item, not a
    // leaf, and is kept. With the wildcard's three inputs that makes 3 + 0 + 1 = 4 addresses, in
    // the order of the batch.
    batch << TIAddr{DeviceTag, OutputTag, 5, GainTag} << TIAddr{DeviceTag, OutputTag, 1};
    const QList<TIAddr> expected{TIAddr{DeviceTag, InputTag, 0, GainTag}, TIAddr{DeviceTag, InputTag, 1, GainTag},
                                 TIAddr{DeviceTag, InputTag, 2, GainTag}, TIAddr{DeviceTag, OutputTag, 1}};
    EXPECT_EQ(preset.compileAddrs(batch), expected);
    EXPECT_EQ(preset.nItems(batch), 4);
    const QList<TreeItem *> items = preset.itemsForAddress(batch);
    ASSERT_EQ(items.size(), 4);
    // Both calls must expand the batch in the same order, so that an item can be paired with its
    // address by index.
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(items.at(i), preset.itemForAddress(expected.at(i)));
    EXPECT_TRUE(preset.compileAddrs(TIBAddr()).isEmpty());
}

TEST_F(DPresetTest, ContextAddressesAreAskedOfTheContext)
{
    DPreset preset(description.get());
    EXPECT_FALSE(preset.hasAddress(DeviceTypeAddress));
    // A context address without a context reads as an invalid value, whereas a missing tree item
    // throws.
    EXPECT_FALSE(preset.readValue(DeviceTypeAddress).isValid());

    auto context = std::make_shared<FakeContext>();
    preset.setContext(context);
    EXPECT_TRUE(preset.hasAddress(DeviceTypeAddress));
    EXPECT_FALSE(preset.hasAddress(TIAddr{ContextTag, AdcInDbuTag}));
    EXPECT_EQ(preset.readValue(DeviceTypeAddress), QVariant(7));
    // Context and matrix addresses are not tree items.
    EXPECT_THROW(preset.writeValue(DeviceTypeAddress, 3, false), ChildNotFoundError);

    QSignalSpy changed(&preset, &DPreset::valueChanged);
    // The context's own signal is passed on with its address unchanged.
    context->setDeviceTypeId(9);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<TIAddr>(), DeviceTypeAddress);

    // The test still holds the context, so it can go on emitting; the count staying at 1 proves
    // that the preset disconnected from it.
    preset.setContext(nullptr);
    context->setDeviceTypeId(10);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(preset.hasAddress(DeviceTypeAddress));
}

TEST_F(DPresetTest, RoutingAddressesDependOnTheDescriptionFlag)
{
    const auto withMatrix = makeDescription(true);
    DPreset on(withMatrix.get());
    DPreset off(description.get());
    on.setNChildren(Device, OutputTag, 2);
    off.setNChildren(Device, OutputTag, 2);
    EXPECT_EQ(off.routingMatrix()->outputCount(), 0); // the description keeps no matrix in step
    // Sized by hand to one input and two outputs, so that cell (0, 1) exists to be read below.
    off.routingMatrix()->setDimensions(1, 2);
    off.routingMatrix()->setGain(0, 1, -6.0);

    const TIAddr cell = RoutingMatrix::addressForItem(0, 1);
    EXPECT_TRUE(on.hasAddress(cell));
    EXPECT_FALSE(on.hasAddress(RoutingMatrix::addressForItem(0, 2)));
    EXPECT_FALSE(off.hasAddress(cell));
    // The flag governs hasAddress() but not reading: the value comes from the matrix even though
    // the address was just denied.
    EXPECT_EQ(off.readValue(cell).value<RoutingItem>().gain(), -6.0);
    // Outside the matrix a read gives an invalid value instead of throwing.
    EXPECT_FALSE(off.readValue(RoutingMatrix::addressForItem(3, 3)).isValid());
    EXPECT_THROW(on.writeValue(cell, 1.0, true), ChildNotFoundError);

    QSignalSpy changed(&on, &DPreset::valueChanged);
    on.routingMatrix()->setOnOffState(0, 1, true);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<TIAddr>(), cell);
    on.initRoutingMatrix(); // connecting again must not double the signal
    on.routingMatrix()->setOnOffState(0, 1, false);
    // One signal for each of the two switches; a doubled connection would make this 3.
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(DPresetTest, WriteValueCleansWhenAsked)
{
    RecordingDescription recording;
    TestFamily::fillDescription(recording, false);
    DPreset preset(&recording);
    preset.setNChildren(Device, OutputTag, 1);
    const TIAddr name{DeviceTag, NameTag};
    const TIAddr frequency{DeviceTag, OutputTag, 0, FrequencyTag};
    const TIAddr eqtype{DeviceTag, InputTag, 0, EqTypeTag};

    // With the last argument true the 30 characters are cut to the maximum of 22; with false the
    // same text is refused.
    preset.writeValue(name, QString(30, QLatin1Char('n')), true);
    EXPECT_EQ(preset.readValue(name).toString(), QString(22, QLatin1Char('n')));
    EXPECT_THROW(preset.writeValue(name, QString(30, QLatin1Char('n')), false), IllegalItemData);

    preset.writeValue(frequency, 50000.0, true);
    EXPECT_EQ(preset.readValue(frequency).toDouble(), 20000.0);
    preset.writeValue(frequency, std::nan(""), true);
    // NaN becomes the lower limit, 20. Checking the recorded value shows that cleaning happens
    // before the description is asked to write.
    EXPECT_EQ(recording.written.toDouble(), 20.0);
    EXPECT_THROW(preset.writeValue(frequency, 50000.0, false), IllegalItemData);
    // The refused write left the previous value in place.
    EXPECT_EQ(preset.readValue(frequency).toDouble(), 20.0);

    // Enumeration values pass uncleaned, so an illegal position reaches the description.
    EXPECT_THROW(preset.writeValue(eqtype, 7, true), IllegalItemData);
    EXPECT_EQ(recording.written, QVariant(7));
    preset.writeValue(eqtype, 0, true);
    EXPECT_EQ(preset.readValue(eqtype), QVariant(0));
}

TEST_F(DPresetTest, DoublesAreClampedToTheModelLimitsOfAKnownDevice)
{
    // The description is given the address of this repository, so it is declared first and
    // destroyed last.
    ModelConfigRepo repo;
    repo.addModelInfoFromFile(TestData::path(QStringLiteral("preset/dpreset_model_config.json")));
    const auto limited = TestFamily::makeDescription(false, &repo);
    DPreset preset(limited.get());
    // Limits need a matching preset type as well as a known device. Both parts are varied below:
    // first the context, then the type.
    preset.setPresetTypeId(7);
    preset.setNChildren(Device, OutputTag, 1);
    const TIAddr frequency{DeviceTag, OutputTag, 0, FrequencyTag};

    EXPECT_EQ(preset.deviceSpecRange(frequency), qMakePair(20.0, 20000.0)); // no context
    preset.setContext(std::make_shared<FakeContext>()); // vendor 255: the model is unknown
    EXPECT_EQ(preset.deviceSpecRange(frequency), qMakePair(20.0, 20000.0));

    preset.setContext(std::make_shared<FakeContext>(deviceOfVendor(4)));
    // Vendor 4 is known, so the range shrinks from 20..20000 to 100..1000.
    EXPECT_EQ(preset.deviceSpecRange(frequency), qMakePair(100.0, 1000.0));
    // Limits belong to single addresses; the input gain does not take on those of the frequency.
    EXPECT_EQ(preset.deviceSpecRange(TIAddr{DeviceTag, InputTag, 0, GainTag}), qMakePair(-80.0, 20.0));
    preset.writeValue(frequency, 5000.0, true);
    // Cleaning clamps to the device range, not to that of the description: 5000 would pass the
    // latter, but becomes 1000.
    EXPECT_EQ(preset.readValue(frequency).toDouble(), 1000.0);
    preset.writeValue(frequency, 5.0, true);
    EXPECT_EQ(preset.readValue(frequency).toDouble(), 100.0);

    preset.setPresetTypeId(8); // no limits for this preset type
    EXPECT_EQ(preset.deviceSpecRange(frequency), qMakePair(20.0, 20000.0));
}

TEST_F(DPresetTest, WriteValuesRawReportsChanges)
{
    DPreset preset(description.get());
    preset.setNChildren(Device, InputTag, 2);
    const TIBAddr gains{TIAddr{DeviceTag}, InputTag, TIBAddr::Wildcard(), GainTag};
    // The result tells whether any value changed: true for the first write, false for the same
    // value again, and false when the wildcard matches nothing, as with no outputs below.
    EXPECT_TRUE(preset.writeValuesRaw(gains, -3.0));
    EXPECT_EQ(preset.readValue(TIAddr{DeviceTag, InputTag, 1, GainTag}).toDouble(), -3.0);
    EXPECT_FALSE(preset.writeValuesRaw(gains, -3.0));
    EXPECT_FALSE(preset.writeValuesRaw(TIBAddr{TIAddr{DeviceTag}, OutputTag, TIBAddr::Wildcard(), GainTag}, 1.0));
    // No range check here.
    EXPECT_TRUE(preset.writeValuesRaw(gains, 50.0));
    // Both inputs now hold 50.0. The raw write let it in, and it surfaces as one error report for
    // each input.
    EXPECT_EQ(preset.errorReports().size(), 2);
}

TEST_F(DPresetTest, TreeChangesBecomeAddressSignals)
{
    RecordingDescription recording;
    TestFamily::fillDescription(recording, false);
    DPreset preset(&recording);
    // Done before the spies are attached, so that building the outputs does not add to their
    // counts.
    preset.setNChildren(Device, OutputTag, 2);

    QSignalSpy values(&preset, &DPreset::valueChanged);
    QSignalSpy ranges(&preset, &DPreset::recommendedRangeChanged);
    QSignalSpy structure(&preset, &DPreset::structureChanged);

    preset.writeValue(TIAddr{DeviceTag, OutputTag, 1, GainTag}, -10.0, false);
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.at(0).at(0).value<TIAddr>(), TIAddr({DeviceTag, OutputTag, 1, GainTag}));
    // One gain write, two range signals: affectedRanges() names the frequency of every output by
    // wildcard, and the preset expands it to one address per signal.
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(ranges.at(0).at(0).value<TIAddr>(), TIAddr({DeviceTag, OutputTag, 0, FrequencyTag}));
    EXPECT_EQ(ranges.at(1).at(0).value<TIAddr>(), TIAddr({DeviceTag, OutputTag, 1, FrequencyTag}));

    preset.setNChildren(Device, InputTag, 3);
    // Going from one input to three is a single signal of type Other, with -1 because no one index
    // describes it.
    ASSERT_EQ(structure.size(), 1);
    EXPECT_EQ(structure.at(0).at(0).value<TIAddr>(), Device);
    EXPECT_EQ(structure.at(0).at(1).value<ChangeType>(), ChangeType::Other);
    EXPECT_EQ(structure.at(0).at(2).value<TIAddr>(), TIAddr({InputTag, -1}));

    preset.itemForAddress(Device)->createChild(OutputTag);
    ASSERT_EQ(structure.size(), 2);
    EXPECT_EQ(structure.at(1).at(1).value<ChangeType>(), ChangeType::Add);
    // A single created child is reported as Add with its own index; outputs 0 and 1 existed, so
    // the new one is 2.
    EXPECT_EQ(structure.at(1).at(2).value<TIAddr>(), TIAddr({OutputTag, 2}));
}

TEST_F(DPresetTest, CloneSharesTheContextWithoutListening)
{
    const auto withMatrix = makeDescription(true);
    DPreset source(withMatrix.get());
    source.setNChildren(Device, OutputTag, 3);
    source.routingMatrix()->setData(0, 2, -6.0, 0.001, true, true);
    source.writeValue(TIAddr{DeviceTag, OutputTag, 2, GainTag}, -12.0, false);
    source.setPresetTypeId(6500);
    auto context = std::make_shared<FakeContext>();
    source.setContext(context);

    // The clone has no parent, so the caller owns it.
    std::unique_ptr<DPreset> copy(source.clone());
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->presetTypeId(), 6500);
    EXPECT_EQ(copy->context(), source.context());
    EXPECT_EQ(copy->readValue(TIAddr{DeviceTag, OutputTag, 2, GainTag}).toDouble(), -12.0);
    EXPECT_EQ(copy->routingMatrix()->routingItem(0, 2), source.routingMatrix()->routingItem(0, 2));
    EXPECT_NE(copy->deviceItem(), source.deviceItem());

    QSignalSpy sourceChanges(&source, &DPreset::valueChanged);
    QSignalSpy copyChanges(copy.get(), &DPreset::valueChanged);
    context->setDeviceTypeId(1);
    EXPECT_EQ(sourceChanges.size(), 1);
    // Same context object, but the clone is not connected to it: one change reaches the source and
    // not the copy.
    EXPECT_EQ(copyChanges.size(), 0);
    // Setting the context it already has is what connects the clone, so setContext() must not
    // return early for an equal pointer.
    copy->setContext(copy->context());
    context->setDeviceTypeId(2);
    EXPECT_EQ(copyChanges.size(), 1);

    // The copy is independent of the source.
    copy->writeValue(TIAddr{DeviceTag, OutputTag, 2, GainTag}, 0.0, false);
    EXPECT_EQ(source.readValue(TIAddr{DeviceTag, OutputTag, 2, GainTag}).toDouble(), -12.0);
}

TEST_F(DPresetTest, CopyStateFromTakesEverythingButAKeptContext)
{
    const auto otherDescription = makeDescription(true);
    DPreset source(otherDescription.get());
    source.setNChildren(Device, OutputTag, 2);
    source.routingMatrix()->setGain(0, 1, -3.0);
    source.setPresetTypeId(4000);
    auto sourceContext = std::make_shared<FakeContext>();
    source.setContext(sourceContext);

    // Both modes must give the same result for description, type, tree and matrix; they differ in
    // the context and in whose signals arrive.
    for (const bool keepContext : {false, true}) {
        DPreset target(description.get());
        auto ownContext = std::make_shared<FakeContext>();
        target.setContext(ownContext);
        QSignalSpy about(&target, &DPreset::presetAboutToChange);
        QSignalSpy changed(&target, &DPreset::presetChanged);

        target.copyStateFrom(&source, keepContext);
        // One pair of signals brackets the whole copy, however much of the state it replaces.
        EXPECT_EQ(about.size(), 1);
        EXPECT_EQ(changed.size(), 1);
        // The target began with a description without a matrix and takes over the source's, so the
        // copied matrix has a description that matches it.
        EXPECT_EQ(target.presetDescription(), otherDescription.get());
        EXPECT_EQ(target.presetTypeId(), 4000);
        EXPECT_EQ(target.nChildren(Device, OutputTag), 2);
        EXPECT_EQ(target.routingMatrix()->gain(0, 1), -3.0);
        // Each branch is converted to the base pointer, as the comparison needs one common type.
        EXPECT_EQ(target.context(), keepContext ? std::shared_ptr<PresetContext>(ownContext)
                                                : std::shared_ptr<PresetContext>(sourceContext));

        QSignalSpy values(&target, &DPreset::valueChanged);
        sourceContext->setDeviceTypeId(3);
        // With its own context kept, the target must not hear the source's; otherwise it must be
        // connected to it, not just hold it.
        EXPECT_EQ(values.size(), keepContext ? 0 : 1);
        // The new tree still reports its changes.
        target.writeValue(TIAddr{DeviceTag, OutputTag, 1, GainTag}, -1.0, false);
        // Exactly one more than before, so the new tree is connected once.
        EXPECT_EQ(values.size(), keepContext ? 1 : 2);
    }

    DPreset self(description.get());
    self.writeValue(TIAddr{DeviceTag, InputTag, 0, GainTag}, -2.0, false);
    // Copying from itself must not discard the tree before it has been read.
    self.copyStateFrom(&self, true);
    EXPECT_EQ(self.readValue(TIAddr{DeviceTag, InputTag, 0, GainTag}).toDouble(), -2.0);
}

TEST_F(DPresetTest, SwitchPresetDescriptionResetsValuesAndKeepsCells)
{
    const auto first = makeDescription(true);
    DPreset preset(first.get());
    preset.setNChildren(Device, InputTag, 2);
    preset.setNChildren(Device, OutputTag, 2);
    preset.routingMatrix()->setGain(0, 0, -4.0);
    preset.routingMatrix()->setGain(1, 1, -5.0);
    preset.writeValue(TIAddr{DeviceTag, InputTag, 0, GainTag}, -9.0, false);
    auto context = std::make_shared<FakeContext>();
    preset.setContext(context);

    // A minimum of one output makes the rebuilt tree one input by one output, smaller than the
    // present 2 x 2.
    const auto second = makeDescription(true, 1);
    QSignalSpy about(&preset, &DPreset::presetAboutToChange);
    QSignalSpy changed(&preset, &DPreset::presetChanged);
    preset.switchPresetDescription(second.get(), 2000);
    EXPECT_EQ(about.size(), 1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(preset.presetTypeId(), 2000);
    // Values start again from the description's defaults: the -9 written above is gone.
    EXPECT_EQ(preset.readValue(TIAddr{DeviceTag, InputTag, 0, GainTag}).toDouble(), 0.0);
    EXPECT_EQ(preset.routingMatrix()->inputCount(), 1);
    EXPECT_EQ(preset.routingMatrix()->outputCount(), 1);
    // The matrix shrinks to 1 x 1 but is not cleared, so cell (0, 0) survives the switch that
    // reset the tree.
    EXPECT_EQ(preset.routingMatrix()->gain(0, 0), -4.0);
    EXPECT_EQ(preset.context(), std::shared_ptr<PresetContext>(context));

    // Growing again shows that cell (1, 1) was dropped.
    preset.setNChildren(Device, InputTag, 2);
    preset.setNChildren(Device, OutputTag, 2);
    EXPECT_EQ(preset.routingMatrix()->gain(1, 1), 0.0);
    EXPECT_EQ(preset.routingMatrix()->gain(0, 0), -4.0);
    QSignalSpy values(&preset, &DPreset::valueChanged);
    preset.writeValue(TIAddr{DeviceTag, InputTag, 0, GainTag}, -1.0, false);
    // A single signal shows that the rebuilt tree is connected, and not twice.
    EXPECT_EQ(values.size(), 1);
}

// The preset follows its tree only for listeners; one that came before the tree was rebuilt (another
// description) keeps hearing the new tree.
TEST_F(DPresetTest, ListenersFromBeforeATreeIsRebuiltKeepHearingIt)
{
    const auto other = makeDescription(true, 1);
    // Both ways of replacing the tree run through the same checks.
    const std::vector<std::function<void(DPreset &)>> rebuilds{
        [&](DPreset &preset) { preset.switchPresetDescription(other.get(), 2000); },
        [&](DPreset &preset) {
            // This source dies when the lambda returns, so the preset must have its own copy of
            // the tree.
            DPreset source(other.get());
            preset.copyStateFrom(&source, true);
        },
    };
    for (std::size_t r = 0; r < rebuilds.size(); ++r) {
        SCOPED_TRACE(r);
        DPreset preset(description.get());
        // The spies must be connected before the rebuild: the test is about connections made while
        // the old tree was still there.
        QSignalSpy values(&preset, &DPreset::valueChanged);
        QSignalSpy structure(&preset, &DPreset::structureChanged);
        rebuilds[r](preset);
        preset.setNChildren(Device, OutputTag, 2);
        // The count includes the rebuild, which emits no structureChanged itself; the one signal
        // is from setNChildren().
        EXPECT_EQ(structure.size(), 1);
        preset.writeValue(TIAddr{DeviceTag, OutputTag, 1, GainTag}, -1.0, false);
        ASSERT_EQ(values.size(), 1);
        EXPECT_EQ(values.at(0).at(0).value<TIAddr>(), TIAddr({DeviceTag, OutputTag, 1, GainTag}));
    }
}

TEST_F(DPresetTest, ReplaceDeviceItemCorrectsTheStructure)
{
    const auto withMatrix = makeDescription(true);
    DPreset preset(withMatrix.get());
    auto *device = new TreeItem(withMatrix->itemDescriptionByXmlTag(QStringLiteral("device")), false);
    // Three bare outputs and nothing else, so the item does not yet fit its description.
    for (int i = 0; i < 3; ++i)
        device->addChildInternal(new TreeItem(withMatrix->itemDescriptionByXmlTag(QStringLiteral("output")), false));

    QSignalSpy about(&preset, &DPreset::presetAboutToChange);
    QSignalSpy changed(&preset, &DPreset::presetChanged);
    // The preset adopts this very item and does not copy it, so ownership passes on and the test
    // must not delete it.
    preset.replaceDeviceItem(device);
    EXPECT_EQ(about.size(), 1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(preset.deviceItem(), device);
    // Missing children were added: a name, a sample rate, one input, and each output's leaves.
    EXPECT_EQ(preset.nChildren(Device, InputTag), 1);
    EXPECT_TRUE(preset.hasAddress(TIAddr{DeviceTag, NameTag}));
    EXPECT_TRUE(preset.hasAddress(TIAddr{DeviceTag, OutputTag, 2, FrequencyTag}));
    EXPECT_EQ(preset.routingMatrix()->inputCount(), 1);
    // The matrix follows the corrected tree: one added input by the three outputs handed in.
    EXPECT_EQ(preset.routingMatrix()->outputCount(), 3);

    // Handing back the device item itself keeps it.
    preset.replaceDeviceItem(preset.deviceItem());
    EXPECT_EQ(preset.deviceItem(), device);
    EXPECT_EQ(about.size(), 2);
}

TEST_F(DPresetTest, ConstructorFromPartsCopiesAndSizesTheMatrix)
{
    const auto withMatrix = makeDescription(true);
    DPreset source(withMatrix.get());
    source.setNChildren(Device, OutputTag, 2);
    RoutingMatrix matrix;
    // Larger than the tree, which has one input and two outputs, so the constructor has to trim
    // it.
    matrix.setDimensions(3, 3);
    matrix.setGain(0, 1, -7.0);
    matrix.setGain(2, 2, -8.0);

    DPreset preset(withMatrix.get(), source.deviceItem(), &matrix, nullptr, 6401);
    EXPECT_EQ(preset.presetTypeId(), 6401);
    EXPECT_EQ(preset.routingMatrix()->inputCount(), 1);
    EXPECT_EQ(preset.routingMatrix()->outputCount(), 2);
    // Cell (0, 1) lies inside the trimmed 1 x 2 matrix and keeps its gain; cell (2, 2) lies
    // outside.
    EXPECT_EQ(preset.routingMatrix()->gain(0, 1), -7.0);
    // The device item is copied here, unlike in replaceDeviceItem(), which adopts the one it is
    // given.
    EXPECT_NE(preset.deviceItem(), source.deviceItem());
    EXPECT_EQ(source.nChildren(Device, OutputTag), 2); // the caller keeps its item
}
