/*
 * Covers the preset data that a definition file can carry: the changelog that indexes a factory
 * preset library, the library built from it, and the signed preset database presets.ddd. The index
 * tests feed JSON straight to Amp2PresetLibMetaIndex, while the fixture's tests write archives and
 * read them through Amp2GlobalPresetLib or a whole SpeakerLibrary. Faulty input is expected to
 * throw a ConfigurationError, except for a wrong checksum, which verifyHashes reports afterwards.
 * Reading factory libraries and preset databases takes a repository; a library without one leaves
 * them out. Size limits come from the settings, so a test that changes them has to restore them.
 */
#include "support/deviceids.h"
#include "support/dspdefinitionfile.h"
#include "support/dsdtestfile.h"
#include "support/sqltestconnection.h"

#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/xovpresetlibdescription.h"
#include "qel/speakers/amp2globalpresetlib.h"
#include "qel/speakers/amp2presetlibmetaindex.h"
#include "qel/speakers/presetlibslots.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/testdata.h"
#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/presetxmlwriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <gtest/gtest.h>

using Qel::Amp2PresetLibMetaIndex;
using Qel::SpeakerLibrary;
using DsdKey = SpeakerLibrary::DsdKey;

namespace {

// The checksum is a label made from the file name, which is enough to see in the index which entry
// won. Tests that verify sums overwrite it with a real one.
QJsonObject change(const QString &fnam, const QString &type, const QString &id, const QString &newId = QString())
{
    QJsonObject e{{QStringLiteral("fnam"), fnam},
                  {QStringLiteral("change"), type},
                  {QStringLiteral("checksum"), QStringLiteral("sum-") + fnam},
                  {QStringLiteral("id"), id}};
    // The key is left out, not stored empty: a replace without new_id keeps the preset's id, while
    // one with new_id renames it.
    if (!newId.isEmpty())
        e.insert(QStringLiteral("new_id"), newId);
    return e;
}

QJsonObject changeset(int version, const QJsonArray &presets, const QStringList &notes = {})
{
    QJsonObject c{{QStringLiteral("lib_version"), version}, {QStringLiteral("presets"), presets}};
    // Without notes the key is missing altogether, which the index has to accept as a version with
    // an empty list.
    if (!notes.isEmpty())
        c.insert(QStringLiteral("description"), QJsonArray::fromStringList(notes));
    return c;
}

Zan::JsonObjWithPath indexJson(const QJsonArray &changelog)
{
    return Zan::JsonObjWithPath(QJsonObject{{QStringLiteral("changelog"), changelog}}, Zan::JsonPath(QStringLiteral("index.json")));
}

// Returns an empty string if the changelog is accepted. Only ConfigurationError is caught, so
// another exception fails the calling test.
QString indexError(const QJsonArray &changelog)
{
    try {
        Amp2PresetLibMetaIndex index(indexJson(changelog));
    } catch (const Zan::ConfigurationError &e) {
        return e.message();
    }
    return QString();
}

// The bytes have to come out the same on each call, since one test takes the checksum from one
// call and the archive member from another.
QByteArray presetXml()
{
    const std::unique_ptr<Zan::DPreset> preset = emptyPreset(4001);
    return Zan::PresetXmlWriter::presetToXml(preset.get());
}

// Gives lower-case hex; the comparison in the library must not depend on the case.
QString md5(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

} // namespace

TEST(Amp2PresetLibMetaIndexTest, compressesTheChangelog)
{
    // Version 0 adds a and b, version 2 replaces a by a2.xml and renames it to c, and version 5
    // removes b. What remains is the single entry c with the file and checksum of the replacement.
    const Amp2PresetLibMetaIndex index(indexJson(QJsonArray{
        changeset(0, QJsonArray{change(QStringLiteral("a.xml"), QStringLiteral("add"), QStringLiteral("a")),
                                change(QStringLiteral("b.xml"), QStringLiteral("add"), QStringLiteral("b"))},
                  {QStringLiteral("first")}),
        changeset(2, QJsonArray{change(QStringLiteral("a2.xml"), QStringLiteral("replace"), QStringLiteral("a"), QStringLiteral("c"))}),
        changeset(5, QJsonArray{change(QStringLiteral("b.xml"), QStringLiteral("remove"), QStringLiteral("b"))},
                  {QStringLiteral("one"), QStringLiteral("two")})}));
    // An assertion that ends the test, since the lines below index the first entry.
    ASSERT_EQ(index.currentIndex().size(), 1);
    EXPECT_EQ(index.currentIndex()[0].id, QStringLiteral("c"));
    EXPECT_EQ(index.currentIndex()[0].fnam, QStringLiteral("a2.xml"));
    EXPECT_EQ(index.currentIndex()[0].checksum, QStringLiteral("sum-a2.xml"));
    EXPECT_EQ(index.finalVersion(), 5);
    // Version 2 has no notes and is still listed, with an empty list. The numbers may have gaps;
    // they only need to rise.
    EXPECT_EQ(index.changesPerVersion().keys(), (QList<int>{0, 2, 5}));
    EXPECT_EQ(index.changesPerVersion().value(5), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(index.changesPerVersion().value(2).isEmpty());
    EXPECT_EQ(index.presetFnams(), QStringList{QStringLiteral("a2.xml")});
}

TEST(Amp2PresetLibMetaIndexTest, duplicateAddsAndRemovesTakeTheFirst)
{
    // The changes apply one after another within a changeset. After the adds the list is x1, y,
    // x2, because a repeated id is appended and not merged. The remove takes the first x, leaving
    // y, x2, and the replace puts y2 where y was, so the order is y2, x2.
    const Amp2PresetLibMetaIndex index(indexJson(QJsonArray{
        changeset(1, QJsonArray{change(QStringLiteral("x1.xml"), QStringLiteral("add"), QStringLiteral("x")),
                                change(QStringLiteral("y.xml"), QStringLiteral("add"), QStringLiteral("y")),
                                change(QStringLiteral("x2.xml"), QStringLiteral("add"), QStringLiteral("x")),
                                change(QStringLiteral("x1.xml"), QStringLiteral("remove"), QStringLiteral("x")),
                                change(QStringLiteral("y2.xml"), QStringLiteral("replace"), QStringLiteral("y"))})}));
    EXPECT_EQ(index.presetFnams(), (QStringList{QStringLiteral("y2.xml"), QStringLiteral("x2.xml")}));
}

// An index holds no more presets than the reserved banks take: one more is refused before any is read,
// also when a later changeset would remove it again; a removal makes room.
TEST(Amp2PresetLibMetaIndexTest, holdsNoMorePresetsThanTheReservedBanksTake)
{
    // The entries share one file name and differ by id, so the limit is shown to count entries,
    // not distinct files.
    const auto adds = [](int count) {
        QJsonArray entries;
        for (int i = 0; i < count; ++i)
            entries.append(change(QStringLiteral("p.xml"), QStringLiteral("add"), QString::number(i)));
        return entries;
    };
    const QJsonArray removeFirst{change(QStringLiteral("p.xml"), QStringLiteral("remove"), QStringLiteral("0"))};
    const QJsonArray addOne{change(QStringLiteral("p.xml"), QStringLiteral("add"), QStringLiteral("new"))};
    // Built from the same constant as the cases, so the test follows when the number of slots
    // changes.
    const QString tooMany = QStringLiteral("more than %1 presets").arg(Qel::MaxPresetLibSlots);
    const struct
    {
        const char *name;
        QJsonArray changelog;
        int presets; // -1: refused
    } cases[] = {
        {"one below the bound", QJsonArray{changeset(0, adds(Qel::MaxPresetLibSlots - 1))}, Qel::MaxPresetLibSlots - 1},
        {"at the bound", QJsonArray{changeset(0, adds(Qel::MaxPresetLibSlots))}, Qel::MaxPresetLibSlots},
        {"one above", QJsonArray{changeset(0, adds(Qel::MaxPresetLibSlots + 1))}, -1},
        {"one above, removed later", QJsonArray{changeset(0, adds(Qel::MaxPresetLibSlots + 1)), changeset(1, removeFirst)}, -1},
        {"at the bound after a removal", QJsonArray{changeset(0, adds(Qel::MaxPresetLibSlots)), changeset(1, removeFirst), changeset(2, addOne)},
         Qel::MaxPresetLibSlots},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.presets < 0) {
            EXPECT_TRUE(indexError(c.changelog).contains(tooMany)) << indexError(c.changelog).toStdString();
        } else {
            EXPECT_EQ(Amp2PresetLibMetaIndex(indexJson(c.changelog)).currentIndex().size(), c.presets);
        }
    }
}

TEST(Amp2PresetLibMetaIndexTest, changelogErrors)
{
    const QJsonArray addA{change(QStringLiteral("a.xml"), QStringLiteral("add"), QStringLiteral("a"))};
    struct Case { QJsonArray changelog; QString error; };
    // Versions have to rise strictly, so 1 after 1 fails, and the lowest possible first version is
    // 0, as -1 already fails against the starting value -1. After a replace renames a to b, the id
    // a is unknown to a later remove. Change types are case-sensitive, and a missing lib_version
    // is reported as a missing integer.
    const Case cases[] = {
        {QJsonArray(), QStringLiteral("\"extra_preset_lib_index:changelog\": Empty changelog.")},
        {QJsonArray{changeset(1, addA), changeset(1, QJsonArray())},
         QStringLiteral("\"extra_preset_lib_index\": Versions in changelog need to be ascending and positive: 1 < 1")},
        {QJsonArray{changeset(-1, addA)}, QStringLiteral("ascending and positive: -1 < -1")},
        {QJsonArray{changeset(0, addA), changeset(1, QJsonArray{change(QStringLiteral("a.xml"), QStringLiteral("remove"), QStringLiteral("a"))}),
                    changeset(2, QJsonArray{change(QStringLiteral("a.xml"), QStringLiteral("remove"), QStringLiteral("a"))})},
         QStringLiteral("\"extra_preset_lib_index\": remove refers to unknown preset: a")},
        {QJsonArray{changeset(0, addA), changeset(1, QJsonArray{change(QStringLiteral("a.xml"), QStringLiteral("replace"), QStringLiteral("a"), QStringLiteral("b"))}),
                    changeset(2, QJsonArray{change(QStringLiteral("a.xml"), QStringLiteral("remove"), QStringLiteral("a"))})},
         QStringLiteral("remove refers to unknown preset: a")},
        {QJsonArray{changeset(0, QJsonArray{change(QStringLiteral("a.xml"), QStringLiteral("replace"), QStringLiteral("a"))})},
         QStringLiteral("replace refers to unknown preset: a")},
        {QJsonArray{changeset(0, QJsonArray{change(QStringLiteral("a.xml"), QStringLiteral("Add"), QStringLiteral("a"))})},
         QStringLiteral("Unknown change type: Add")},
        {QJsonArray{QJsonObject{{QStringLiteral("presets"), QJsonArray()}}}, QStringLiteral("Expected an integer.")},
    };
    for (const Case &c : cases) {
        const QString error = indexError(c.changelog);
        // Only the end of the message is compared, so a case may leave out the JSON path in front
        // when it is not the point.
        EXPECT_TRUE(error.endsWith(c.error)) << c.error.toStdString() << "\n got: " << error.toStdString();
    }
}

// Keeps the archives of a test in one folder; the counter gives them different names, so a library
// opened earlier in a test keeps its own file.
class PresetLibTest : public ::testing::Test
{
protected:
    QJsonObject libJson(const QJsonArray &modelIds, const QString &indexFile = QStringLiteral("lib/index.json"))
    {
        return QJsonObject{{QStringLiteral("dsp_type_id"), 176}, {QStringLiteral("model_ids"), modelIds}, {QStringLiteral("index_file"), indexFile}};
    }

    // A file carrying a library of two presets; checksums as given (default: their MD5 sums).
    QString file(const QString &folder, const QString &checksumA = QString(), int version = 1)
    {
        const QByteArray xml = presetXml();
        // The index and its presets lie in the same folder of the archive, while the index names
        // the presets without that folder. With an empty folder the members lie at the top and get
        // no leading slash.
        const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
        QJsonObject a = change(QStringLiteral("a.xml"), QStringLiteral("add"), QStringLiteral("a"));
        // Only a null string selects the real sum, so a given checksum is written as it is, right
        // or wrong.
        a.insert(QStringLiteral("checksum"), checksumA.isNull() ? md5(xml) : checksumA);
        QJsonObject b = change(QStringLiteral("b.xml"), QStringLiteral("add"), QStringLiteral("b"));
        b.insert(QStringLiteral("checksum"), md5(xml));
        const QJsonObject index{{QStringLiteral("changelog"), QJsonArray{changeset(version, QJsonArray{a, b})}}};
        return folderOnDisk.write(QStringLiteral("p%1.cvsd").arg(++counter), DsdTest::top(),
                                  {{prefix + QStringLiteral("index.json"), QJsonDocument(index).toJson()},
                                   {prefix + QStringLiteral("a.xml"), xml},
                                   {prefix + QStringLiteral("b.xml"), xml}});
    }

    DsdTest::Folder folderOnDisk;
    int counter = 0;
};

TEST_F(PresetLibTest, readsPresetsAndChecksTheirSums)
{
    TestRepository::initResources();
    // The constructor does the reading: it takes the index from the archive, then the presets the
    // index lists.
    const Qel::Amp2GlobalPresetLib lib(Zan::JsonObjWithPath(libJson(QJsonArray{5, 1.5, QStringLiteral("x")}), Zan::JsonPath(QStringLiteral("l"))),
                                       file(QStringLiteral("lib")), &testRepository());
    EXPECT_EQ(lib.dspTypeId, 176);
    // 1.5 and "x" are no integers and both read as 0, so the set holds 5 and a single 0 instead of
    // three values.
    EXPECT_EQ(lib.modelIds, (QSet<quint16>{5, 0}));
    EXPECT_EQ(lib.presets().size(), 2);
    EXPECT_EQ(lib.version(), 1);
    EXPECT_TRUE(lib.verifyHashes());

    // An index at the top of the archive names its presets without a folder.
    const Qel::Amp2GlobalPresetLib top(Zan::JsonObjWithPath(libJson(QJsonArray{5}, QStringLiteral("index.json")), Zan::JsonPath(QStringLiteral("l"))),
                                       file(QString()), &testRepository());
    EXPECT_EQ(top.presets().size(), 2);
    EXPECT_TRUE(top.verifyHashes());

    // Upper-case hex is the same sum; another sum is not.
    const Qel::Amp2GlobalPresetLib upper(Zan::JsonObjWithPath(libJson(QJsonArray{5}), Zan::JsonPath(QStringLiteral("l"))),
                                         file(QStringLiteral("lib"), md5(presetXml()).toUpper()), &testRepository());
    EXPECT_TRUE(upper.verifyHashes());
    LogCapture log;
    const Qel::Amp2GlobalPresetLib wrong(Zan::JsonObjWithPath(libJson(QJsonArray{5}), Zan::JsonPath(QStringLiteral("l"))),
                                         file(QStringLiteral("lib"), QString(32, QLatin1Char('0'))), &testRepository());
    // A wrong sum does not keep the library from being built. The mismatch is found only when
    // verifyHashes is called, so whoever relies on the sums has to call it.
    EXPECT_FALSE(wrong.verifyHashes());
    EXPECT_TRUE(log.has(QtDebugMsg, {"Hash mismatch for", "a.xml", "should be", "00000000"})) << log.text().toStdString();
}

TEST_F(PresetLibTest, refusesBadModelIdsAndMissingMembers)
{
    TestRepository::initResources();
    struct Case { QJsonObject lib; QString error; };
    // Model ids are 16-bit, so the range ends at 65535: 70000 and -1 are refused, not wrapped. The
    // fourth case points index_file at a member that exists but holds XML, and the last one lacks
    // dsp_type_id.
    const Case cases[] = {
        {libJson(QJsonArray{70000}), QStringLiteral("Value 70000 outside allowed range.")},
        {libJson(QJsonArray{-1}), QStringLiteral("Value -1 outside allowed range.")},
        {libJson(QJsonArray{1}, QStringLiteral("lib/none.json")), QStringLiteral("\"lib/none.json\": cannot be opened")},
        {libJson(QJsonArray{1}, QStringLiteral("lib/a.xml")), QStringLiteral("Failed parsing JSON")},
        {QJsonObject{{QStringLiteral("model_ids"), QJsonArray()}, {QStringLiteral("index_file"), QStringLiteral("x")}}, QStringLiteral("Expected an integer.")},
    };
    // One intact archive serves all the cases, so each error stems from the JSON entry alone.
    const QString dsd = file(QStringLiteral("lib"));
    for (const Case &c : cases) {
        try {
            // The temporary is enough, because the reading and the checks under test happen in the
            // constructor.
            Qel::Amp2GlobalPresetLib(Zan::JsonObjWithPath(c.lib, Zan::JsonPath(QStringLiteral("l"))), dsd, &testRepository());
            ADD_FAILURE() << c.error.toStdString();
        } catch (const Zan::ConfigurationError &e) {
            EXPECT_TRUE(e.message().contains(c.error)) << c.error.toStdString() << "\n got: " << e.message().toStdString();
        }
    }
    // A listed preset missing from the archive.
    const QJsonObject index{{QStringLiteral("changelog"),
                             QJsonArray{changeset(0, QJsonArray{change(QStringLiteral("gone.xml"), QStringLiteral("add"), QStringLiteral("g"))})}}};
    const QString broken = folderOnDisk.write(QStringLiteral("broken.cvsd"), DsdTest::top(),
                                              {{QStringLiteral("lib/index.json"), QJsonDocument(index).toJson()}});
    try {
        Qel::Amp2GlobalPresetLib(Zan::JsonObjWithPath(libJson(QJsonArray{1}), Zan::JsonPath(QStringLiteral("l"))), broken, &testRepository());
        ADD_FAILURE();
    } catch (const Zan::ConfigurationError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("\"extra_preset_lib::preset\": lib/gone.xml could not be read"))) << e.message().toStdString();
    }
}

// Preset members are read under the bounds of the file's other members read whole, each of them and all
// of them together: an index naming one member thousands of times parsed and kept it as often, and a
// member was read as far as the preset reader's ceiling. What exceeds a bound is refused with its name.
TEST_F(PresetLibTest, presetMembersAreReadWithinTheMemberBound)
{
    TestRepository::initResources();
    const QByteArray xml = presetXml();
    // An index listing a.xml so many times, and the archive.
    const auto listing = [&](int times) {
        QJsonArray entries;
        for (int i = 0; i < times; ++i) {
            QJsonObject entry = change(QStringLiteral("a.xml"), QStringLiteral("add"), QString::number(i));
            entry.insert(QStringLiteral("checksum"), md5(xml));
            entries.append(entry);
        }
        const QJsonObject index{{QStringLiteral("changelog"), QJsonArray{changeset(0, entries)}}};
        return folderOnDisk.write(QStringLiteral("n%1.cvsd").arg(++counter), DsdTest::top(),
                                  {{QStringLiteral("lib/index.json"), QJsonDocument(index).toJson()},
                                   {QStringLiteral("lib/a.xml"), xml}});
    };
    // The setting is stored outside the test, so the guard removes it even when an assertion ends
    // the test early.
    const auto restore = qScopeGuard([] { QSettings().remove(QLatin1String(SpeakerLibrary::MaxMemberBytesSettingsKey)); });
    const qint64 presetBytes = xml.size();
    const struct
    {
        const char *name;
        qint64 boundBytes;
        int times;
        const char *refusal; // null: read
    } cases[] = {
        {"three presets within a bound of three", 3 * presetBytes, 3, nullptr},
        {"three presets, a byte too many", 3 * presetBytes - 1, 3, "the library's presets hold more than"},
        {"four presets beyond a bound of three", 3 * presetBytes, 4, "the library's presets hold more than"},
        {"a member at the bound", presetBytes, 1, nullptr},
        {"a member a byte beyond it", presetBytes - 1, 1, "is larger than"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the library is built, since that is when the members are read.
        QSettings().setValue(QLatin1String(SpeakerLibrary::MaxMemberBytesSettingsKey), c.boundBytes);
        const QString dsd = listing(c.times);
        try {
            const Qel::Amp2GlobalPresetLib lib(Zan::JsonObjWithPath(libJson(QJsonArray{1}), Zan::JsonPath(QStringLiteral("l"))),
                                               dsd, &testRepository());
            // Getting this far means that nothing was thrown, which is right only for the cases
            // without a refusal text.
            EXPECT_FALSE(c.refusal);
            EXPECT_EQ(lib.presets().size(), c.times);
        } catch (const Zan::ConfigurationError &e) {
            // Has to come before the next check: a null text would become an empty string there,
            // which any message contains.
            ASSERT_TRUE(c.refusal) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.refusal))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("lib/a.xml"))) << e.message().toStdString();
        }
    }
}

TEST_F(PresetLibTest, theLibraryReadsFactoryLibrariesOnlyWithARepository)
{
    QJsonObject top = DsdTest::top(QStringLiteral("acme.line"), 10);
    // This preset library description is plain JSON in the definition, so it is read even without
    // a repository, unlike the factory library added below it.
    top.insert(QStringLiteral("xov_preset_lib"), QJsonObject{{QStringLiteral("id"), QStringLiteral("acme")},
                                                             {QStringLiteral("name"), QStringLiteral("Acme")},
                                                             {QStringLiteral("ddd_signatures"), QJsonArray()},
                                                             {QStringLiteral("manufacturers"), QJsonArray()}});
    top.insert(QStringLiteral("extra_preset_libs"), QJsonArray{libJson(QJsonArray{0x1234})});
    const QByteArray xml = presetXml();
    QJsonObject a = change(QStringLiteral("a.xml"), QStringLiteral("add"), QStringLiteral("a"));
    a.insert(QStringLiteral("checksum"), md5(xml));
    const QJsonObject index{{QStringLiteral("changelog"), QJsonArray{changeset(1, QJsonArray{a})}}};
    const QString dsdFile = folderOnDisk.write(QStringLiteral("db.cvsd"), top,
                                               DsdTest::baseMembers() + QVector<Qel::DsdMember>{{QStringLiteral("lib/index.json"), QJsonDocument(index).toJson()},
                                                                                                {QStringLiteral("lib/a.xml"), xml}});
    const DsdKey key(QStringLiteral("acme.line"));
    {
        // Without a repository the factory libraries are skipped silently: the file still parses,
        // and the list is empty instead of an error being thrown.
        SpeakerLibrary bare(nullptr);
        bare.parseDsdFile(dsdFile);
        EXPECT_FALSE(bare.presetDbForDsd(key));
        EXPECT_TRUE(bare.amp2GlobalPresetLibs(key).isEmpty());
        EXPECT_TRUE(bare.xovPresetLib(key));
        // Both accessors must lead to the same object, one as a plain pointer and one that shares
        // ownership.
        EXPECT_EQ(bare.xovPresetLibOwnership(key).get(), bare.xovPresetLib(key));
    }
    SpeakerLibrary library(projectTestRepository());
    library.parseDsdFile(dsdFile);
    // The archive has no presets.ddd, so there is no database even with a repository.
    EXPECT_FALSE(library.presetDbForDsd(key));
    ASSERT_EQ(library.amp2GlobalPresetLibs(key).size(), 1);
    // The checksum of a.xml was set to its real MD5 sum above, which this check depends on.
    EXPECT_TRUE(library.validateExtraPresetLibs());

    Zan::DeviceSpecMini spec;
    spec.vendorId = Zan::VendorId(10);
    spec.deviceTypeId = 176_dti;
    // A spec finds the library when the vendor is the definition's, 10, the device type is the
    // library's 176 and its one model id is listed. Each change below breaks one of these at a
    // time.
    spec.modelIds = {0x1234};
    EXPECT_EQ(library.amp2GlobalPresetLib(key, spec), library.amp2GlobalPresetLibs(key).first());
    // Two model ids do not match, even though both of them are in the library's list.
    spec.modelIds = {0x1234, 0x1234};
    EXPECT_FALSE(library.amp2GlobalPresetLib(key, spec));
    spec.modelIds = {0x1235};
    EXPECT_FALSE(library.amp2GlobalPresetLib(key, spec));
    // Puts the matching model id back, so that the vendor is the only difference in the last
    // check.
    spec.modelIds = {0x1234};
    spec.vendorId = Zan::VendorId(11);
    EXPECT_FALSE(library.amp2GlobalPresetLib(key, spec));
}

TEST_F(PresetLibTest, presetDatabaseRefusals)
{
    // The committed signed fixture holds presets that are no readable presets: its file state is not Okay.
    const QByteArray ddd = TestData::read(QStringLiteral("project/signed.ddd"));
    struct Case { QString dsdId; int vendor; QByteArray ddd; QString error; };
    // The second case expects only "FileState" without a number, so it does not fix which state a
    // file that is no database gets. In the last three the database is the same as in the first,
    // yet the id is what the error names: it is checked before the state of the file matters.
    const Case cases[] = {
        {QStringLiteral("acme.line"), 10, ddd, QStringLiteral("\"presets.ddd\": FileState 3")},
        {QStringLiteral("acme.line"), 10, QByteArray("not a database"), QStringLiteral("\"presets.ddd\": FileState")},
        // The copy is named after the id: no id that could leave the folder names it.
        {QStringLiteral("../escape"), 10, ddd, QStringLiteral("\"dsd_id\": Id \"../escape\" contains illegal characters")},
        {QStringLiteral("a..b"), 10, ddd, QStringLiteral("\"dsd_id\": Id \"a..b\" contains empty section(s)")},
        {QString(), 10, ddd, QStringLiteral("\"dsd_id\": Id must not be empty")},
    };
    for (const Case &c : cases) {
        QJsonObject top = DsdTest::top(c.dsdId, c.vendor, 2);
        const QString dsdFile = folderOnDisk.write(QStringLiteral("r%1.cvsd").arg(++counter), top,
                                                   {{QStringLiteral("presets.ddd"), c.ddd}});
        // A fresh library for each case, so nothing registered by one can hide the failure of
        // another.
        SpeakerLibrary library(projectTestRepository());
        try {
            library.parseDsdFile(dsdFile);
            ADD_FAILURE() << c.error.toStdString();
        } catch (const Zan::ConfigurationError &e) {
            EXPECT_TRUE(e.message().contains(c.error)) << c.error.toStdString() << "\n got: " << e.message().toStdString();
        }
        // A refused file must not leave a database behind under its id.
        EXPECT_FALSE(library.presetDbForDsd(DsdKey(c.dsdId)));
    }
    // No member, no database, no error.
    SpeakerLibrary library(projectTestRepository());
    LogCapture log;
    // The archive has a description but no further members; the missing database is only noted in
    // the debug log.
    library.parseDsdFile(folderOnDisk.write(QStringLiteral("none.cvsd"), DsdTest::top(), {}));
    EXPECT_FALSE(library.presetDbForDsd(DsdKey(QStringLiteral("acme.line"))));
    EXPECT_TRUE(library.buildXoverPresetInfoLists().isEmpty());
    EXPECT_TRUE(log.has(QtDebugMsg, {"presets.ddd", "does not exist in", "DsdId(\"acme.line\")"})) << log.text().toStdString();
}

// Signed preset databases made by the project's own export: one that fits is registered; the others
// are refused with the reason, and the file's other contents stay readable up to the refusal.
TEST_F(PresetLibTest, presetDatabasesAreCheckedBeforeTheyAreRegistered)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    int n = 0;
    // Writes a signed database, optionally changes it afterwards, and returns the bytes to be
    // packed as presets.ddd. The edit runs after the signing, so that the signature no longer fits
    // the content.
    const auto made = [&](int vendor, int deviceType, const std::function<void(const QString &)> &edit = {}) {
        DspDefinitionFile::Definition d;
        d.vendor = vendor;
        d.deviceType = deviceType;
        d.presets = 2;
        d.presetType = 250;
        const QString path = work.filePath(QStringLiteral("p%1.ddd").arg(++n));
        DspDefinitionFile::write(path, work.filePath(QStringLiteral("w%1").arg(n)), d);
        if (edit)
            edit(path);
        QFile file(path);
        // An EXPECT and not an ASSERT, as the fatal macros return without a value and this lambda
        // returns the bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    // Changes the rows through a plain SQL connection without signing again; the file remains a
    // working database with an outdated signature.
    const auto renamed = [](const QString &path) {
        SqlTestConnection db(path);
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE presets SET name = 'edited'")));
    };
    struct Case
    {
        const char *what;
        QByteArray ddd;
        QString error; // empty: registered
    };
    // The definitions below are written with vendor 10, and only the first database agrees with
    // them in vendor, device type and signature. The others each differ in a single point, so the
    // message shows which check refused them.
    const Case cases[] = {
        {"fits", made(10, 176), QString()},
        {"another device type", made(10, 141), QStringLiteral("\"presets.ddd\": Unsupported dti 141")},
        {"another vendor", made(11, 176), QStringLiteral("\"presets.ddd\": VendorId mismatch")},
        {"edited after signing", made(10, 176, renamed), QStringLiteral("\"presets.ddd\": Invalid signature")},
    };
    for (const Case &c : cases) {
        const QString dsdFile = folderOnDisk.write(QStringLiteral("d%1.cvsd").arg(++counter),
                                                   DsdTest::top(QStringLiteral("acme.line"), 10, 2),
                                                   {{QStringLiteral("presets.ddd"), c.ddd}});
        SpeakerLibrary library(projectTestRepository());
        LogCapture log;
        // Stays empty if the file parses, which is what the accepted case compares with.
        QString error;
        try {
            library.parseDsdFile(dsdFile);
        } catch (const Zan::ConfigurationError &e) {
            error = e.message();
        }
        const DsdKey key(QStringLiteral("acme.line"));
        if (c.error.isEmpty()) {
            EXPECT_EQ(error, QString()) << c.what;
            // Ends the test if there is no database, because the next line dereferences the
            // pointer.
            ASSERT_TRUE(library.presetDbForDsd(key)) << c.what;
            EXPECT_EQ(library.presetDbForDsd(key)->presetListModel()->rowCount(), 2) << c.what;
            EXPECT_TRUE(log.has(QtDebugMsg, {"Registering presets for DSD"})) << c.what;
        } else {
            EXPECT_TRUE(error.contains(c.error)) << c.what << "\n got: " << error.toStdString();
            EXPECT_FALSE(library.presetDbForDsd(key)) << c.what;
        }
    }
}

// A file read again with other presets under the same id (a rescan) puts its database's copy in the
// place of the first's; the database opened on the first copy, still held, keeps reading its own.
TEST_F(PresetLibTest, aPresetDatabaseReadAgainLeavesTheOneOpenedBefore)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The number of presets also names the files, so the two calls with 2 and 3 write separate
    // databases and archives. Both archives carry the id acme.line, which makes the second reading
    // a replacement.
    const auto dsdWithPresets = [&](int presets) {
        DspDefinitionFile::Definition d;
        d.vendor = 10;
        d.deviceType = 176;
        d.presets = presets;
        d.presetType = 250;
        const QString path = work.filePath(QStringLiteral("p%1.ddd").arg(presets));
        DspDefinitionFile::write(path, work.filePath(QStringLiteral("w%1").arg(presets)), d);
        QFile ddd(path);
        EXPECT_TRUE(ddd.open(QIODevice::ReadOnly));
        return folderOnDisk.write(QStringLiteral("r%1.cvsd").arg(presets), DsdTest::top(QStringLiteral("acme.line"), 10, 2),
                                  {{QStringLiteral("presets.ddd"), ddd.readAll()}});
    };
    const DsdKey key(QStringLiteral("acme.line"));
    SpeakerLibrary library(projectTestRepository());
    library.parseDsdFile(dsdWithPresets(2));
    // Shares ownership, so this database stays open after the library has put another one in its
    // place.
    const std::shared_ptr<Qel::DbManager> first = library.sharedPresetDbForDsd(key);
    ASSERT_TRUE(first);
    // The second file has the same id, so its database takes the place of the first while first is
    // still open.
    library.parseDsdFile(dsdWithPresets(3));
    ASSERT_TRUE(library.presetDbForDsd(key));
    EXPECT_EQ(library.presetDbForDsd(key)->presetListModel()->rowCount(), 3);
    // Runs the query again, so the count below comes from the database file and not from rows
    // fetched before the second reading. If the new copy had overwritten the old one on disk, 3
    // presets could appear here instead of 2.
    ASSERT_TRUE(first->presetListModel()->select());
    EXPECT_EQ(first->presetListModel()->rowCount(), 2);
}
