/*
 * Checks the drag payload built from presets of the local store: it joins their names into a
 * technical name, hands out their preset objects and takes its compact device spec from the first
 * one. Without presets, or with a first preset that has no spec object, the spec is vendor 255,
 * type 0 and no models.
 */
#include "qel/presetstore/localuserpresetmimedata.h"

#include "support/deviceids.h"
#include "support/presetstorefixture.h"
#include "qel/presetstore/presetobject.h"
#include "qel/store/devicespec.h"

namespace {

using Qel::PresetObject;

class LocalPayload : public PresetStoreTest
{
protected:
    PresetObject *add(const QString &name, const Qel::DeviceSpec &spec)
    {
        const auto preset = userPreset(name);
        const int id = presets->addPresetWithSpecInternal(preset.get(), spec);
        EXPECT_GT(id, 1);
        return presets->presetObject(presets->rowById(id));
    }
};

Qel::DeviceSpec amplifier(quint16 model)
{
    Qel::DeviceSpec spec;
    spec.vendorId = Zan::VendorId(49);
    spec.deviceTypeId = 176_dti;
    spec.modelId = model;
    return spec;
}

TEST_F(LocalPayload, NamesItsPresetsAndTakesTheFirstOnesIdentity)
{
    // The two models differ so that {3} in the compact spec shows that only the first preset
    // counts; merging both would give 3 and 4.
    PresetObject *a = add("A", amplifier(3));
    PresetObject *b = add("B", amplifier(4));
    ASSERT_TRUE(a && b);
    const Qel::LocalUserPresetMimeData payload({a, b});
    EXPECT_TRUE(payload.hasLocalPresets());
    EXPECT_EQ(payload.technicalNameSrc(), QStringLiteral("Local(A,B)"));
    // The lists compare pointers, so the payload must hand out the stored presets themselves, not
    // copies.
    EXPECT_EQ(payload.localPresets(), (QList<Zan::DPreset *>{a->preset(), b->preset()}));
    EXPECT_EQ(payload.deviceSpecMini(), (Zan::DeviceSpecMini{Zan::VendorId(49), Zan::DeviceTypeId(176), {3}}));
    EXPECT_EQ(payload.sourceSyncer(), nullptr);
    EXPECT_TRUE(payload.presetIdxs().isEmpty());
}

TEST_F(LocalPayload, WithoutPresetsOrSpecTheIdentityIsUnknown)
{
    const Zan::DeviceSpecMini unknown{Zan::VendorId(255), Zan::DeviceTypeId(0), {}};
    EXPECT_EQ(Qel::LocalUserPresetMimeData({}).deviceSpecMini(), unknown);
    EXPECT_EQ(Qel::LocalUserPresetMimeData({}).technicalNameSrc(), QStringLiteral("Local()"));
    // The virtual-matrix preset has no device spec.
    auto *vm = presets->presetObject(0);
    ASSERT_NE(vm, nullptr);
    ASSERT_EQ(vm->deviceSpecObj(), nullptr);
    EXPECT_EQ(Qel::LocalUserPresetMimeData({vm}).deviceSpecMini(), unknown);
}

} // namespace
