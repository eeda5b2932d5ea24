/*
 * Checks how a preset library becomes the table that encoder devices receive.
 * PresetLibSnapshot::build() reads positions such as A01 from the preset names and sorts the
 * presets by device spec into assigned, duplicate and outside the convention. toSortedInfos() then
 * gives the assigned ones slots, and the complete map fills gaps from lower positions before it is
 * serialized. The HTML report is made from the snapshot and a version number, which is parsed from
 * the scenario's description.
 */
#include "qel/presetstore/presetlibsnapshot.h"

#include "support/deviceids.h"
#include "support/presetstorefixture.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "qel/store/devicespec.h"
#include "qel/store/scenario.h"
#include "support/logcapture.h"
#include "support/testdata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Qel::Kep::EncoderIdx;
using Qel::Kep::PresetInfo;
using Qel::Kep::PresetLibSnapshot;

// Model 1 under the default vendor gives device spec id 1, the variant called "M"; another vendor
// gives 255 whatever the model.
Qel::DeviceSpec beamSpec(quint16 model, int vendor = 29)
{
    Qel::DeviceSpec s;
    s.category = Qel::Kep::DeviceCategory::Amplifier;
    s.vendorId = Zan::VendorId(vendor);
    s.deviceTypeId = 273_dti;
    s.modelId = model;
    return s;
}

// Turns a letter and two digits into zero-based indexes: "C10" gives 'C' - 'A' = 2 and 10 - 1 = 9.
// The text is not checked, so callers must pass a well-formed position.
EncoderIdx idx(const char *text)
{
    return {quint8(text[0] - 'A'), quint8(QByteArray(text + 1, 2).toInt() - 1)};
}

class SnapshotTest : public PresetStoreTest
{
protected:
    Qel::PresetObject *add(const QString &name, const Qel::DeviceSpec &spec)
    {
        // The temporary returned by userPreset() lives until the end of this full expression, so
        // the raw pointer stays valid for the call.
        const int id = presets->addPresetWithSpecInternal(userPreset(name).get(), spec);
        EXPECT_GT(id, 0);
        return presets->presetObject(presets->rowById(id));
    }

    // The snapshot's maps have this pointer as their key, so a lookup needs the object the preset
    // refers to, not just an equal spec. Presets stored with equal specs share one object, which
    // is how duplicates meet under one key.
    const Qel::DeviceSpecObject *specOf(const Qel::PresetObject *preset) const { return preset->deviceSpecObj(); }
};

TEST_F(SnapshotTest, NamesOfTheConvention)
{
    struct Case
    {
        const char *name;
        const char *position; // null: outside the convention
    };
    // A valid position is a capital letter from A to O and two digits from 01 to 15, followed by a
    // space or the end of the name. "A01x" and "A011" fail on what follows the digits.
    const Case cases[] = {
        {"A01", "A01"}, {"A01 Speech", "A01"}, {"O15", "O15"}, {"C10 x", "C10"}, {"A00", nullptr},
        {"A16", nullptr}, {"A19 x", nullptr}, {"P01", nullptr}, {"a01", nullptr}, {"A1", nullptr},
        {"A01x", nullptr}, {"A011", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each name needs an empty store: otherwise "A01" and "A01 Speech" would meet as
        // duplicates and the counts of 1 below would grow.
        TearDown();
        SetUp();
        Qel::PresetObject *preset = add(QLatin1String(c.name), beamSpec(1));
        ASSERT_TRUE(preset);
        const PresetLibSnapshot snapshot = PresetLibSnapshot::build(presets);
        const Qel::DeviceSpecObject *spec = specOf(preset);
        if (c.position) {
            ASSERT_EQ(snapshot.presets.value(spec).size(), 1);
            EXPECT_EQ(snapshot.presets.value(spec).first().second, idx(c.position));
            EXPECT_FALSE(snapshot.outsideConvention.contains(spec));
        } else {
            EXPECT_TRUE(snapshot.presets.isEmpty());
            EXPECT_EQ(snapshot.outsideConvention.value(spec), 1);
        }
    }
}

TEST_F(SnapshotTest, OtherDevicesAndPresetsWithoutSpecAreLeftOut)
{
    Qel::DeviceSpec amplifier = beamSpec(1);
    // The name is valid and the vendor unchanged, so the device type alone keeps this preset out,
    // even from the count of names outside the convention.
    amplifier.deviceTypeId = 176_dti;
    add(QStringLiteral("A01"), amplifier);
    const PresetLibSnapshot snapshot = PresetLibSnapshot::build(presets);
    EXPECT_TRUE(snapshot.presets.isEmpty());
    EXPECT_TRUE(snapshot.outsideConvention.isEmpty());
    EXPECT_EQ(Qel::Kep::htmlEncoderLibDescription(snapshot, quint8(0)),
              QStringLiteral("<h3>Presets to be uploaded</h3><ul><li>-</li></ul><h3>Missing encoder assignments</h3>"
                             "The application needs presets to be defined for at least these indexes, or the encoder "
                             "definition will be incomplete.<ul><li><strong>M</strong>: A01</li><li><strong>MS</strong>: "
                             "A01</li><li><strong>MSS</strong>: A01</li></ul><p>Version: 0</p>"));
}

TEST_F(SnapshotTest, DuplicatesAreAllTheReportShows)
{
    Qel::PresetObject *a = add(QStringLiteral("A01"), beamSpec(1));
    // Text after the position does not tell presets apart, so this one collides with "A01". The
    // "A01" of model 2 further down does not, since duplicates are counted per spec.
    add(QStringLiteral("A01 Speech"), beamSpec(1));
    add(QStringLiteral("B01"), beamSpec(1));
    add(QStringLiteral("zz"), beamSpec(1));
    add(QStringLiteral("A01"), beamSpec(2));
    const PresetLibSnapshot snapshot = PresetLibSnapshot::build(presets);
    ASSERT_TRUE(snapshot.hasDuplicates());
    ASSERT_EQ(snapshot.duplicates.value(specOf(a)).size(), 1);
    EXPECT_EQ(snapshot.duplicates.value(specOf(a)).first().size(), 2);
    const QString title1 = specOf(a)->title();
    const QString html = Qel::Kep::htmlEncoderLibDescription(snapshot, quint8(3));
    // Only the start and the end are compared. The second specification is listed too, with "-"
    // because it has no duplicates.
    EXPECT_TRUE(html.startsWith(QStringLiteral("<h3>Preset Lib contains duplicate assignments</h3><ul><li><strong>")
                                + title1 + QStringLiteral("</strong>: A01, A01 Speech</li><li><strong>")))
        << html.toStdString();
    EXPECT_TRUE(html.endsWith(QStringLiteral("</strong>: -</li></ul><p>Version: 3</p>"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Presets to be uploaded")));
}

// A01, A03 and B02 of one variant: B01 is missing; A02 plays A01, B01 plays A01 (the same number in
// the letter below), B03 plays B02; the other variants have nothing and miss their A01.
TEST_F(SnapshotTest, MissingPositionsPlayTheNearestLowerPreset)
{
    Qel::PresetObject *a01 = add(QStringLiteral("A01"), beamSpec(1));
    Qel::PresetObject *a03 = add(QStringLiteral("A03 x"), beamSpec(1));
    Qel::PresetObject *b02 = add(QStringLiteral("B02"), beamSpec(1));
    add(QStringLiteral("own"), beamSpec(1));
    const PresetLibSnapshot snapshot = PresetLibSnapshot::build(presets);
    // A02 and C01 are unassigned too but not reported. In variant 1 only B01 is, since letter B is
    // in use through B02 but lacks its first number. Variants without presets report A01.
    const QVector<QPair<quint8, EncoderIdx>> missing{{1, idx("B01")}, {2, idx("A01")}, {3, idx("A01")}};
    EXPECT_EQ(snapshot.missingAssignments, missing);

    const QVector<PresetInfo> infos = snapshot.toSortedInfos(1);
    // "own" has no position and therefore gets no slot.
    ASSERT_EQ(infos.size(), 3);
    const struct
    {
        quint8 variant;
        const char *position;
        Qel::PresetObject *plays;
    } cases[] = {
        {1, "A01", a01}, {1, "A02", a01}, {1, "A03", a03}, {1, "A15", a03}, {1, "B01", a01},
        {1, "B02", b02}, {1, "B03", b02}, {1, "O15", b02}, {2, "A01", nullptr}, {3, "B02", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        const PresetInfo info = PresetInfo::find(infos, c.variant, idx(c.position));
        EXPECT_EQ(info.preset, c.plays);
        // A position with nothing to play is marked by 255 for bank and position and by device
        // spec id 0.
        if (!c.plays) {
            EXPECT_EQ(info.index.position, 255);
            EXPECT_EQ(info.index.bank, 255);
            EXPECT_EQ(info.deviceSpecId, 0);
        }
    }
    const QVector<Zan::DevicePresetMapEntry> map = PresetInfo::listToCompleteMapEntries(infos);
    // The map has 3 variants of 15 letters with 15 numbers each, 675 entries. The index is
    // (variant - 1) * 225 + letter * 15 + number, counted from zero, so 15 is B01 of variant 1 and
    // 225 is A01 of variant 2.
    ASSERT_EQ(map.size(), 675);
    const Zan::DevicePresetMapEntry b01 = map.at(15); // variant 1, letter B, number 01
    EXPECT_EQ(b01.encoderIdx, qMakePair(quint8(1), quint8(0)));
    // The entry keeps its own encoder position, B01, but carries the slot and checksum of A01, the
    // preset it plays and the first of the infos.
    EXPECT_EQ(b01.presetIdx.position, infos.first().index.position);
    EXPECT_EQ(b01.value, a01->xmlChecksum());
    EXPECT_EQ(b01.deviceSpecId, 1);
    EXPECT_EQ(map.at(225).deviceSpecId, 0);
    EXPECT_EQ(map.at(225).presetIdx.bank, 255);
    // Six bytes per entry, 4050 in all; unassigned positions are written as well, so the size does
    // not depend on the library.
    EXPECT_EQ(PresetInfo::serializeList(infos).size(), 675 * 6);
}

TEST_F(SnapshotTest, SlotsFillABankThenTheNext)
{
    Qel::PresetObject *preset = add(QStringLiteral("A01"), beamSpec(1));
    PresetLibSnapshot::PresetMap map;
    // The same preset is entered 300 times to overflow a bank. Positions repeat from i = 225 on,
    // which does not matter here because the map goes straight into the static overload, past the
    // duplicate check in build().
    for (int i = 0; i < 300; ++i)
        map[specOf(preset)].append(qMakePair(preset, EncoderIdx{quint8(i / 15 % 15), quint8(i % 15)}));
    const QVector<PresetInfo> infos = PresetLibSnapshot::toSortedInfos(map, 1);
    ASSERT_EQ(infos.size(), 300);
    QVector<int> perBank(3);
    int highestInBank2 = -1;
    for (const PresetInfo &info : infos) {
        // Guards the index into perBank, which has three elements.
        ASSERT_LE(info.index.bank, 2);
        ++perBank[info.index.bank];
        if (info.index.bank == 2)
            highestInBank2 = qMax(highestInBank2, int(info.index.position));
        EXPECT_FALSE(info.index.up);
        EXPECT_EQ(info.checksum, preset->xmlChecksum());
    }
    // Slots start in bank 1. Positions 0 to 255 fill it, and the remaining 300 - 256 = 44 go to
    // positions 0 to 43 of bank 2, while bank 0 stays unused.
    EXPECT_EQ(perBank, (QVector<int>{0, 256, 44}));
    EXPECT_EQ(highestInBank2, 43);
}

// A specification of another vendor has device spec id 255: listed and given slots, never in a map.
TEST_F(SnapshotTest, OtherVendorIsUploadedButNeverMapped)
{
    Qel::PresetObject *preset = add(QStringLiteral("A01"), beamSpec(1, 30));
    const PresetLibSnapshot snapshot = PresetLibSnapshot::build(presets);
    EXPECT_EQ(Qel::Kep::deviceSpecId(specOf(preset)), 255);
    const QVector<PresetInfo> infos = snapshot.toSortedInfos(1);
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos.first().deviceSpecId, 255);
    // ASSERT stops at the first wrong entry instead of reporting up to 675 of them.
    for (const Zan::DevicePresetMapEntry &entry : PresetInfo::listToCompleteMapEntries(infos))
        ASSERT_EQ(entry.presetIdx.bank, 255);
    // The preset's A01 does not count for variant 1, so all three variants still miss theirs, as
    // in an empty library.
    EXPECT_EQ(snapshot.missingAssignments.size(), 3);
}

TEST(EncoderTexts, VariantsAndPositions)
{
    // Ids 1 to 3 have names; others become "dsi" and two lower-case hex digits, so 10 gives 0a.
    const std::pair<quint8, const char *> ids[] = {{1, "M"}, {2, "MS"}, {3, "MSS"}, {10, "dsi0a"}, {255, "dsiff"}, {0, "dsi00"}};
    for (const auto &c : ids)
        EXPECT_EQ(Qel::Kep::stringifyDeviceSpecId(c.first), QLatin1String(c.second));
    EXPECT_EQ(Qel::Kep::stringifyEncoderIdx({0, 0}), QStringLiteral("A01"));
    EXPECT_EQ(Qel::Kep::stringifyEncoderIdx({14, 14}), QStringLiteral("O15"));
    EXPECT_EQ(Qel::Kep::stringifyEncoderIdx({2, 9}), QStringLiteral("C10"));
}

// Versions above 254 are refused: a device keeps one byte and reads 255 as invalid, so keeping the low
// 8 bits (300 gave 44) would upload a library under a version that means something else.
TEST_F(SnapshotTest, VersionFromTheScenarioDescription)
{
    const struct
    {
        const char *description;
        // Zero and no value mean different things: a description without a version gives 0, while
        // a number above 254 gives nullopt. The long run of nines fits no 64-bit integer and must
        // still count as too large, not as absent.
        std::optional<quint8> version;
    } cases[] = {
        {"Main hall. VERSION: 7", quint8(7)}, {"version:12 of the rig", quint8(12)}, {"no number here", quint8(0)},
        {"", quint8(0)},  {"version: 254", quint8(254)}, {"version: 255", std::nullopt},
        {"version:300", std::nullopt}, {"version: 99999999999999999999999", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        ASSERT_TRUE(manager->scenario()->set(Qel::ScenarioField::Description, QString::fromLatin1(c.description)));
        // Created anew in each pass, so a warning from one description cannot satisfy the check
        // for the next. The warning must appear exactly when no version is returned.
        LogCapture log;
        EXPECT_EQ(Qel::Kep::extractVersionNumber(manager->scenario()), c.version);
        EXPECT_EQ(log.has(QtWarningMsg, {"devices hold versions up to 254"}), !c.version) << log.text().toStdString();
    }
    const QString html = Qel::Kep::htmlEncoderLibDescription(PresetLibSnapshot{}, std::nullopt);
    EXPECT_TRUE(html.endsWith(QStringLiteral("<p>Version: the scenario's description names a version above 254, which "
                                             "devices cannot hold</p>")))
        << html.toStdString();
}

// The committed maps (tests/data/mapping/make_encoder_map.py) are what the device receives, byte for byte.
TEST_F(SnapshotTest, CompleteMapsEqualTheCommittedOnes)
{
    // Every info below refers to this one preset; slot, variant and checksum come from the JSON
    // entry, not from the preset.
    Qel::PresetObject *stand = add(QStringLiteral("A01"), beamSpec(1));
    const QJsonArray libraries =
        QJsonDocument::fromJson(TestData::read(QStringLiteral("mapping/encoder_libraries.json"))).object().value("libraries").toArray();
    // Without this check a missing or broken JSON file would yield an empty array, and the loop
    // would pass without comparing anything.
    ASSERT_EQ(libraries.size(), 3);
    for (const QJsonValue &value : libraries) {
        const QJsonObject library = value.toObject();
        const QString name = library.value("name").toString();
        SCOPED_TRACE(name.toStdString());
        QVector<PresetInfo> infos;
        for (const QJsonValue &entry : library.value("infos").toArray()) {
            const QJsonObject o = entry.toObject();
            PresetInfo info;
            info.preset = stand;
            info.deviceSpecId = quint8(o.value("variant").toInt());
            info.encoderIdx = idx(o.value("encoder").toString().toLatin1().constData());
            info.index = Zan::PresetInfoList::Index(quint8(o.value("position").toInt()), false,
                                                    quint8(o.value("bank").toInt()));
            // Read as a double because QJsonValue::toInt() returns its default for numbers beyond
            // the int range, which checksums above 2147483647 are. A double holds every 32-bit
            // value exactly.
            info.checksum = quint32(o.value("checksum").toDouble());
            infos.append(info);
        }
        // Comparing hex text makes a mismatch readable in the test output.
        EXPECT_EQ(PresetInfo::serializeList(infos).toHex(), TestData::read("mapping/" + name + ".bin").toHex());
    }
}

} // namespace
