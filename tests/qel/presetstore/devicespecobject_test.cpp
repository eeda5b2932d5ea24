/*
 * Checks how the device spec stored with a preset is reduced to a compact spec, matched against
 * the scenario's devices and resolved to an installed definition with its base presets. The store
 * is set up in three ways: without a library, with an empty one, and with one that holds a
 * definition written by the fixture. In the store tests a preset goes in through
 * addPresetWithSpecInternal() together with a spec, and the test then reads the spec object or
 * base preset that the store attached to it.
 */
#include "qel/presetstore/devicespecobject.h"

#include "support/dspdefinitionfile.h"
#include "fakedevicespecsource.h"
#include "support/presetstorefixture.h"
#include "qel/project/dsplibrary.h"
#include "qel/project/presetlistsqlmodel.h"
#include "support/projecttestsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include "qel/presetstore/devicespecsource.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/todevicespecmini.h"
#include "qel/preset/designcomparison.h"
#include "qel/preset/pup.h"
#include "support/logcapture.h"
#include "qel/store/devicespec.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

namespace {

using Qel::DeviceSpec;
using Qel::Kep::DeviceCategory;

// Vendor 49 and model 0x21 are fixed here, so two specs from this helper differ only in category,
// type or system.
DeviceSpec spec(DeviceCategory category, Zan::DeviceTypeId type, const QString &system = {})
{
    DeviceSpec s;
    s.category = category;
    s.vendorId = Zan::VendorId(49);
    s.deviceTypeId = type;
    s.modelId = 0x21;
    s.systemType = system;
    return s;
}

TEST(ToDeviceSpecMini, ByCategory)
{
    struct Case
    {
        DeviceCategory category;
        int vendor;
        int type;
        QVector<quint16> models;
    };
    // The input has type 176 and model 0x21 in every row. The amplifier categories keep them,
    // while a matrix or speaker group loses them and gets vendor 255, type 0 and no models.
    const Case cases[] = {
        {DeviceCategory::Amplifier, 49, 176, {0x21}},
        {DeviceCategory::Amplifier2, 49, 176, {0x21}},
        {DeviceCategory::VirtualMatrix, 255, 0, {}},
        {DeviceCategory::SpeakerGroup, 255, 0, {}},
    };
    for (const Case &c : cases) {
        const Zan::DeviceSpecMini mini = Qel::toDeviceSpecMini(spec(c.category, Zan::DeviceTypeId(176)), nullptr);
        EXPECT_EQ(int(mini.vendorId), c.vendor) << int(c.category);
        EXPECT_EQ(int(mini.deviceTypeId.value()), c.type) << int(c.category);
        EXPECT_EQ(mini.modelIds, c.models) << int(c.category);
    }
}

TEST_F(PresetStoreTest, CorrespondingDeviceNeedsAnEqualSpecAndAnIdentity)
{
    FakeDeviceSpecSource source;
    // The fake answers for the scenario's devices; each case replaces its specs before storing a
    // preset.
    manager->addPart(&source);
    struct Case
    {
        const char *what;
        DeviceSpec stored;
        QVector<DeviceSpec> devices;
        bool expected;
    };
    const DeviceSpec amp = spec(DeviceCategory::Amplifier, Zan::DeviceTypeId(176));
    const DeviceSpec blank = spec(DeviceCategory::Amplifier2, Zan::DeviceTypeId(0));
    DeviceSpec otherModel = amp;
    otherModel.modelId = 0x22;
    // Equality alone is not enough: the blank spec equals its device but has type 0 and no system
    // type, so nothing identifies it. In the last row the type is 0 as well, and "line.8" supplies
    // the identity. The first row puts a device of model 0x22 in front, so the search must not
    // stop at the first device.
    const Case cases[] = {
        {"equal device", amp, {otherModel, amp}, true},
        {"other model only", amp, {otherModel}, false},
        {"no devices", amp, {}, false},
        {"no type and no system", blank, {blank}, false},
        {"no type but a system", spec(DeviceCategory::SpeakerSystem, Zan::DeviceTypeId(0), "line.8"),
         {spec(DeviceCategory::SpeakerSystem, Zan::DeviceTypeId(0), "line.8")}, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        source.specs = c.devices;
        // Presets pile up in the store over the cases, so a running number gives each its own
        // name.
        const auto preset = userPreset(QStringLiteral("P%1").arg(++n));
        const int id = presets->addPresetWithSpecInternal(preset.get(), c.stored);
        const Qel::DeviceSpecObject *object = presets->presetObject(presets->rowById(id))->deviceSpecObj();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->hasCorrespondingDevice(), c.expected);
    }
}

TEST_F(PresetStoreTest, NoDefinitionWithoutALibrary)
{
    const auto preset = userPreset(QStringLiteral("A"));
    const int id = presets->addPresetWithSpecInternal(preset.get(), spec(DeviceCategory::Amplifier, Zan::DeviceTypeId(176)));
    const Qel::DeviceSpecObject *object = presets->presetObject(presets->rowById(id))->deviceSpecObj();
    EXPECT_EQ(object->dspDefinition(), nullptr);
    // Without a definition the title falls back to the ids in hex: vendor 49 is 0x31, type 176 is
    // 00b0 and model 0x21 is 0021.
    EXPECT_EQ(object->title(), QStringLiteral("Unknown Amplifier (0x31:00b0:0021)"));
    EXPECT_EQ(object->shortTitle(), QStringLiteral("Unknown"));

    // With category Amplifier2 the same vendor, type and model give "?" instead of the id text.
    const auto logical = emptyPreset(4001);
    const int id2 = presets->addPresetWithSpecInternal(logical.get(), spec(DeviceCategory::Amplifier2, Zan::DeviceTypeId(176)));
    EXPECT_EQ(presets->presetObject(presets->rowById(id2))->deviceSpecObj()->title(), QStringLiteral("?"));
}

// A library without the device spec's model.
class PresetStoreWithLibraryTest : public PresetStoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("demo"))));
        // The library has to exist before setUpWith(), which gets only a plain pointer; the
        // fixture keeps ownership.
        library = std::make_unique<Qel::DspLibrary>(projectTestRepository(), QDir(dir.filePath(QStringLiteral("demo"))),
                                                    QDir(dir.path()));
        setUpWith(library.get());
    }

    // Declared before the library so that it is destroyed after it: QTemporaryDir removes its
    // directory on destruction, and the library was built on paths inside it.
    QTemporaryDir dir;
    std::unique_ptr<Qel::DspLibrary> library;
};

TEST_F(PresetStoreWithLibraryTest, NoDefinitionForAModelNotInstalled)
{
    // With a library present but empty, the null definition below comes from a lookup that finds
    // nothing, not from the lack of a library.
    ASSERT_EQ(library->rowCount(), 0);
    const auto preset = userPreset(QStringLiteral("A"));
    const int id = presets->addPresetWithSpecInternal(preset.get(), spec(DeviceCategory::Amplifier, Zan::DeviceTypeId(176)));
    EXPECT_EQ(presets->presetObject(presets->rowById(id))->deviceSpecObj()->dspDefinition(), nullptr);
}

// An installed Jov definition of the device spec's model (vendor 49, type 132, model 0x21) with base
// presets P0, P1, P2; P1 lets the user change two EQs of its first input.
class PresetStoreWithDefinitionTest : public PresetStoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString fixtures = dir.filePath(QStringLiteral("demo"));
        ASSERT_TRUE(QDir().mkpath(fixtures));
        DspDefinitionFile::Definition definition;
        definition.vendor = 49;
        definition.deviceType = 132;
        definition.model = 0x21;
        definition.presets = 3;
        definition.presetType = 6500;
        // Only position 1 is reshaped, so P0 and P2 keep the plain structure.
        definition.shape = [](Zan::DPreset *preset, int position) {
            if (position == 1)
                shapeBase(preset);
        };
        DspDefinitionFile::write(fixtures + QStringLiteral("/jov.ddd"), dir.filePath(QStringLiteral("work")), definition);
        library = std::make_unique<Qel::DspLibrary>(projectTestRepository(), QDir(fixtures), QDir(dir.path()));
        // Proves that the library has read the file just written. The id is the definition's in
        // hex: 49 is 0x31 and 132 is 0084.
        ASSERT_EQ(library->rowForModelId(QStringLiteral("0x31:0084:0021")), 0);
        setUpWith(library.get());
    }

    // Used both for the definition's P1 and for the user presets adapted to it, so the two cannot
    // drift apart. The EQ count is set first because the addresses below must name existing
    // children.
    static void shapeBase(Zan::DPreset *preset)
    {
        preset->setNChildren(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]")), Zan::EqTag, 2);
        for (const char *eq : {"/device/input[0]/eq[0]/is-special", "/device/input[0]/eq[1]/is-special"})
            preset->itemForAddress(Zan::TIAddr::fromString(QString::fromLatin1(eq)))->setData(true);
    }

    // A stored user preset for the amplifier naming that base position; adapted to P1's shape or not.
    Qel::PresetObject *stored(const QString &name, int basePosition, bool adapted)
    {
        auto preset = userPreset(name);
        // The adaptation always uses P1's shape, whatever basePosition is, so the preset stored
        // with position 7 is adapted too.
        if (adapted) {
            const auto shape = projectTestRepository()->createEmptyPreset(6500);
            shapeBase(shape);
            Qel::Pup::adaptStructureToBasePreset(preset.get(), shape);
            // createEmptyPreset() hands the preset to the caller, and the shape is no longer
            // needed once the structure is adapted.
            delete shape;
        }
        // The reference carries a name and a position. For 7 the name is "P7", but the definition
        // has positions 0 to 2 only, so the lookup finds no base.
        Qel::Pup::setPresetReference(preset.get(), QStringLiteral("P%1").arg(basePosition), basePosition);
        // Type 132 together with vendor 49 and model 0x21 from spec() is what makes the installed
        // definition match.
        const int id = presets->addPresetWithSpecInternal(preset.get(), spec(DeviceCategory::Amplifier, Zan::DeviceTypeId(132)));
        return presets->presetObject(presets->rowById(id));
    }

    QTemporaryDir dir;
    std::unique_ptr<Qel::DspLibrary> library;
};

TEST_F(PresetStoreWithDefinitionTest, UserPresetsFindTheirBaseInTheInstalledDefinition)
{
    // This address exists in a preset only if a base was found and its context built, so it serves
    // as the probe for both outcomes.
    const Zan::TIAddr contextName = Zan::TIAddr::fromString(QStringLiteral("/context/base-preset/device/name"));

    Qel::PresetObject *fitting = stored(QStringLiteral("A"), 1, true);
    ASSERT_NE(fitting, nullptr);
    EXPECT_EQ(fitting->basePresetName(), QStringLiteral("P1"));
    ASSERT_NE(fitting->basePresetRef(), nullptr);
    EXPECT_EQ(fitting->basePresetRef(), library->presetListModel(0)->presetRef(1)) << "the list keeps its preset";
    EXPECT_TRUE(fitting->validate());
    EXPECT_EQ(fitting->deviceSpecObj()->title(), QStringLiteral("Amp (0x31:0084:0021)"));
    EXPECT_EQ(fitting->deviceSpecObj()->shortTitle(), QStringLiteral("Amp"));
    EXPECT_EQ(fitting->preset()->readValue(contextName).toString(), QStringLiteral("P1")) << "context built on load";

    // Capturing starts after the fitting preset, so the warnings checked below come from the two
    // presets that follow.
    LogCapture log;
    // It names P1 but was not adapted to P1's two special EQs. The base is therefore found, and it
    // is the comparison of structures that fails.
    Qel::PresetObject *misfit = stored(QStringLiteral("B"), 1, false);
    EXPECT_FALSE(misfit->validate());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Error while validating preset"})) << qPrintable(log.text());
    EXPECT_EQ(Qel::Kep::audioDescription(misfit->preset()), QStringLiteral("P1*"));

    // A position the definition does not have: no base, nothing to check against, no base in the context.
    Qel::PresetObject *orphan = stored(QStringLiteral("C"), 7, true);
    EXPECT_EQ(orphan->basePresetName(), QString());
    EXPECT_EQ(orphan->basePresetRef(), nullptr);
    EXPECT_TRUE(orphan->validate());
    EXPECT_FALSE(orphan->preset()->hasAddress(contextName));
    EXPECT_TRUE(log.has(QtWarningMsg, {"No base preset at position", "7"})) << qPrintable(log.text());
}

} // namespace
