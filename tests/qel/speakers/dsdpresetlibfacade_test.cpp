/*
 * Tests how a DsdPresetLibFacade turns a preset library definition into an update for an
 * amplifier, and when such an update counts as available. The fixture keeps two libraries apart:
 * the installed one owns the crossover presets, while the definition under test, usually in a
 * library of its own, lists their ids and the database signatures they must come from. Factory
 * presets travel inside the definition itself. The listed ids are resolved against the installed
 * library, so SetUp has to fill it before a lookup can succeed.
 */
#include "qel/speakers/dsdpresetlibfacade.h"

#include "qel/errors.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/speakers/amp2globalpresetlib.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xovpresetlibdescription.h"
#include "qel/speakers/devicetypeguessing.h"
#include "qel/speakers/presetlibmissingerror.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/crossoverdefinition.h"
#include "support/deviceids.h"
#include "support/presetlistsyncerfixture.h"
#include "support/projecttestsupport.h"
#include "support/testrepository.h"
#include "zan/device/brandmap.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <optional>

using CrossoverDefinition::fullId;
using Qel::DsdPresetLibFacade;
using Dsd = DsdPresetLibFacade::Dsd;

namespace {

const Dsd Installed(QStringLiteral("acme.a"));
const Dsd PresetLib(QStringLiteral("acme.presets"));
constexpr quint16 FactoryModel = 0x1234;

// p("p1") is acme.pl.top.p1 in the error messages below. The manufacturer, product line and
// component ids in presetLib's JSON must spell the same path, or no reference would resolve.
CrossoverDefinition::FullId p(const char *preset)
{
    return fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QString::fromLatin1(preset));
}

// The type and model must match the dsp_type_id and model_ids that presetLib writes for its
// factory library. The default model does; 0x999, for example, finds no factory library.
Zan::DeviceSpecMini amp(quint16 model = FactoryModel)
{
    Zan::DeviceSpecMini spec;
    spec.vendorId = Zan::VendorId(7);
    spec.deviceTypeId = 176_dti;
    spec.modelIds = {model};
    return spec;
}

// The library of installed definitions holds acme.a, whose database carries the crossover presets p1 and
// p2 ("X0", "X1"). A preset library definition lists crossover presets and the database signatures they
// must come from, and carries a factory library of nFactory presets for model 0x1234.
class PresetLibFacadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestRepository::initResources();
        installedDdd = CrossoverDefinition::ddd({p("p1"), p("p2")});
        installed.parseDsdFile(CrossoverDefinition::write(folder, QStringLiteral("a.cvsd"), Installed.toString(), installedDdd));
        ASSERT_TRUE(installed.presetDbForDsd(Installed));
        // Taken from the generated database, not hard-coded, so the signature that a test lists is
        // the one the installed presets really come from.
        signature = installed.presetDbForDsd(Installed)->projectSettings()->dddSignature();
        ASSERT_FALSE(signature.isEmpty());
    }

    // The preset library definition, read into a library of its own. No crossover library when
    // crossoverIds is empty.
    std::unique_ptr<Qel::SpeakerLibrary> presetLib(const QVector<const char *> &crossoverIds,
                                                   const QVector<QByteArray> &signatures, int nFactory = 2, int version = 3)
    {
        QJsonObject top = DsdTest::top(PresetLib.toString());
        top[QStringLiteral("version")] = version;
        // With no ids the whole xov_preset_lib object is left out and the signatures argument has
        // no effect.
        if (!crossoverIds.isEmpty()) {
            QJsonArray ids, sigs;
            for (const char *id : crossoverIds)
                ids.append(QString::fromLatin1(id));
            for (const QByteArray &s : signatures)
                sigs.append(QString::fromLatin1(s.toBase64()));
            // The array keeps the caller's order of ids, which decides the order of xovPresetRefs
            // and of the crossover slots in the update.
            const QJsonObject component{{QStringLiteral("id"), QStringLiteral("top")}, {QStringLiteral("preset_ids"), ids}};
            const QJsonObject line{{QStringLiteral("id"), QStringLiteral("pl")}, {QStringLiteral("components"), QJsonArray{component}}};
            top.insert(QStringLiteral("xov_preset_lib"),
                       QJsonObject{{QStringLiteral("id"), QStringLiteral("lib")},
                                   {QStringLiteral("name"), QStringLiteral("Lib")},
                                   {QStringLiteral("ddd_signatures"), sigs},
                                   {QStringLiteral("manufacturers"),
                                    QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("acme")},
                                                           {QStringLiteral("name"), QStringLiteral("Acme")},
                                                           {QStringLiteral("product_lines"), QJsonArray{line}}}}}});
        }
        QVector<Qel::DsdMember> members = DsdTest::baseMembers();
        if (nFactory > 0) {
            const std::unique_ptr<Zan::DPreset> preset = emptyPreset(4001);
            const QByteArray xml = Zan::PresetXmlWriter::presetToXml(preset.get());
            // The factory presets share one XML text, so a single MD5 sum serves each index entry.
            // It is taken over the very bytes stored as members.
            const QString sum = QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Md5).toHex());
            QJsonArray changes;
            for (int i = 0; i < nFactory; ++i) {
                const QString fnam = QStringLiteral("f%1.xml").arg(i);
                changes.append(QJsonObject{{QStringLiteral("fnam"), fnam}, {QStringLiteral("change"), QStringLiteral("add")},
                                           {QStringLiteral("checksum"), sum}, {QStringLiteral("id"), fnam}});
                // The index names a preset relative to its own folder: fnam f0.xml stands for the
                // member lib/f0.xml, beside lib/index.json.
                members.append({QStringLiteral("lib/") + fnam, xml});
            }
            const QJsonObject index{{QStringLiteral("changelog"),
                                     QJsonArray{QJsonObject{{QStringLiteral("lib_version"), version}, {QStringLiteral("presets"), changes}}}}};
            members.append({QStringLiteral("lib/index.json"), QJsonDocument(index).toJson()});
            top.insert(QStringLiteral("extra_preset_libs"),
                       QJsonArray{QJsonObject{{QStringLiteral("dsp_type_id"), 176},
                                              {QStringLiteral("model_ids"), QJsonArray{FactoryModel}},
                                              {QStringLiteral("index_file"), QStringLiteral("lib/index.json")}}});
        }
        auto library = std::make_unique<Qel::SpeakerLibrary>(projectTestRepository());
        // The counter gives each definition its own file, lib1.cvsd, then lib2.cvsd, so a test
        // that builds several does not overwrite an earlier one.
        library->parseDsdFile(folder.write(QStringLiteral("lib%1.cvsd").arg(++counter), top, members));
        return library;
    }

    // The facade is handed the freshly built definition library but borrows installed, which the
    // fixture owns and which has to outlive the facade.
    DsdPresetLibFacade facade(const QVector<const char *> &crossoverIds, const QVector<QByteArray> &signatures, int nFactory = 2)
    {
        return DsdPresetLibFacade(&installed, PresetLib, presetLib(crossoverIds, signatures, nFactory));
    }

    static QString presetName(const Zan::DPreset *preset)
    {
        return preset->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))).toString();
    }

    DsdTest::Folder folder;
    Qel::SpeakerLibrary installed{projectTestRepository()};
    QByteArray installedDdd;
    QByteArray signature;
    int counter = 0;
};

using Index = Zan::PresetInfoList::Index;

TEST_F(PresetLibFacadeTest, FactoryThenCrossoverPresetsGoToTheReservedBanks)
{
    const DsdPresetLibFacade lib = facade({"p2", "p1"}, {signature});
    EXPECT_EQ(lib.version(), std::optional<int>(3));
    ASSERT_TRUE(lib.amp2GlobalPresetLib(amp()));
    EXPECT_FALSE(lib.amp2GlobalPresetLib(amp(0x999)));
    ASSERT_TRUE(lib.xovPresetLib());
    EXPECT_TRUE(lib.validateExtraLibs());
    EXPECT_TRUE(lib.validateDddCompleteness());

    // The result follows the list in the definition, not the database: p2 comes first and is named
    // X1, p1 second and named X0.
    const QVector<const Zan::DPreset *> refs = lib.xovPresetRefs();
    ASSERT_EQ(refs.size(), 2);
    EXPECT_EQ(presetName(refs.at(0)), QStringLiteral("X1"));
    EXPECT_EQ(presetName(refs.at(1)), QStringLiteral("X0"));

    const auto info = lib.buildUpdateInfoForDevice(Zan::XoverPresetInfoList(), amp());
    ASSERT_EQ(info.presets.size(), 4);
    // The arguments are slot, a flag and bank. Both kinds go to bank 16 and count slots from 1;
    // the flag keeps them apart, true for factory and false for crossover presets. Two of each
    // give slots 1, 2 and again 1, 2.
    const Index expected[] = {Index(1, true, 16), Index(2, true, 16), Index(1, false, 16), Index(2, false, 16)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(info.presets.at(i).index, expected[i]) << i;
    // A comparison of pointers: the update refers to the libraries' own presets and does not copy
    // them, so it can be used only while those libraries live.
    EXPECT_EQ(info.presets.at(0).preset, lib.amp2GlobalPresetLib(amp())->presets().at(0));
    EXPECT_EQ(info.presets.at(2).preset, refs.at(0));
    EXPECT_EQ(info.presets.at(3).preset, refs.at(1));
    EXPECT_EQ(info.versionInfo.bytes, (std::array<quint8, 4>{4, 3, 0, 0}));
    EXPECT_EQ(info.mappingData, Zan::serializeBrandMap(lib.xovPresetLib()->brandMap()));
    EXPECT_FALSE(info.mappingData.isEmpty());
    EXPECT_TRUE(info.slotsToErase.isEmpty());
}

// Only the library's presets that the device holds in a user bank, at a real slot, are erased.
TEST_F(PresetLibFacadeTest, SlotsToEraseAreUserBankCopiesOfTheLibraryPresets)
{
    const DsdPresetLibFacade lib = facade({"p2", "p1"}, {signature});
    struct Case {
        const char *name;
        CrossoverDefinition::FullId id;
        Qel::Amp2::Location location;
        bool withCategories;
        bool erased;
    };
    // The p2 record in bank 2 is erased. Each following row differs in something that must prevent
    // it: bank 16, the active slot, a bare position without a bank, no channel categories, or an
    // id the definition does not list.
    const Case cases[] = {
        {"user bank", p("p2"), Index(3, true, 2), true, true},
        {"reserved bank", p("p1"), Index(3, false, 16), true, false},
        {"active slot", p("p1"), Zan::PresetInfoList::ActiveIndex, true, false},
        {"list position", p("p2"), 4, true, false},
        {"record without categories", p("p2"), Index(5, true, 1), false, false},
        {"not in the library", p("p7"), Index(6, true, 1), true, false},
    };
    for (const Case &c : cases) {
        Zan::XoverPresetInfoList onDevice;
        Zan::XoverPresetInfoList::Info record;
        record.productLineId = std::get<0>(c.id);
        record.componentId = std::get<1>(c.id);
        record.presetId = std::get<2>(c.id);
        if (c.withCategories)
            record.channelCategories = {Zan::ChannelFr};
        record.location = c.location;
        onDevice.addInfo(record);
        const auto info = lib.buildUpdateInfoForDevice(onDevice, amp());
        EXPECT_EQ(info.slotsToErase.size(), c.erased ? 1 : 0) << c.name;
        // EXPECT_EQ does not stop the test, so the list is checked again before first(), which
        // must not be called on an empty list.
        if (c.erased && !info.slotsToErase.isEmpty()) {
            EXPECT_EQ(info.slotsToErase.first(), std::get<Index>(c.location)) << c.name;
        }
    }
}

TEST_F(PresetLibFacadeTest, ReferencesMustBeInstalledFromADatabaseOfAListedSignature)
{
    struct Case {
        const char *name;
        QVector<const char *> ids;
        QVector<QByteArray> signatures;
        QString error; // "" resolves
    };
    // A single bad reference refuses the whole list: p1 is installed, but p7 beside it is not. In
    // the last row p2 is installed, yet its database carries a signature the definition does not
    // list.
    const Case cases[] = {
        {"resolves", {"p1"}, {signature}, QString()},
        {"missing preset", {"p1", "p7"}, {signature}, QStringLiteral("Inconsistent preset lib: Preset acme.pl.top.p7 is missing")},
        {"another signature", {"p2"}, {QByteArray("other")}, QStringLiteral("Inconsistent preset lib: DDD signature mismatch for acme.pl.top.p2")},
    };
    for (const Case &c : cases) {
        // Built outside the try block: construction accepts a definition with broken references,
        // and the error comes from the call that resolves them.
        const DsdPresetLibFacade lib = facade(c.ids, c.signatures);
        QString error;
        try {
            lib.xovPresetRefs();
        } catch (const Qel::InconsistentPresetLibError &e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error) << c.name;
        // The update carries the same refusal and nothing else.
        if (!c.error.isEmpty()) {
            EXPECT_THROW(lib.buildUpdateInfoForDevice(Zan::XoverPresetInfoList(), amp()), Qel::InconsistentPresetLibError) << c.name;
        }
    }
}

// A signature required twice needs two installed databases with it.
TEST_F(PresetLibFacadeTest, CompletenessCountsEachRequiredSignature)
{
    // The order of these checks matters. The signature listed twice fails while acme.a is the one
    // database installed, and passes once acme.b brings the same bytes, two then standing against
    // two required. An empty list requires nothing.
    EXPECT_TRUE(facade({"p1"}, {signature}).validateDddCompleteness());
    EXPECT_TRUE(facade({"p1"}, {}).validateDddCompleteness());
    EXPECT_FALSE(facade({"p1"}, {signature, signature}).validateDddCompleteness());
    EXPECT_FALSE(facade({"p1"}, {QByteArray("other")}).validateDddCompleteness());
    installed.parseDsdFile(CrossoverDefinition::write(folder, QStringLiteral("b.cvsd"), QStringLiteral("acme.b"), installedDdd));
    EXPECT_TRUE(facade({"p1"}, {signature, signature}).validateDddCompleteness());
}

TEST_F(PresetLibFacadeTest, WithoutCrossoverLibraryOnlyFactoryPresets)
{
    const DsdPresetLibFacade lib = facade({}, {}, 3);
    EXPECT_FALSE(lib.xovPresetLib());
    EXPECT_TRUE(lib.xovPresetRefs().isEmpty());
    EXPECT_TRUE(lib.validateDddCompleteness());
    const auto info = lib.buildUpdateInfoForDevice(Zan::XoverPresetInfoList(), amp());
    ASSERT_EQ(info.presets.size(), 3);
    EXPECT_EQ(info.presets.first().index, Index(1, true, 16));
    EXPECT_EQ(info.presets.last().index, Index(3, true, 16));
    EXPECT_TRUE(info.mappingData.isEmpty());
    EXPECT_TRUE(info.slotsToErase.isEmpty());
}

// The definition itself taken from the installed library, and a definition nobody holds.
TEST_F(PresetLibFacadeTest, DefinitionOfTheInstalledLibraryOrNone)
{
    // Without a library passed in, the facade looks the definition up in the installed library
    // itself and reports the version found there.
    const DsdPresetLibFacade own(&installed, Installed);
    EXPECT_EQ(own.presetSpeakerLib(), &installed);
    EXPECT_EQ(own.version(), std::optional<int>(1));
    EXPECT_FALSE(own.xovPresetLib());

    // An unknown definition does not fail on construction and merely has no version; building an
    // update is what throws.
    const DsdPresetLibFacade none(&installed, Dsd(QStringLiteral("acme.none")));
    EXPECT_EQ(none.version(), std::nullopt);
    try {
        none.buildUpdateInfoForDevice(Zan::XoverPresetInfoList(), amp());
        ADD_FAILURE() << "built without a library";
    } catch (const Qel::PresetLibMissingError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Preset Lib missing during upload process."));
    }
}

// Update availability of a real device: its preset list syncer reports the version it holds.
class UpdateDevice : public ActiveStateDevice
{
public:
    using ActiveStateDevice::ActiveStateDevice;
    using Zan::Device::setPresetListSyncer;
};

TEST_F(PresetLibFacadeTest, UpdateAvailability)
{
    const DsdPresetLibFacade available(&installed, PresetLib, presetLib({}, {}, 1, 3));
    const DsdPresetLibFacade unknown(&installed, Dsd(QStringLiteral("acme.none")));
    struct Case {
        const char *name;
        int vendor;
        std::optional<int> onDevice; // none: the list was never read
        const DsdPresetLibFacade *facade;
        bool expected;
    };
    // 255 counts as no library, not as a version: as a number, 255 > 3 would mean newer on the
    // device and no update, yet one is expected. Otherwise 2 < 3 offers an update, while 3 and 4
    // do not. Vendor 7 gets none even with the older version 2.
    const Case cases[] = {
        {"never read", 49, std::nullopt, &available, false},
        {"no valid library on the device", 49, 255, &available, true},
        {"older on the device", 49, 2, &available, true},
        {"same version", 49, 3, &available, false},
        {"newer on the device", 49, 4, &available, false},
        {"vendor without such a library", 7, 2, &available, false},
        {"no facade", 49, 255, nullptr, false},
        {"facade of a definition nobody holds", 49, 255, &unknown, false},
    };
    for (const Case &c : cases) {
        FakeCommunicator communicator;
        UpdateDevice device(&communicator);
        Zan::tDeviceData record;
        record.typeId = 176_dti;
        record.vendorId = Zan::VendorId(c.vendor);
        device.data = Zan::DeviceData(record);
        // Asked before a syncer is attached, the answer is false even in the cases that later
        // expect true, since there is no device version to compare.
        EXPECT_FALSE(Qel::Kep::isPresetLibUpdateAvailable(&device, c.facade, nullptr)) << c.name << ": without a syncer";
        RecordingSyncer syncer(&device);
        device.setPresetListSyncer(&syncer);
        if (c.onDevice) {
            syncer.resyncPresetList();
            ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 1; })) << c.name;
            // The version reaches the syncer through the answer to its own queued request. The
            // test then waits until it is stored, since asking earlier would still see a list that
            // was never read.
            emit communicator.receivedResponse(communicator.queued.at(0), v2Answer(), listAnswer(QList<int>{0}, *c.onDevice));
            ASSERT_TRUE(waitFor([&] { return syncer.presetLibVersion() == std::optional<quint8>(quint8(*c.onDevice)); })) << c.name;
        }
        EXPECT_EQ(Qel::Kep::isPresetLibUpdateAvailable(&device, c.facade, nullptr), c.expected) << c.name;
        // The syncer is a local declared after the device and dies first, so it is detached here
        // to leave the device no dangling pointer.
        device.setPresetListSyncer(nullptr);
    }
}

} // namespace
