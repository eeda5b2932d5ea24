#include "qel/presetstore/devicespecobject.h"

#include "fakedevicespecsource.h"
#include "presetstorefixture.h"
#include "qel/project/dsplibrary.h"
#include "support/projecttestsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include "qel/presetstore/devicespecsource.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/todevicespecmini.h"
#include "qel/store/devicespec.h"
#include "zan/preset/devicespecmini.h"

namespace {

using Qel::DeviceSpec;
using Qel::Kep::DeviceCategory;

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
    const Case cases[] = {
        {DeviceCategory::Amplifier, 49, 176, {0x21}},
        {DeviceCategory::Amplifier2, 49, 176, {0x21}},
        {DeviceCategory::VirtualMatrix, 255, 0, {}},
        {DeviceCategory::SpeakerGroup, 255, 0, {}},
    };
    for (const Case &c : cases) {
        const Zan::DeviceSpecMini mini = Qel::toDeviceSpecMini(spec(c.category, 176));
        EXPECT_EQ(int(mini.vendorId), c.vendor) << int(c.category);
        EXPECT_EQ(int(mini.deviceTypeId), c.type) << int(c.category);
        EXPECT_EQ(mini.modelIds, c.models) << int(c.category);
    }
}

TEST_F(PresetStoreTest, CorrespondingDeviceNeedsAnEqualSpecAndAnIdentity)
{
    FakeDeviceSpecSource source;
    manager->addPart(&source);
    struct Case
    {
        const char *what;
        DeviceSpec stored;
        QVector<DeviceSpec> devices;
        bool expected;
    };
    const DeviceSpec amp = spec(DeviceCategory::Amplifier, 176);
    const DeviceSpec blank = spec(DeviceCategory::Amplifier2, 0);
    DeviceSpec otherModel = amp;
    otherModel.modelId = 0x22;
    const Case cases[] = {
        {"equal device", amp, {otherModel, amp}, true},
        {"other model only", amp, {otherModel}, false},
        {"no devices", amp, {}, false},
        {"no type and no system", blank, {blank}, false},
        {"no type but a system", spec(DeviceCategory::SpeakerSystem, 0, "line.8"),
         {spec(DeviceCategory::SpeakerSystem, 0, "line.8")}, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        source.specs = c.devices;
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
    const int id = presets->addPresetWithSpecInternal(preset.get(), spec(DeviceCategory::Amplifier, 176));
    EXPECT_EQ(presets->presetObject(presets->rowById(id))->deviceSpecObj()->dspDefinition(), nullptr);
}

// A library without the device spec's model.
class PresetStoreWithLibraryTest : public PresetStoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("demo"))));
        library = std::make_unique<Qel::DspLibrary>(projectTestRepository(), QDir(dir.filePath(QStringLiteral("demo"))),
                                                    QDir(dir.path()));
        setUpWith(library.get());
    }

    QTemporaryDir dir;
    std::unique_ptr<Qel::DspLibrary> library;
};

TEST_F(PresetStoreWithLibraryTest, NoDefinitionForAModelNotInstalled)
{
    ASSERT_EQ(library->rowCount(), 0);
    const auto preset = userPreset(QStringLiteral("A"));
    const int id = presets->addPresetWithSpecInternal(preset.get(), spec(DeviceCategory::Amplifier, 176));
    EXPECT_EQ(presets->presetObject(presets->rowById(id))->deviceSpecObj()->dspDefinition(), nullptr);
}

} // namespace
