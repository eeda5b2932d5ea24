/*
 * Pins how a config repository turns a device type into a component count and a preset type into a
 * fresh preset, with a stub that answers the virtual lookups. The stub owns its one description
 * and hands out plain pointers to it, so a preset built through the stub must be gone before the
 * stub is. The last test covers the trivial preprocessor, which returns a single preset as it came
 * and throws for two parts or none.
 */
#include "dpresettestsupport.h"

#include "support/deviceids.h"
#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/trivialpresetpreprocessor.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zan;

namespace {

// Knows one preset type, 17; has no binary forms.
class OneFamilyRepo : public DeviceConfigRepo
{
public:
    OneFamilyRepo() : m_description(TestFamily::makeDescription()) {}

    const PresetDescription *configByPresetTypeId(PresetTypeId presetTypeId) const override
    {
        // The same pointer comes back at each call, which lets CreateEmptyPreset compare
        // descriptions by address. The null for other ids is what makes id 18 throw there.
        return presetTypeId == 17 ? m_description.get() : nullptr;
    }
    std::unique_ptr<PresetBinaryFileMapperInterface> buildBinaryMapperForPresetTypeId(PresetTypeId) const override
    {
        return nullptr;
    }
    const AbstractPresetPreprocessor *presetPreprocessor(DeviceTypeId) const override { return &m_preprocessor; }

    using DeviceConfigRepo::componentsByPresetType;

private:
    std::unique_ptr<PresetDescription> m_description;
    TrivialPresetPreprocessor m_preprocessor;
};

// The claimed count defaults to 0 so that tests of pure type rules can leave it out.
DeviceData device(DeviceTypeId typeId, quint8 nComponentsClaimed = 0)
{
    tDeviceData record;
    record.typeId = typeId;
    record.nComponentsClaimed = nComponentsClaimed;
    return DeviceData(record);
}

} // namespace

TEST(DeviceConfigRepoTest, ComponentCounts)
{
    const OneFamilyRepo repo;
    // Types up to 255 in these rows have a fixed count whatever the device claims: type 4 claims 9
    // and has 2, type 255 claims 5 and has 1. From 256 on the claim is the answer, so type 300
    // gives 3 or 0.
    const struct
    {
        DeviceTypeId typeId;
        quint8 claimed;
        int components;
    } cases[] = {
        {Zan::DeviceTypeId(4), 9, 2},  {Zan::DeviceTypeId(5), 0, 3},  {Zan::DeviceTypeId(6), 0, 1},   {Zan::DeviceTypeId(7), 0, 1},  {Zan::DeviceTypeId(8), 0, 4},    {Zan::DeviceTypeId(14), 0, 10}, {Zan::DeviceTypeId(15), 0, 2},
        {Zan::DeviceTypeId(19), 0, 24}, {Zan::DeviceTypeId(20), 0, 36}, {Zan::DeviceTypeId(21), 0, 1}, {Zan::DeviceTypeId(255), 5, 1}, {Zan::DeviceTypeId(256), 5, 5}, {Zan::DeviceTypeId(300), 3, 3}, {Zan::DeviceTypeId(300), 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(repo.nComponents(device(c.typeId, c.claimed)), c.components) << c.typeId;

    const QHash<PresetTypeId, int> &byPresetType = repo.componentsByPresetType();
    EXPECT_EQ(byPresetType.value(200), 2);
    EXPECT_EQ(byPresetType.value(1000), 10);
    EXPECT_EQ(byPresetType.value(214), 2);
    EXPECT_EQ(byPresetType.value(215), 4);
    EXPECT_EQ(byPresetType.value(229), 16);
    EXPECT_EQ(byPresetType.value(239), 36);
    // QHash::value() returns 0 for a missing key, so the non-zero counts above also prove their
    // keys exist; absence needs contains().
    EXPECT_FALSE(byPresetType.contains(240));
    // The exact size catches an entry gained or lost at an id that is not probed above.
    EXPECT_EQ(byPresetType.size(), 9 + 30);
}

TEST(DeviceConfigRepoTest, TypeRules)
{
    // The edge between 255 and 256 is also where the claimed count starts to matter in
    // ComponentCounts.
    EXPECT_FALSE(DeviceConfigRepo::isDeviceTypeConfigurableSystem(Zan::DeviceTypeId(255)));
    EXPECT_TRUE(DeviceConfigRepo::isDeviceTypeConfigurableSystem(Zan::DeviceTypeId(256)));
    EXPECT_FALSE(DeviceConfigRepo::arePresetInfoFlagsSupported(device(Zan::DeviceTypeId(21))));
    EXPECT_TRUE(DeviceConfigRepo::arePresetInfoFlagsSupported(device(Zan::DeviceTypeId(22))));
    EXPECT_EQ(DeviceConfigRepo::deviceTypeId(device(176_dti)), 176_dti);
}

TEST(DeviceConfigRepoTest, CreateEmptyPreset)
{
    const OneFamilyRepo repo;
    // Declared after the repo, so it is destroyed first and takes its child preset along while the
    // description still lives.
    QObject owner;
    DPreset *preset = repo.createEmptyPreset(17, &owner);
    EXPECT_EQ(preset->parent(), &owner);
    EXPECT_EQ(DeviceConfigRepo::presetTypeId(preset), 17);
    EXPECT_EQ(preset->presetDescription(), repo.configByPresetTypeId(17));
    EXPECT_EQ(preset->readValue(TIAddr{DeviceTag, InputTag, 0, EqTypeTag}), QVariant(2));
    EXPECT_TRUE(preset->errorReports().isEmpty());

    // Without a parent the caller owns the result, hence the unique_ptr.
    std::unique_ptr<DPreset> orphan(repo.createEmptyPreset(17));
    EXPECT_EQ(orphan->parent(), nullptr);
    // An unknown preset type has no description to build from.
    EXPECT_THROW(repo.createEmptyPreset(18), Exception);
}

TEST(TrivialPresetPreprocessorTest, PassesOnePresetThrough)
{
    const auto description = TestFamily::makeDescription();
    DPreset first(description.get());
    DPreset second(description.get());
    const TrivialPresetPreprocessor preprocessor;
    const DeviceData data = device(Zan::DeviceTypeId(4));

    EXPECT_TRUE(preprocessor.process(&first, data).isEmpty());
    // The sole part is returned by the same pointer, not as a copy.
    EXPECT_EQ(preprocessor.unprocess({&first}, data), &first);
    const struct
    {
        QList<DPreset *> parts;
        const char *message;
    } cases[] = {
        {{&first, &second}, "Error unprocessing \"2\" preset parts: Not Implemented"},
        {{}, "Error unprocessing \"0\" preset parts: Not Implemented"},
    };
    for (const auto &c : cases) {
        try {
            preprocessor.unprocess(c.parts, data);
            // Reached when unprocess() returns normally; a non-fatal failure lets the loop go on
            // to the next row.
            ADD_FAILURE() << "no error for " << c.parts.size();
        } catch (const PresetUnprocessingError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}
