/*
 * Checks how the validator for a user preset's name chooses the device spec in which names count
 * as taken, and how that lookup combines with a name expression. The spec comes from the edited
 * preset if there is one, otherwise from the device, otherwise it is a default-constructed
 * DeviceSpec. The tests start from a temporary project with one amplifier and four stored presets
 * and read the verdict through one helper. The last two delete the device or the edited preset
 * while the validator still refers to it and expect it to fall back along that order.
 */
#include "qel/presetlibrary/userpresetlocalnamevalidator.h"

#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/devicespec.h"
#include "qel/store/sqlfunctions.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/waitfor.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <QSignalSpy>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Qel::DeviceSpec;
using Qel::Kep::DeviceCategory;

// A logical-channel amplifier model.
DeviceSpec amplifier(Zan::VendorId vendor, Zan::DeviceTypeId type, quint16 model)
{
    DeviceSpec spec;
    spec.category = DeviceCategory::Amplifier2;
    spec.vendorId = vendor;
    spec.deviceTypeId = type;
    spec.modelId = model;
    return spec;
}

// A scenario with one logical-channel amplifier of type 176 (a type with its own name rule) and presets named
// "Main" under its spec and under another model, "Spare" under its spec and "Other" under the
// unknown amplifier.
class PresetNameValidator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The delay is set on the class, not on an object, so it outlives the fixture; TearDown
        // sets it to 100 for whatever runs next.
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
        ASSERT_EQ(manager->stage(), 2);
        presets = manager->part<Qel::PresetsSystemModel>();
        devices = manager->part<Qel::DevicesModel>();
        ASSERT_TRUE(presets && devices);

        // The rows are written by SQL behind the models' back, so the models see them only after
        // reloadModels(). The dsp row goes first because the device row stores its id.
        QSqlQuery query(manager->database());
        query.prepare(QStringLiteral("INSERT INTO dsp (device_type_id, active_preset_id, model_id, vendor_id, "
                                     "user_preset, master_gain, user_input) VALUES (176, 65536, 2, 49, ?, 0, 1)"));
        query.addBindValue(projectTestRepository()->createEmptyXmlPreset(4001));
        Qel::execOrThrow(query);
        const int dsp = query.lastInsertId().toInt();
        query.prepare(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (4, 'Amp', ?)"));
        query.addBindValue(dsp);
        Qel::execOrThrow(query);
        const int deviceId = query.lastInsertId().toInt();
        {
            LogCapture quiet;
            manager->reloadModels();
        }
        // lastInsertId() gave a database id, while deviceObject() takes a model row, so rowById()
        // has to translate.
        amp = devices->deviceObject(devices->rowById(deviceId));
        ASSERT_NE(amp, nullptr);
        // Guards the setup: the presets below are filed under this spec, and mainOfOtherModel must
        // differ from it in the model alone (3 instead of 2).
        ASSERT_EQ(amp->deviceSpec(), amplifier(Zan::VendorId(49), Zan::DeviceTypeId(176), 2));

        main = add("Main", amp->deviceSpec());
        mainOfOtherModel = add("Main", amplifier(Zan::VendorId(49), Zan::DeviceTypeId(176), 3));
        spare = add("Spare", amp->deviceSpec());
        // A default-constructed spec is also what the validator refers to when neither a device
        // nor an edited preset is set.
        add("Other", DeviceSpec());
    }

    void TearDown() override { Qel::AbstractPersistentObject::setSaveDelayMs(100); }

    // Writes the name into an empty preset, stores it under the spec and returns the model's own
    // object, found again by id. The local preset is freed on return. The id is checked with
    // EXPECT because gtest's ASSERT macros return no value and so do not compile in a function
    // that must return one.
    const Qel::PresetObject *add(const char *name, const DeviceSpec &spec)
    {
        const std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(6501));
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QString::fromLatin1(name), false);
        const int id = presets->addPresetWithSpecInternal(preset.get(), spec);
        EXPECT_GT(id, 1);
        return presets->presetObject(presets->rowById(id));
    }

    // QValidator::validate() takes text and position as non-const references. Taking the text by
    // value and keeping a local position lets the tests pass literals.
    QValidator::State check(const Qel::UserPresetLocalNameValidator &validator, QString text) const
    {
        int pos = 0;
        return validator.validate(text, pos);
    }

    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::PresetsSystemModel *presets = nullptr;
    Qel::DevicesModel *devices = nullptr;
    Qel::DeviceObject *amp = nullptr;
    const Qel::PresetObject *main = nullptr;
    const Qel::PresetObject *mainOfOtherModel = nullptr;
    const Qel::PresetObject *spare = nullptr;
};

TEST_F(PresetNameValidator, NamesCollideOnlyWithinTheReferenceSpec)
{
    // The three values starting with Device call setDevice(amp); EditingMainOfOtherModel sets only
    // the edited preset, and Nothing sets neither.
    enum Selection { Nothing, Device, DeviceEditingMain, DeviceEditingSpare, EditingMainOfOtherModel };
    struct Case
    {
        Selection selection;
        const char *input;
        QValidator::State expected;
    };
    using S = QValidator::State;
    // A taken name is Intermediate, not Invalid: Qt's editors refuse input that becomes Invalid,
    // so with "Main" taken nobody could type on to "Main2".
    const Case cases[] = {
        // Within the unknown amplifier only "Other" is taken.
        {Nothing, "Other", S::Intermediate},
        {Nothing, "Main", S::Acceptable},
        // Within the device's spec "Main" and "Spare" are taken, case-sensitively.
        {Device, "Main", S::Intermediate},
        {Device, "Spare", S::Intermediate},
        {Device, "main", S::Acceptable},
        {Device, "Other", S::Acceptable},
        // A preset keeps its own name; another's is taken.
        {DeviceEditingMain, "Main", S::Acceptable},
        {DeviceEditingMain, "Spare", S::Intermediate},
        {DeviceEditingSpare, "Main", S::Intermediate},
        // The edited preset's spec holds over the device's: the other model has one "Main", itself.
        {EditingMainOfOtherModel, "Main", S::Acceptable},
        {EditingMainOfOtherModel, "Spare", S::Acceptable},
        // The expression decides first: empty and too long texts.
        {Device, "", S::Intermediate},
        {Nothing, "12345678901234567890123", S::Invalid},
        {Nothing, "Main ", S::Intermediate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection << " " << c.input);
        // A new validator for each case keeps the device or edited preset of an earlier row from
        // leaking into the next.
        Qel::UserPresetLocalNameValidator validator(presets);
        if (c.selection != Nothing && c.selection != EditingMainOfOtherModel)
            validator.setDevice(amp);
        if (c.selection == DeviceEditingMain)
            validator.setCurrentlyEdited(main);
        if (c.selection == DeviceEditingSpare)
            validator.setCurrentlyEdited(spare);
        if (c.selection == EditingMainOfOtherModel)
            validator.setCurrentlyEdited(mainOfOtherModel);
        EXPECT_EQ(check(validator, QString::fromUtf8(c.input)), c.expected);
    }
}

TEST_F(PresetNameValidator, TheDeviceTypesOwnExpressionApplies)
{
    struct Case
    {
        const char *input;
        QValidator::State withoutDevice; // the default expression
        QValidator::State withDevice;    // type 176: printable ASCII without '*'
    };
    using S = QValidator::State;
    // None of these names is taken in either spec, so the expression alone decides. The last one
    // is given as UTF-8 bytes, which fromUtf8() turns into a single character.
    const Case cases[] = {
        {"Stage", S::Acceptable, S::Acceptable},
        {"A*B", S::Acceptable, S::Invalid},
        {"B\xc3\xbchne", S::Acceptable, S::Invalid}, // a Latin-1 letter
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        Qel::UserPresetLocalNameValidator validator(presets);
        EXPECT_EQ(check(validator, QString::fromUtf8(c.input)), c.withoutDevice);
        validator.setDevice(amp);
        EXPECT_EQ(check(validator, QString::fromUtf8(c.input)), c.withDevice);
        // Setting null explicitly brings the default expression back, unlike deleting the device,
        // after which the type's expression stays in force.
        validator.setDevice(nullptr);
        EXPECT_EQ(check(validator, QString::fromUtf8(c.input)), c.withoutDevice);
    }
}

TEST_F(PresetNameValidator, EverySettingAnnouncesAChange)
{
    Qel::UserPresetLocalNameValidator validator(presets);
    QSignalSpy changed(&validator, &QValidator::changed);
    // The second call passes the same device and still has to emit, so four calls make four
    // signals; skipping unchanged values would break the count.
    validator.setDevice(amp);
    validator.setDevice(amp);
    validator.setCurrentlyEdited(main);
    validator.setCurrentlyEdited(nullptr);
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(PresetNameValidator, ADeletedDeviceCountsAsNoneButItsExpressionStays)
{
    Qel::UserPresetLocalNameValidator validator(presets);
    validator.setDevice(amp);
    ASSERT_EQ(check(validator, "Main"), QValidator::Intermediate);
    // A QPointer turns null when its object is destroyed. The test waits for that instead of
    // relying on remove() having destroyed the device by the time it returns.
    QPointer<Qel::DeviceObject> gone(amp);
    amp->remove();
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
    EXPECT_EQ(validator.currentRefSpec(), DeviceSpec());
    // With the default spec as reference the two verdicts swap: "Main" becomes free and "Other"
    // taken. "A*B" stays Invalid because the expression for type 176 is still in use.
    EXPECT_EQ(check(validator, "Main"), QValidator::Acceptable);
    EXPECT_EQ(check(validator, "Other"), QValidator::Intermediate);
    EXPECT_EQ(check(validator, "A*B"), QValidator::Invalid);
}

TEST_F(PresetNameValidator, ADeletedEditedPresetLeavesTheDevicesSpec)
{
    Qel::UserPresetLocalNameValidator validator(presets);
    validator.setDevice(amp);
    validator.setCurrentlyEdited(mainOfOtherModel);
    // Model 3 has no "Spare", so Acceptable shows that the edited preset's spec wins over the
    // device set just before.
    ASSERT_EQ(check(validator, "Spare"), QValidator::Acceptable);
    QPointer<const Qel::PresetObject> gone(mainOfOtherModel);
    // The fixture holds its presets as const pointers, and remove() is not const.
    const_cast<Qel::PresetObject *>(mainOfOtherModel)->remove();
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
    EXPECT_EQ(validator.currentRefSpec(), amp->deviceSpec());
    EXPECT_EQ(check(validator, "Spare"), QValidator::Intermediate);
}

} // namespace
