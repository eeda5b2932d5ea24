/*
 * Checks the repository that ties preset types and device types to descriptions, binary mappers,
 * preprocessors, name rules and firmware-dependent features. Tests of descriptions and mappers use
 * one shared repository, whereas rules that depend on a device type or firmware alone are asked
 * through static functions. A device type leads to a developer preset type and a kep preset type,
 * and these in turn lead to a description, which several preset types may share. Firmware rules
 * are probed close to their thresholds, with separate expectations for each device family.
 */
#include "qel/preset/dcruniversal.h"
#include "qel/preset/developerpresets.h"
#include "support/deviceids.h"

#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/devicetypenames.h"
#include "support/testrepository.h"
#include "zan/binary/binaryconverter.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/binary/jov/presetnameregexp.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/device/devicedata.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tiaddr.h"

#include <gtest/gtest.h>

namespace {

// Hands out the repository of the developer preset helpers by const reference, so these tests
// share it and cannot alter it through this access.
const Qel::DCRUniversal &repo()
{
    return DeveloperPresets::programRepository();
}

Zan::DeviceData device(quint16 dti, const char *firmware = "0.0.0.0", int vendor = 0)
{
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(dti);
    record.firmwareVersion = Zan::FirmwareVersionNumber(QString::fromLatin1(firmware)).toUint32();
    record.vendorId = Zan::VendorId(quint8(vendor));
    return Zan::DeviceData(record);
}

} // namespace

TEST(DCRUniversalDescriptions, PresetTypesShareTheirFamilyDescription)
{
    const Qel::DCRUniversal &r = repo();
    for (Zan::PresetTypeId id : {250, 251, 252, 360, 2000, 4000, 4001, 4003, 6401, 6500, 6501, 6502, 6504})
        EXPECT_NE(r.configByPresetTypeId(id), nullptr) << id;
    // Looking up a type without a description yields null, so callers have to check the result.
    for (Zan::PresetTypeId id : {0, 6503, 6505, -1})
        EXPECT_EQ(r.configByPresetTypeId(id), nullptr) << id;
    // Pointers are compared here: types of one family get the very same description object, not
    // equal copies.
    EXPECT_EQ(r.configByPresetTypeId(6502), r.configByPresetTypeId(6504));
    EXPECT_EQ(r.configByPresetTypeId(4001), r.configByPresetTypeId(4003));
    EXPECT_EQ(r.configByPresetTypeId(250), r.configByPresetTypeId(251));
    EXPECT_EQ(r.configByPresetTypeId(250), r.configByPresetTypeId(360));
    EXPECT_NE(r.configByPresetTypeId(6500), r.configByPresetTypeId(6401));
    EXPECT_EQ(r.configByPresetTypeId(6501)->modelConfigRepo(), r.modelConfigRepo());
    EXPECT_EQ(r.configByPresetTypeId(4001)->modelConfigRepo(), r.modelConfigRepo());
    // The model configuration is attached to the descriptions of 6501 and 4001, but the one for
    // 6500 has none, so this pointer may be null.
    EXPECT_EQ(r.configByPresetTypeId(6500)->modelConfigRepo(), nullptr);
    // Lookup by device goes through the preset type: 134 leads to developer type 2000, 176 to kep
    // type 4001 and 140 to kep type 6501. An unknown device gives null for the developer lookup.
    EXPECT_EQ(r.defaultDescriptionByDeviceId(Zan::DeviceTypeId(134)), r.configByPresetTypeId(2000));
    EXPECT_EQ(r.kepDescriptionByDeviceId(Zan::DeviceTypeId(176)), r.configByPresetTypeId(4001));
    EXPECT_EQ(r.kepDescriptionByDeviceId(Zan::DeviceTypeId(140)), r.configByPresetTypeId(6501));
    EXPECT_EQ(r.defaultDescriptionByDeviceId(Zan::DeviceTypeId(999)), nullptr);
}

TEST(DCRUniversalDescriptions, DeveloperPresetTypesFollowTheWriteRules)
{
    const Qel::DCRUniversal &r = repo();
    // The class of the description decides whether writes run the developer rules, and the cast
    // makes that class visible.
    for (Zan::PresetTypeId id : {6500, 2000, 6401, 4000})
        EXPECT_NE(dynamic_cast<const Qel::DeveloperPresetDescription *>(r.configByPresetTypeId(id)), nullptr) << id;
    for (Zan::PresetTypeId id : {250, 252, 4001, 6501, 6502})
        EXPECT_EQ(dynamic_cast<const Qel::DeveloperPresetDescription *>(r.configByPresetTypeId(id)), nullptr) << id;

    // A write into an empty developer preset runs the rules: a sample rate change rescales delays.
    std::unique_ptr<Zan::DPreset> preset(r.createEmptyPreset(6500));
    const Zan::TIAddr delay{Zan::DeviceTag, Zan::OutputTag, 0, Zan::PostFirDelayTag};
    // The delay has to be written before the rate, because it is the rate change that rescales
    // values already present. Going to 96000 turns 480 samples into 960, which is the same time at
    // twice the rate.
    preset->writeValue(delay, 480, false);
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::SampleRateTag}, 96000, false);
    EXPECT_EQ(preset->readValue(delay).toInt(), 960);
    // This delay was not written here; the rules derive it from the output's other delay and keep
    // it current.
    EXPECT_EQ(preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::DelayTag}).toInt(), 960);
}

TEST(DCRUniversalDescriptions, EveryFamilyTypeHasAMapperThatReadsBackWhatItWrites)
{
    const Qel::DCRUniversal &r = repo();
    for (Zan::PresetTypeId id : {250, 251, 252, 360, 4000, 4001, 6401, 6500, 6501}) {
        SCOPED_TRACE(id);
        const auto mapper = r.buildBinaryMapperForPresetTypeId(id);
        ASSERT_NE(mapper, nullptr);
        std::unique_ptr<Zan::DPreset> preset(r.createEmptyPreset(id));
        // Types 250, 251 and 360 share one description, which therefore cannot tell them apart, so
        // the preset is given its type explicitly before it is converted.
        preset->setPresetTypeId(id);
        const QByteArray image = mapper->presetToBinary(preset.get());
        ASSERT_FALSE(image.isEmpty());
        // The mapper has to accept its own image; the check is that a preset results, without
        // comparing single values.
        EXPECT_NE(mapper->binaryToPreset(image), nullptr);
    }
}

TEST(DCRUniversalDescriptions, TypesWithoutDescriptionOrMapper)
{
    const Qel::DCRUniversal &r = repo();
    // Having a description does not imply having a mapper: 2000, 4003, 6502 and 6504 are described
    // but give null here, and 6503 has neither.
    for (Zan::PresetTypeId id : {2000, 4003, 6502, 6503, 6504})
        EXPECT_EQ(r.buildBinaryMapperForPresetTypeId(id), nullptr) << id;
    EXPECT_NE(r.binaryConverter(), nullptr);
    // The converter is a child of the repository, so its lifetime is tied to it and callers must
    // not delete it.
    EXPECT_EQ(r.binaryConverter()->parent(), &r);
}

TEST(DCRUniversalDescriptions, EmptyXmlPresetAndUnknownType)
{
    // XML needs a description but no mapper, which is why 6502 works here. A type without a
    // description throws, unlike the lookups that return null.
    EXPECT_TRUE(repo().createEmptyXmlPreset(6502).contains("device"));
    EXPECT_THROW(repo().createEmptyXmlPreset(6503), Zan::Exception);
}

TEST(DCRUniversalDescriptions, EmptyModelConfigNameIsSkipped)
{
    // This test opens the resource directory itself instead of going through the shared
    // repository, so the resources have to be in place first.
    TestRepository::initResources();
    Qel::DCRUniversal::FaxFnams names;
    // An empty file name means that the model configuration is left out, and construction still
    // succeeds.
    names.modelConfig.clear();
    const Qel::DCRUniversal r(QDir(QStringLiteral(":/fax")), names);
    EXPECT_NE(r.configByPresetTypeId(6501), nullptr);
    // A fresh set of names keeps the wrong file name as the single difference from the defaults. A
    // name that is given but cannot be found throws, in contrast to an empty one.
    Qel::DCRUniversal::FaxFnams missing;
    missing.dsp = QStringLiteral("no_such.fax");
    EXPECT_THROW(Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), missing), Zan::Exception);
}

TEST(DCRUniversalPreprocessor, SplitDevicesGetTheComponentPreprocessor)
{
    const Qel::DCRUniversal &r = repo();
    // The preprocessor of device 140 serves as the reference: types that need no special treatment
    // return this same object, including the unknown 0 and 999, so the result is not null for them
    // either.
    const Zan::AbstractPresetPreprocessor *trivial = r.presetPreprocessor(Zan::DeviceTypeId(140));
    ASSERT_NE(trivial, nullptr);
    for (Zan::DeviceTypeId dti : {0_dti, 64_dti, 134_dti, 176_dti, 999_dti})
        EXPECT_EQ(r.presetPreprocessor(dti), trivial) << dti;
    for (Zan::DeviceTypeId dti : {257_dti, 273_dti, 1025_dti}) {
        EXPECT_NE(r.presetPreprocessor(dti), nullptr) << dti;
        EXPECT_NE(r.presetPreprocessor(dti), trivial) << dti;
    }
}

TEST(DCRUniversalDeviceTypes, PresetTypesByDeviceType)
{
    // Expected answers for one device type: its developer preset type, its kep preset type and its
    // preset structure. A developer type of 0 means that there is none, as for 158, while the kep
    // type still falls back to 6501.
    struct Case { Zan::DeviceTypeId dti; Zan::PresetTypeId developer; Zan::PresetTypeId kep; int structure; };
    const Case cases[] = {
        {Zan::DeviceTypeId(64), 6401, 6501, 3},  {Zan::DeviceTypeId(65), 6500, 6501, 1},   {Zan::DeviceTypeId(128), 6500, 6501, 1}, {Zan::DeviceTypeId(133), 6500, 6501, 1},
        {Zan::DeviceTypeId(134), 2000, 6501, 3}, {Zan::DeviceTypeId(135), 6500, 6501, 1},  {Zan::DeviceTypeId(154), 6500, 6501, 1}, {Zan::DeviceTypeId(157), 6500, 6501, 1},
        {Zan::DeviceTypeId(158), 0, 6501, 3},    {Zan::DeviceTypeId(176), 4000, 4001, 2},  {Zan::DeviceTypeId(257), 251, 251, 0},   {Zan::DeviceTypeId(273), 252, 252, 0},
        {Zan::DeviceTypeId(1025), 251, 251, 0},  {Zan::DeviceTypeId(0), 0, 6501, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Qel::DCRUniversal::developerPresetIdByDeviceId(c.dti), c.developer) << c.dti;
        EXPECT_EQ(Qel::DCRUniversal::kepPresetIdByDeviceId(c.dti), c.kep) << c.dti;
        // This lookup knows the type alone. For a device with known firmware presetStructure can
        // answer differently, as the firmware thresholds further down show for 140.
        EXPECT_EQ(Qel::DCRUniversal::presetStructureForDti(c.dti), c.structure) << c.dti;
    }
}

TEST(DCRUniversalDeviceTypes, HardwareFamilies)
{
    // The loop runs past both ends of the range 128 to 157, so the limits are checked as well as
    // the two exceptions inside it, 134 and 154.
    for (int dti = 120; dti < 170; ++dti) {
        const bool expected = dti >= 128 && dti <= 157 && dti != 134 && dti != 154;
        EXPECT_EQ(Qel::DCRUniversal::hasHwVersions(Zan::DeviceTypeId(dti)), expected) << dti;
        EXPECT_EQ(Qel::DCRUniversal::isJovHardware(Zan::DeviceTypeId(dti)), expected) << dti;
    }
    EXPECT_FALSE(Qel::DCRUniversal::hasHwVersions(Zan::DeviceTypeId(65)));
    // Using the hardware features is a wider group than being Jov hardware: 65 and 154 belong here
    // although the checks above exclude 154 from the hardware family and 65 from having hardware
    // versions.
    for (Zan::DeviceTypeId dti : {65_dti, 140_dti, 154_dti})
        EXPECT_TRUE(Qel::DCRUniversal::usesJovHardwareFeatures(dti)) << dti;
    for (Zan::DeviceTypeId dti : {64_dti, 134_dti, 176_dti, 257_dti, 273_dti, 1025_dti})
        EXPECT_FALSE(Qel::DCRUniversal::usesJovHardwareFeatures(dti)) << dti;
    for (Zan::DeviceTypeId dti : {257_dti, 273_dti, 1025_dti}) {
        // The three split device types have an input filter length and a small negative latency
        // shift; the families checked after the loop get zero for these.
        EXPECT_EQ(Qel::DCRUniversal::inputFirSize(dti), 1024);
        EXPECT_DOUBLE_EQ(Qel::DCRUniversal::latencyShiftFirstComponent(dti), -1.04e-5);
    }
    EXPECT_EQ(Qel::DCRUniversal::inputFirSize(Zan::DeviceTypeId(176)), 0);
    EXPECT_EQ(Qel::DCRUniversal::latencyShiftFirstComponent(Zan::DeviceTypeId(140)), 0.0);
}

TEST(DCRUniversalDeviceTypes, ConversionNeedsTheSameDeveloperType)
{
    EXPECT_TRUE(repo().isConversionPossible(Zan::DeviceTypeId(1), Zan::DeviceTypeId(2)));
    // 257 and 1025 both use developer type 251, so a conversion is possible; 273 uses 252 and is
    // refused in the next check.
    EXPECT_TRUE(repo().isConversionPossible(Zan::DeviceTypeId(257), Zan::DeviceTypeId(1025)));
    EXPECT_FALSE(repo().isConversionPossible(Zan::DeviceTypeId(257), Zan::DeviceTypeId(273)));
    EXPECT_TRUE(repo().isConversionPossible(Zan::DeviceTypeId(140), Zan::DeviceTypeId(154)));
}

TEST(DCRUniversalDeviceTypes, NameRules)
{
    // Anchors the pattern so that it has to cover the whole text. Without this, a rule could match
    // just the valid part of a name such as "a*b" and the test would see a hit.
    const auto whole = [](const QRegularExpression &re, const QString &text) {
        return QRegularExpression(QRegularExpression::anchoredPattern(re.pattern())).match(text).hasMatch();
    };
    // Device 154 and the unknown type 999 both fall back to the default rule.
    EXPECT_EQ(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(154)).pattern(), Zan::PresetDescription::DefaultPresetNameRegExp.pattern());
    EXPECT_EQ(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(999)).pattern(), Zan::PresetDescription::DefaultPresetNameRegExp.pattern());
    // The accented letter is built from its code, so the test does not depend on the encoding of
    // the source. It separates the rules: 140 refuses the name and 154 accepts it.
    const QString latin1Name = QStringLiteral("Caf") + QChar(0xE9);
    EXPECT_FALSE(whole(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(140)), latin1Name));
    EXPECT_TRUE(whole(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(140)), QStringLiteral("Main L")));
    EXPECT_TRUE(whole(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(154)), latin1Name));
    EXPECT_FALSE(whole(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(176)), QStringLiteral("a*b")));
    EXPECT_TRUE(whole(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(176)), QStringLiteral("a b")));
    // The limit for 140 is 22 characters, tested on both sides. A leading space is refused as
    // well, while a space inside a name, as in "Main L", is allowed.
    EXPECT_FALSE(whole(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(140)), QString(23, QLatin1Char('x'))));
    EXPECT_TRUE(whole(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(140)), QString(22, QLatin1Char('x'))));
    EXPECT_FALSE(whole(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(140)), QStringLiteral(" lead")));
    // Thirty accented letters plus one more make 31 characters, which still fit; 32 do not. Device
    // names of 176 refuse the accented letter.
    EXPECT_TRUE(whole(Qel::DCRUniversal::deviceNameRegExpForDti(Zan::DeviceTypeId(1)), QString(30, QChar(0xE9)) + QLatin1Char('x')));
    EXPECT_FALSE(whole(Qel::DCRUniversal::deviceNameRegExpForDti(Zan::DeviceTypeId(1)), QString(32, QLatin1Char('x'))));
    EXPECT_FALSE(whole(Qel::DCRUniversal::deviceNameRegExpForDti(Zan::DeviceTypeId(176)), QString(QChar(0xE9))));
    // The overload for a device gives the same rule as the one for its type.
    EXPECT_EQ(Qel::DCRUniversal::presetNameRegExpForDevice(device(176)).pattern(),
              Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(176)).pattern());
}

TEST(DCRUniversalFirmware, JovThresholds)
{
    using R = Qel::DCRUniversal;
    EXPECT_EQ(R::presetStructure(device(140, "1.0.3.2")), 0);
    EXPECT_TRUE(R::isReadingUserPresetsBroken(device(140, "1.0.3.2")));
    EXPECT_EQ(R::presetStructure(device(140, "1.0.3.3")), 1);
    EXPECT_FALSE(R::isReadingUserPresetsBroken(device(140, "1.0.3.3")));
    // The 154 module is not judged by the Jov thresholds.
    EXPECT_EQ(R::presetStructure(device(154, "0.0.0.1")), 1);
    EXPECT_FALSE(R::isReadingUserPresetsBroken(device(154, "0.0.0.1")));
    EXPECT_TRUE(R::hasEditableLimiters(device(154, "0.0.0.1")));
    EXPECT_FALSE(R::hasV2FWU(device(140, "0.127.255.255")));
    EXPECT_TRUE(R::hasV2FWU(device(140, "1.0.0.0")));
    EXPECT_TRUE(R::hasV2FWU(device(176, "0.0.0.0")));
    EXPECT_FALSE(R::hasEditableLimiters(device(140, "1.0.0.4")));
    EXPECT_TRUE(R::hasEditableLimiters(device(140, "1.0.0.5")));
    EXPECT_TRUE(R::hasLiveModeStereoLinkCmd(device(140, "1.0.3.3")));
    EXPECT_FALSE(R::hasLiveModeStereoLinkCmd(device(140, "1.0.3.2")));
}

TEST(DCRUniversalFirmware, FamilyPredicates)
{
    using R = Qel::DCRUniversal;
    EXPECT_TRUE(R::hasFWVariantIdentification(device(176)));
    EXPECT_TRUE(R::hasFWVariantIdentification(device(154, "0.101.0.0")));
    EXPECT_FALSE(R::hasFWVariantIdentification(device(154, "0.100.9.9")));
    EXPECT_TRUE(R::hasFWVariantIdentification(device(140, "1.0.2.0")));
    EXPECT_FALSE(R::hasSaneDeviceDataNotification(device(140, "1.0.2.2")));
    EXPECT_TRUE(R::hasSaneDeviceDataNotification(device(140, "1.0.2.3")));
    EXPECT_TRUE(R::hasPresetListBasePreset(device(140, "1.0.3.2")));
    EXPECT_FALSE(R::hasPresetListBasePreset(device(140, "1.0.3.1")));
    // The high version shows that the family decides here; a newer firmware does not bring the
    // feature to 176.
    EXPECT_FALSE(R::hasPresetListBasePreset(device(176, "9.0.0.0")));
    EXPECT_TRUE(R::hasCusConSupport(device(176)));
    EXPECT_TRUE(R::hasCusConSupport(device(154, "0.102.0.100")));
    // One step below 0.102.0.100. The last part must be compared as a number, since as text "99"
    // would sort after "100".
    EXPECT_FALSE(R::hasCusConSupport(device(154, "0.102.0.99")));
    EXPECT_FALSE(R::hasCusConSupport(device(140, "9.0.0.0")));
    for (quint16 dti : {154, 257, 273, 1025})
        EXPECT_TRUE(R::hasPresetReorderSupport(device(dti))) << dti;
    EXPECT_TRUE(R::hasPresetReorderSupport(device(140, "1.0.3.4")));
    EXPECT_FALSE(R::hasPresetReorderSupport(device(140, "1.0.3.3")));
    EXPECT_FALSE(R::hasPresetReorderSupport(device(176, "9.0.0.0")));
    EXPECT_TRUE(R::supportsEraseCusConCmd(device(176, "0.103.1.0")));
    EXPECT_FALSE(R::supportsResetLiveDataCmd(device(176, "0.103.0.9")));
    for (quint16 dti : {154, 176, 273})
        EXPECT_TRUE(R::supportsIdentifyCmd(device(dti))) << dti;
    EXPECT_FALSE(R::supportsIdentifyCmd(device(257)));
    // From here the vendor matters too: vendor 4 on device 140 has the long serial even at
    // firmware 0.0.0.0.
    EXPECT_TRUE(R::usesLongSerial(device(140, "0.0.0.0", 4)));
    EXPECT_TRUE(R::hasReadOnlyPresetLib(device(176, "0.0.0.0", 49)));
    EXPECT_EQ(R::presetLibraryType(device(176, "0.0.0.0", 49)), std::optional<int>(1));
    // Without a library type the result is an empty optional rather than 0, so callers can tell
    // "none" from a real type number.
    EXPECT_EQ(R::presetLibraryType(device(176, "0.0.0.0", 4)), std::nullopt);
    EXPECT_EQ(R::inputSelectMechanism(device(273)), 1);
    EXPECT_EQ(R::inputSelectMechanism(device(176)), 2);
    EXPECT_EQ(R::inputSelectMechanism(device(140)), 0);

    Zan::DeviceSpecMini spec;
    spec.vendorId = Zan::VendorId(4);
    spec.deviceTypeId = 176_dti;
    spec.modelIds = {1};
    EXPECT_TRUE(R::hasHardcodedKepSupport(spec));
    // The model list has to match as a whole: one model 1 is supported, but two of them are not,
    // although each entry alone would fit.
    spec.modelIds = {1, 1};
    EXPECT_FALSE(R::hasHardcodedKepSupport(spec));
}

TEST(DCRUniversalDeviceTypes, DisplayNamesComeFromTheNameTable)
{
    const Qel::DCRUniversal &r = repo();
    for (Zan::DeviceTypeId dti : {64_dti, 134_dti, 135_dti, 154_dti, 176_dti, 257_dti, 273_dti, 1025_dti, 0_dti, 999_dti}) {
        EXPECT_EQ(r.deviceNameByTypeId(dti), Qel::deviceTypeName(dti)) << dti;
        // An empty name is how an unknown type is reported, so 0 and 999 must give one while the
        // types in use must not.
        EXPECT_EQ(r.deviceNameByTypeId(dti).isEmpty(), dti == 0_dti || dti == 999_dti) << dti;
    }
}

// The name rules are the families' own constants, not copies that could drift apart.
TEST(DCRUniversalDeviceTypes, NameRulesAreTheFamilyConstants)
{
    // Whole expressions are compared here, so options count as well as the pattern text.
    EXPECT_EQ(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(140)), Jov::PresetNameRegExp);
    EXPECT_EQ(Qel::DCRUniversal::presetNameRegExpForDti(Zan::DeviceTypeId(176)), Zan::Krel::PresetNameRegExp);
    EXPECT_EQ(Qel::DCRUniversal::deviceNameRegExpForDti(Zan::DeviceTypeId(176)), Zan::Krel::DeviceNameRegExp);
    EXPECT_TRUE(Qel::DCRUniversal::hasHardcodedKepSupport(DAGlobalBin::SpecVYK260K));
}

// Values held in QVariants compare by content once the repository exists (equalisers by equality only).
TEST(DCRUniversalDescriptions, VariantComparatorsAreRegistered)
{
    // Called for its side effect: creating the repository registers the comparators. The result is
    // not needed.
    repo();
    const Zan::CusConEqValue a = Zan::CusConEqValue::buildZeroEq(3);
    const Zan::CusConEqValue b = Zan::CusConEqValue::buildZeroEq(3);
    // The two equalisers hold differing band members although they were built alike, so the
    // equality below cannot come from shared storage and must come from the registered comparator.
    ASSERT_NE(a.bands, b.bands);
    EXPECT_EQ(QVariant::fromValue(a), QVariant::fromValue(b));
    EXPECT_NE(QVariant::fromValue(a), QVariant::fromValue(Zan::CusConEqValue::buildZeroEq(2)));
    EXPECT_TRUE(QMetaType::hasRegisteredComparators<Zan::TIAddr>());
    // The extra parentheses keep the comma of the template arguments from splitting the macro's
    // argument in two.
    EXPECT_TRUE((QMetaType::hasRegisteredComparators<QPair<bool, double>>()));
    const QVariant gain = QVariant::fromValue(QPair<bool, double>(true, -3.0));
    EXPECT_EQ(gain, QVariant::fromValue(QPair<bool, double>(true, -3.0)));
    // The flags are equal and the gains differ, so the second member of the pair has to take part
    // in the comparison.
    EXPECT_NE(gain, QVariant::fromValue(QPair<bool, double>(true, 2.0)));
}
