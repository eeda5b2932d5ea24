/*
 * Checks how a group's shared DSP settings are compared with and written to the presets of its
 * members. Each test builds presets in memory, passes them as a list of plain pointers in which
 * null stands for a member without a preset, and reads the results back by tree address. EQ values
 * travel both ways: updateSharedEqs brings the members' common EQs into the group's preset and
 * reports whether they agree, while writeSharedEqs and mirrorSharedEqValue carry values out to the
 * members. Beam filters, input FIRs and input gain work on the member list without a group preset.
 */
#include "qel/scenario/groupdspsync.h"

#include "support/testrepository.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Qel::Kep;
using namespace Zan::Tags;

namespace {

constexpr Zan::PresetTypeId GroupType = 6502; // input EQs 0 ... 20, no input gain or FIR
constexpr Zan::PresetTypeId BeamType = 251;   // eight input EQs, input gain and FIR, output FIRs

// The index counts from 0, so eqAddress(3, FrequencyTag) is the frequency of the fourth EQ.
Zan::TIAddr eqAddress(int i, const Zan::Tag &tag)
{
    return Zan::TIAddr{DeviceTag, InputTag}.child(EqTag, i).child(tag);
}

// Owns the presets of a test and hands them out as the member list.
struct Presets
{
    // A negative nEqs keeps the number of EQs the empty preset comes with; 0 really sets none.
    Zan::DPreset *add(Zan::PresetTypeId type, int nEqs = -1)
    {
        owned.push_back(emptyPreset(type));
        Zan::DPreset *preset = owned.back().get();
        if (nEqs >= 0)
            preset->setNChildren(Zan::TIAddr{DeviceTag, InputTag}, EqTag, nEqs);
        return preset;
    }
    // Growing the vector moves the unique_ptrs but not the presets, so pointers from earlier add()
    // calls stay valid as long as this object lives.
    std::vector<std::unique_ptr<Zan::DPreset>> owned;
};

void setEq(Zan::DPreset *preset, int i, double freqHz, bool active = true)
{
    preset->writeValue(eqAddress(i, FrequencyTag), freqHz, false);
    preset->writeValue(eqAddress(i, ActiveTag), active, false);
}

TEST(GroupDspSync, SharedEqsAreTheCommonCountAndAgreeOnlyWithFurtherEqsOff)
{
    Presets p;
    Zan::DPreset *group = p.add(GroupType, 0);
    Zan::DPreset *a = p.add(GroupType, 4);
    Zan::DPreset *b = p.add(GroupType, 6);
    for (int i = 0; i < 4; ++i) {
        setEq(a, i, 100.0 * (i + 1));
        setEq(b, i, 100.0 * (i + 1));
    }
    setEq(b, 4, 5000.0, true);
    setEq(b, 5, 6000.0, false);

    // A has 4 EQs and B has 6, so the common count is the smaller one, 4.
    EXPECT_EQ(nSyncableEqs(QVector<Zan::DPreset *>{a, b}), 4);
    EXPECT_FALSE(updateSharedEqs(group, {a, b})); // B's fifth EQ is on
    // The group takes over the common EQs even when the members disagree: it started with none and
    // now has 4, the last at 400 Hz.
    EXPECT_EQ(nSyncableEqs(group), 4);
    EXPECT_DOUBLE_EQ(group->readValue(eqAddress(3, FrequencyTag)).toDouble(), 400.0);

    // B still has two EQs more than A, but with both off they no longer count as a difference.
    b->writeValue(eqAddress(4, ActiveTag), false, false);
    EXPECT_TRUE(updateSharedEqs(group, {a, b}));

    // B's third EQ now stands at 310 Hz against A's 300, a difference within the shared range.
    b->writeValue(eqAddress(2, FrequencyTag), 310.0, false);
    EXPECT_FALSE(updateSharedEqs(group, {a, b}));

    // Writing A's EQs makes B agree and switches B's further EQs off.
    setEq(b, 4, 5000.0, true);
    writeSharedEqs(a, group, {a, b});
    EXPECT_DOUBLE_EQ(b->readValue(eqAddress(2, FrequencyTag)).toDouble(), 300.0);
    EXPECT_FALSE(b->readValue(eqAddress(4, ActiveTag)).toBool());
    EXPECT_FALSE(b->readValue(eqAddress(5, ActiveTag)).toBool());
    EXPECT_TRUE(updateSharedEqs(group, {a, b}));
}

TEST(GroupDspSync, MembersWithoutPresetShareNothingAndAreSkipped)
{
    Presets p;
    Zan::DPreset *group = p.add(GroupType, 3);
    Zan::DPreset *beam = p.add(BeamType);
    const QVector<Zan::DPreset *> members{beam, nullptr};

    // One member without a preset brings the common count to 0, whatever the other has. The
    // group's 3 EQs go as well, and sharing nothing counts as agreement.
    EXPECT_EQ(nSyncableEqs(members), 0);
    EXPECT_TRUE(updateSharedEqs(group, members));
    EXPECT_EQ(nSyncableEqs(group), 0);
    EXPECT_TRUE(areBeamFirsSynced(members));
    // A missing preset counts as having no input FIR, while an empty list has no member that lacks
    // one and so gives true.
    EXPECT_FALSE(isInputFirSupportedByAll(members));
    EXPECT_TRUE(isInputFirSupportedByAll({}));
    EXPECT_TRUE(areBeamFirsSynced({}));
    EXPECT_EQ(nSyncableEqs(QVector<Zan::DPreset *>{}), 0);

    // Writes reach the member that has a preset and pass the other by.
    writeInputGain(members, -4.5);
    EXPECT_DOUBLE_EQ(beam->readValue(Zan::TIAddr{DeviceTag, InputTag}.child(GainTag)).toDouble(), -4.5);
    // An invalid value is ignored; the gain stays at -4.5 and is not set to 0.
    writeInputGain(members, QVariant());
    EXPECT_DOUBLE_EQ(beam->readValue(Zan::TIAddr{DeviceTag, InputTag}.child(GainTag)).toDouble(), -4.5);
    EXPECT_EQ(copyBeamFirs(beam, members), FilterState::NotReproducible);
    // These two calls have no result to compare; they have to get past the null member.
    resetInputFirs(members);
    writeSharedEqs(beam, group, members);
}

TEST(GroupDspSync, AGroupEqEditReachesEveryMember)
{
    Presets p;
    Zan::DPreset *group = p.add(GroupType, 0);
    Zan::DPreset *a = p.add(GroupType, 2);
    Zan::DPreset *b = p.add(GroupType, 3);
    // Gives the group the 2 EQs that both members have, so that there is an EQ 1 to edit.
    updateSharedEqs(group, {a, b});
    group->writeValue(eqAddress(1, FrequencyTag), 2500.0, false);
    // Takes an address and no value, so the group's preset has to be written first. The null
    // member is passed by.
    mirrorSharedEqValue(group, eqAddress(1, FrequencyTag), {a, b, nullptr});
    EXPECT_DOUBLE_EQ(a->readValue(eqAddress(1, FrequencyTag)).toDouble(), 2500.0);
    EXPECT_DOUBLE_EQ(b->readValue(eqAddress(1, FrequencyTag)).toDouble(), 2500.0);
}

TEST(GroupDspSync, CopiedBeamFiltersAreMarkedByTheTemplatesAlgorithm)
{
    const Zan::TIAddr algorithmId{DeviceTag, AlgorithmIdTag};
    const Zan::TIAddr algorithmVersion{DeviceTag, AlgorithmVersionTag};
    const Zan::TIAddr fir0 = Zan::TIAddr{DeviceTag}.child(OutputTag, 0).child(FirTag);
    struct Case
    {
        int templateAlgorithm;
        // The algorithm id the copy ends up with. Template 3 stays 3 and gives Off; templates 5
        // and 2 both become 4 and give NotReproducible.
        int written;
        FilterState state;
    };
    for (const Case &c : {Case{3, 3, FilterState::Off}, Case{5, 4, FilterState::NotReproducible},
                          Case{2, 4, FilterState::NotReproducible}}) {
        SCOPED_TRACE(c.templateAlgorithm);
        Presets p;
        Zan::DPreset *source = p.add(BeamType);
        Zan::DPreset *other = p.add(BeamType);
        source->writeValue(algorithmId, c.templateAlgorithm, false);
        source->writeValue(algorithmVersion, 5, false);
        source->writeValue(fir0, Zan::variantFromFloatVector(FloatVector{0.5f, 0.25f}), false);
        EXPECT_FALSE(areBeamFirsSynced({source, other}));

        // The template is in the member list too and has to be left alone, as the last checks
        // show.
        EXPECT_EQ(copyBeamFirs(source, {source, other}), c.state);
        EXPECT_EQ(other->readValue(algorithmId).toInt(), c.written);
        // The version is not copied: the template has 5, the copy 0.
        EXPECT_EQ(other->readValue(algorithmVersion).toInt(), 0);
        EXPECT_EQ(Zan::variantToFloatVector(other->readValue(fir0)), (FloatVector{0.5f, 0.25f}));
        // The template stays as it was.
        EXPECT_EQ(source->readValue(algorithmId).toInt(), c.templateAlgorithm);
        EXPECT_EQ(source->readValue(algorithmVersion).toInt(), 5);
        // Only the filters are compared here. With template 5 the ids are 5 and 4 and the versions
        // 5 and 0, and the two still count as synced.
        EXPECT_TRUE(areBeamFirsSynced({source, other}));
    }
}

TEST(GroupDspSync, BeamFirsDifferInOneCoefficientOrInTheirOutputCount)
{
    const Zan::TIAddr fir1 = Zan::TIAddr{DeviceTag}.child(OutputTag, 1).child(FirTag);
    Presets p;
    Zan::DPreset *a = p.add(BeamType);
    Zan::DPreset *b = p.add(BeamType);
    a->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, 2);
    b->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, 2);
    a->writeValue(fir1, Zan::variantFromFloatVector(FloatVector{1.0f, 0.5f}), false);
    b->writeValue(fir1, Zan::variantFromFloatVector(FloatVector{1.0f, 0.5f}), false);
    EXPECT_TRUE(areBeamFirsSynced({a, b}));
    // As a float this is two steps above 0.5, about 0.50000012, so the comparison allows no
    // tolerance.
    b->writeValue(fir1, Zan::variantFromFloatVector(FloatVector{1.0f, 0.5000001f}), false);
    EXPECT_FALSE(areBeamFirsSynced({a, b}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    a->writeValue(fir1, Zan::variantFromFloatVector(FloatVector{nan}), false);
    b->writeValue(fir1, Zan::variantFromFloatVector(FloatVector{nan}), false);
    // NaN is not equal to itself, so two identical vectors that hold it count as different.
    EXPECT_FALSE(areBeamFirsSynced({a, b}));
    b->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, 3);
    EXPECT_FALSE(areBeamFirsSynced({a, b}));
}

TEST(GroupDspSync, InputFirsAreResetWhereMembersHaveThem)
{
    Presets p;
    Zan::DPreset *a = p.add(BeamType);
    Zan::DPreset *b = p.add(BeamType);
    const Zan::TIAddr fir = Zan::TIAddr{DeviceTag, InputTag}.child(FirTag);
    a->writeValue(fir, Zan::variantFromFloatVector(FloatVector{0.1f, 0.2f}), false);
    EXPECT_TRUE(isInputFirSupportedByAll({a, b}));
    // One member of a type without FIR is enough for false.
    EXPECT_FALSE(isInputFirSupportedByAll({a, p.add(GroupType)}));
    resetInputFirs({a, b});
    EXPECT_EQ(Zan::variantToFloatVector(a->readValue(fir)), Zan::variantToFloatVector(b->readValue(fir)));
    // The reset replaces the two written coefficients with a filter of 1024, the same in both
    // presets.
    EXPECT_EQ(Zan::variantToFloatVector(a->readValue(fir)).size(), 1024);
}

} // namespace
