/*
 * Feeds sample strings to the device string, user preset name and system ID validators and
 * compares each verdict with a table. Preset names fall under one of three rules picked by device
 * type, so a table row carries one verdict per rule and a test selects the column by index. The
 * device string validator gets its rule from a spec built out of factory data. The user preset
 * name validator gets it from the preset list syncer of a synced device, whose stored names it
 * also treats as taken.
 */
#include "qel/preset/devicestringvalidator.h"
#include "qel/preset/systemidvalidator.h"
#include "qel/preset/userpresetnamevalidator.h"
#include "support/deviceids.h"

#include "synceddevice.h"
#include "zan/preset/devicespecmini.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using State = QValidator::State;
constexpr State A = QValidator::Acceptable;
constexpr State M = QValidator::Intermediate; // "more typing may make it acceptable"
constexpr State X = QValidator::Invalid;

constexpr Zan::DeviceTypeId Jov{132};
constexpr Zan::DeviceTypeId Unknown{999};

// Takes the text by value because validate() wants modifiable references to both the string and
// the cursor; the cursor starts behind the last character, as after typing.
State verdict(const QValidator &validator, QString text)
{
    int pos = text.size();
    return validator.validate(text, pos);
}

Qel::MockDeviceFactory factoryFor(Zan::DeviceTypeId type)
{
    Qel::MockDeviceFactory factory(projectTestRepository());
    factory.setDeviceTypeId(type);
    return factory;
}

Zan::DeviceSpecMini specOf(Zan::DeviceTypeId type)
{
    const Zan::DeviceData data = factoryFor(type).deviceData();
    return Zan::deviceSpecMini(data, Zan::DeviceDataExtension());
}

// ü and é lie inside Latin-1 but outside ASCII, which separates the default rule from the other
// two. This constant has to stay above presetNameCases, which copies it during start-up in order
// of definition.
const QString Latin1Letters = QString::fromUtf8("Bühne é");
const QString NonLatin1 = QString::fromUtf8("Ωmega");

// The three preset-name rules over the cases every rule must tell apart.
struct RuleCase
{
    const char *name;
    QString text;
    // The order default, Jov, Krel matches the rule numbers 0, 1, 2 used by the tests.
    State defaultRule, jovRule, krelRule;
};

// A blank at the end is Intermediate because another word may follow, as in "Main 2", while a
// blank at the start cannot be mended by typing on. The length limit is 22: one character more is
// Invalid at once.
const RuleCase presetNameCases[] = {
    {"plain name", QStringLiteral("Main"), A, A, A},
    {"Latin-1 letters", Latin1Letters, A, X, X},
    {"a character outside Latin-1", NonLatin1, X, X, X},
    {"one character", QStringLiteral("A"), A, A, A},
    {"22 characters", QString(22, 'a'), A, A, A},
    {"23 characters", QString(23, 'a'), X, X, X},
    {"blank at the start", QStringLiteral(" Main"), X, X, X},
    {"blank at the end", QStringLiteral("Main "), M, M, M},
    {"blank inside", QStringLiteral("Main 2"), A, A, A},
    {"asterisk", QStringLiteral("Mix*"), A, A, X},
    {"asterisk inside", QStringLiteral("A*B"), A, A, X},
    {"nothing yet", QString(), M, M, M},
};

} // namespace

TEST(DeviceStringValidatorTest, presetNameRuleOfEachDeviceModel)
{
    // Which rule each model of the factory gets: 0 default, 1 Jov, 2 Krel.
    const std::pair<Zan::DeviceTypeId, int> models[] = {{176_dti, 2}, {273_dti, 0}, {Jov, 1}, {154_dti, 0}, {Unknown, 0}};
    for (const auto &[type, rule] : models) {
        Qel::DeviceStringValidator validator;
        validator.setValidationStrategy(specOf(type), Qel::DeviceStringValidator::PresetName);
        for (const RuleCase &c : presetNameCases) {
            SCOPED_TRACE(QStringLiteral("type %1: %2").arg(type.value()).arg(c.name).toStdString());
            // For 176 the rule number is 2, so "Mix*" is expected to be Invalid there, while Jov
            // with rule 1 accepts it.
            const State expected[] = {c.defaultRule, c.jovRule, c.krelRule};
            EXPECT_EQ(verdict(validator, c.text), expected[rule]);
        }
    }
}

// Jov goes with the other devices here: it accepts Latin-1 letters in a device name although its
// preset-name rule rejects them. Just 176 keeps the stricter character set for both kinds of name.
TEST(DeviceStringValidatorTest, deviceNameRuleAllowsThirtyOneCharacters)
{
    const struct
    {
        const char *name;
        QString text;
        State krel, others;
    } cases[] = {
        {"31 characters", QString(31, 'a'), A, A},
        {"32 characters", QString(32, 'a'), X, X},
        {"Latin-1 letters", Latin1Letters, X, A},
        {"a character outside Latin-1", NonLatin1, X, X},
        {"blank at the end", QStringLiteral("Amp "), M, M},
        {"blank at the start", QStringLiteral(" Amp"), X, X},
    };
    for (Zan::DeviceTypeId type : {176_dti, 273_dti, Jov, Unknown}) {
        Qel::DeviceStringValidator validator;
        validator.setValidationStrategy(specOf(type), Qel::DeviceStringValidator::DeviceName);
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("type %1: %2").arg(type.value()).arg(c.name).toStdString());
            EXPECT_EQ(verdict(validator, c.text), type == 176_dti ? c.krel : c.others);
        }
    }
    // Before any strategy: the device-name rule of an unknown device.
    Qel::DeviceStringValidator fresh;
    EXPECT_EQ(verdict(fresh, QString(31, 'a')), A);
    EXPECT_EQ(verdict(fresh, QString(32, 'a')), X);
}

TEST(UserPresetNameValidatorTest, rulesOfTheSyncersDevice)
{
    // The factory builds no device of an unknown type: its record's rule is covered above.
    const std::pair<Zan::DeviceTypeId, int> models[] = {{176_dti, 2}, {273_dti, 0}, {Jov, 1}, {154_dti, 0}};
    for (const auto &[type, rule] : models) {
        // Declared before the validator, so the device and its syncer are still alive when the
        // validator is destroyed.
        const auto device = syncedDevice(type);
        Qel::UserPresetNameValidator validator;
        validator.setDevice(device->presetListSyncer());
        for (const RuleCase &c : presetNameCases) {
            SCOPED_TRACE(QStringLiteral("type %1: %2").arg(type.value()).arg(c.name).toStdString());
            const State expected[] = {c.defaultRule, c.jovRule, c.krelRule};
            EXPECT_EQ(verdict(validator, c.text), expected[rule]);
        }
    }
}

TEST(UserPresetNameValidatorTest, namesOnTheDeviceAreOnlyIntermediate)
{
    const auto device = syncedDevice(Jov, {QStringLiteral("Alpha"), QStringLiteral("Beta")});
    Qel::UserPresetNameValidator validator;
    // The spy is attached before setDevice() so that the signal sent by that call is counted.
    QSignalSpy changed(&validator, &QValidator::changed);
    validator.setDevice(device->presetListSyncer());
    EXPECT_GE(changed.count(), 1);

    const std::pair<const char *, State> cases[] = {
        {"Alpha", M}, {"Beta", M}, {"Alph", A}, {"Alpha 2", A}, {"Gamma", A}, {"Alpha ", M}, {" Alpha", X},
    };
    // A taken name is compared whole: "Alph" and "Alpha 2" stay Acceptable next to the stored
    // "Alpha". Taken names are Intermediate rather than Invalid, since otherwise a user could not
    // type through "Alpha" to reach "Alpha 2".
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(verdict(validator, QString::fromLatin1(text)), expected);
    }

    // A new list from the device is taken over and announced.
    changed.clear();
    addPresetsAndSync(*device, {QStringLiteral("Gamma")});
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(verdict(validator, QStringLiteral("Gamma")), M);

    // Without a device: the default rule, and no name is taken.
    validator.setDevice(nullptr);
    // "Alpha" was Intermediate while the device was set, and the Latin-1 letters would be Invalid
    // under the Jov rule, so these two verdicts show that both the name list and the rule were
    // dropped.
    EXPECT_EQ(verdict(validator, QStringLiteral("Alpha")), A);
    EXPECT_EQ(verdict(validator, Latin1Letters), A);
}

TEST(UserPresetNameValidatorTest, aDestroyedSyncerLeavesNoDevice)
{
    auto device = syncedDevice(Jov, {QStringLiteral("Alpha")});
    Qel::UserPresetNameValidator validator;
    validator.setDevice(device->presetListSyncer());
    // Asserted first, because the Acceptable verdict after the reset means something only if the
    // name was taken before it.
    ASSERT_EQ(verdict(validator, QStringLiteral("Alpha")), M);
    device.reset();
    EXPECT_EQ(verdict(validator, QStringLiteral("Alpha")), A);
}

// Intermediate marks an ID that is a usable beginning: "zel" still lacks its second part and
// "std.v" its number. "std.x1" and "top.12" are Invalid because no further typing repairs them.
TEST(SystemIdValidatorTest, validIncompleteInvalidPerKind)
{
    using namespace Qel::Amp2;
    const struct
    {
        IdType kind;
        const char *id;
        State expected;
    } cases[] = {
        {ProductLineId, "zel.line", A},  {ProductLineId, "zel", M},   {ProductLineId, "abcdefghij.k", X},
        {SpeakerComponentShortId, "top12", A}, {SpeakerComponentShortId, "", M}, {SpeakerComponentShortId, "top.12", X},
        {PresetId, "std.v2", A},         {PresetId, "std.v", M},     {PresetId, "std.x1", X},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1: %2").arg(c.kind).arg(c.id).toStdString());
        const Qel::SystemIdValidator validator(c.kind);
        EXPECT_EQ(verdict(validator, QString::fromLatin1(c.id)), c.expected);
    }
}
