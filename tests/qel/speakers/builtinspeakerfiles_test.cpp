/*
 * Reads the speaker definition files built into the program and checks them against each other and
 * with tools from outside. Most tests parse all six into a fresh SpeakerLibrary and then ask it
 * for systems, cabinets, presets and catalogues; the last one copies the files to disk and runs
 * unzip, Python scripts and md5sum on them. The crossover presets tie the files together: the
 * preset library names them and states database signatures, while the databases that hold them lie
 * in the definitions named. A change to one file can therefore fail a check on another.
 */
#include "qel/preset/logicalchannels.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xovpresetlibdescription.h"
#include "qel/speakers/amp2globalpresetlib.h"
#include "qel/speakers/amp2presetlibmetaindex.h"
#include "qel/speakers/dsdpresetlibfacade.h"
#include "qel/speakers/geomjsonrenderer.h"
#include "qel/speakers/projection.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrary_p.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "support/deviceids.h"
#include "support/projecttestsupport.h"
#include "support/testdata.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <string>

using Qel::SpeakerLibrary;

namespace {

// A path into the Qt resources, which other programs can't open; onDisk() makes the copies they
// need.
const QString BuiltIn = QStringLiteral(":/vendor/speaker_library");
const SpeakerLibrary::DsdKey PresetLib(QStringLiteral("generic.preset_lib"));

// Kept in the order in which QDir::Name lists the directory, because allSixReadCompletely compares
// the two lists as a whole.
const QStringList Files{QStringLiteral("General.cvsd"), QStringLiteral("m-range.cvsd"), QStringLiteral("preset-lib.cvsd"),
                        QStringLiteral("r-range.cvsd"), QStringLiteral("rk-range.cvsd"), QStringLiteral("s-range.cvsd")};

// The resource copied to a real file, for the tools outside the program.
QString onDisk(const QTemporaryDir &dir, const QString &name)
{
    const QString target = dir.filePath(name);
    // QFile::copy() doesn't overwrite. outsideToolsAcceptThem copies preset-lib.cvsd twice into
    // the same directory, and the second copy would fail without this.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(BuiltIn + QLatin1Char('/') + name, target));
    return target;
}

// An exception from parseDsdFile() passes through and ends the calling test, unlike in
// allSixReadCompletely, which reports it for the file and goes on.
void readAll(SpeakerLibrary &library)
{
    for (const QString &name : Files)
        library.parseDsdFile(BuiltIn + QLatin1Char('/') + name);
}

} // namespace

TEST(BuiltInSpeakerFilesTest, allSixReadCompletely)
{
    // Finds a file too many as well as a missing one, so a new definition file has to be entered
    // in Files.
    ASSERT_EQ(QDir(BuiltIn).entryList(QDir::Files, QDir::Name), Files);
    SpeakerLibrary library(projectTestRepository());
    for (const QString &name : Files) {
        // Caught inside the loop, so that one unreadable file doesn't hide the state of those
        // after it.
        try {
            const auto read = library.parseDsdFile(BuiltIn + QLatin1Char('/') + name);
            EXPECT_EQ(int(read.second), 49) << name.toStdString();
            EXPECT_TRUE(library.dsdDescriptionByKey(read.first).loadComplete) << name.toStdString();
            EXPECT_TRUE(library.presetDbForDsd(read.first)) << name.toStdString();
        } catch (const Zan::Exception &e) {
            ADD_FAILURE() << name.toStdString() << ": " << e.message().toStdString();
        }
    }
    EXPECT_EQ(library.dsdIds().size(), 6);
    EXPECT_TRUE(library.validateExtraPresetLibs());
    const auto libs = library.amp2GlobalPresetLibs(SpeakerLibrary::DsdKey(QStringLiteral("generic.preset_lib")));
    ASSERT_EQ(libs.size(), 1);
    EXPECT_EQ(libs.first()->version(), 3);
    // The change history has an entry for each version from 1 up to the library's own version, 3.
    EXPECT_EQ(libs.first()->changesPerVersion().keys(), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(library.xovPresetLib(SpeakerLibrary::DsdKey(QStringLiteral("generic.preset_lib"))));

    const auto array = library.systemForId(SpeakerLibrary::SystemId(QStringLiteral("zelvo.r.array")));
    EXPECT_EQ(array.systemCategory, 3);
    EXPECT_EQ(array.filtersetIds.size(), 2);
    const auto cluster = library.systemForId(SpeakerLibrary::SystemId(QStringLiteral("zelvo.m.cluster_bs")));
    EXPECT_EQ(cluster.clusterSetupIdsComplete().size(), 2);
    EXPECT_TRUE(library.containsSystemsForDspType(Zan::VendorId(49), 273_dti));
}

// Every component and frame the views draw has an outline of its own size: seen from the side (x forward,
// z up) its depth and height, from above its depth and width, in metres.
TEST(BuiltInSpeakerFilesTest, everyComponentAndFrameHasACabinetOfItsSize)
{
    // The table lists width, height and depth, while both projections put the depth on their
    // horizontal axis. For zelvo.rk.grid the side view is thus 0.80 wide and 0.50 high, and the
    // view from above 0.80 wide and 0.70 high.
    struct Size
    {
        const char *id;
        double widthM, heightM, depthM;
    };
    const Size sizes[] = {
        {"zelvo.general.point", 0.26, 0.42, 0.26}, {"zelvo.general.sub", 0.55, 0.55, 0.70}, {"zelvo.rk.top", 0.70, 0.40, 0.50},
        {"zelvo.rk.grid", 0.70, 0.50, 0.80},       {"zelvo.r.beam", 0.30, 0.40, 0.30},     {"zelvo.r.frame", 0.40, 0.30, 0.60},
        {"zelvo.m.a", 0.30, 0.45, 0.30},           {"zelvo.m.b", 0.35, 0.50, 0.35},       {"zelvo.s.round", 0.25, 0.25, 0.25},
        {"zelvo.s.wide", 0.35, 0.25, 0.30},
    };
    SpeakerLibrary library(projectTestRepository());
    readAll(library);
    const Qel::Projection side(QVector3D(1, 0, 0), QVector3D(0, 0, 1));
    const Qel::Projection top(QVector3D(1, 0, 0), QVector3D(0, 1, 0));
    QStringList drawn;
    for (const Size &size : sizes) {
        const SpeakerLibrary::ComponentId id(QString::fromLatin1(size.id));
        const Qel::SystemComponentGeometry geometry = library.geometryForId(id);
        // The cabinet is dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(geometry.cabinet) << size.id;
        // Twelve is the number of edges of a plain box; a rounder or more detailed outline has
        // more.
        EXPECT_GE(geometry.cabinet->edges().size(), 12) << size.id;
        const QRectF s = geometry.cabinet->boundingRectForProjection(side);
        const QRectF t = geometry.cabinet->boundingRectForProjection(top);
        EXPECT_NEAR(s.width(), size.depthM, 1e-6) << size.id;
        EXPECT_NEAR(s.height(), size.heightM, 1e-6) << size.id;
        EXPECT_NEAR(t.width(), size.depthM, 1e-6) << size.id;
        EXPECT_NEAR(t.height(), size.widthM, 1e-6) << size.id;
        drawn.append(id.toString());
    }
    QStringList all;
    for (const SpeakerLibrary::ComponentId &id : library.componentIds() + library.frameIds())
        all.append(id.toString());
    all.sort();
    drawn.sort();
    // Sorted lists are compared whole, so it fails both for a component or frame in the files
    // without a row in the table and for a row whose id the library doesn't list.
    EXPECT_EQ(drawn, all);
}

// The generic preset library names crossover presets by product line, component and preset: each must
// lie in the database of the definition its product line names, load and check clean there, and come
// from a database whose signature the library states; every stated signature must belong to a database.
TEST(BuiltInSpeakerFilesTest, everyNamedPresetIsInItsDatabaseWithTheStatedSignature)
{
    SpeakerLibrary library(projectTestRepository());
    readAll(library);
    const Qel::XovPresetLibDescription *xov = library.xovPresetLib(PresetLib);
    ASSERT_TRUE(xov);
    // With no presets the loop below would check nothing and the test would pass.
    ASSERT_FALSE(xov->presets().isEmpty());
    const auto catalogues = library.buildXoverPresetInfoLists();
    for (const auto &id : xov->presets()) {
        const std::string text = DsdId::joinPresetId(id).toStdString();
        // The first part of a preset's id names the definition, and this key picks both the
        // database and the catalogue to search.
        const SpeakerLibrary::DsdKey named(std::get<0>(id).toString());
        const Qel::AbstractPresetDb *db = library.presetDbForDsd(named);
        ASSERT_TRUE(db && db->presetListModel() && db->projectSettings()) << text;
        // A key without a catalogue gives a default-constructed one here, and the preset's
        // coordinates then fail the check that follows.
        const Zan::XoverPresetInfoList &catalogue = catalogues[named];
        const auto coord = catalogue.coordsForPreset(id);
        ASSERT_TRUE(Zan::XoverPresetInfoList::isPresetCoord(coord)) << text;
        // The catalogue's location leads back to the row in the database's own preset list, which
        // is how the entry and the loaded preset are matched.
        const int row = std::get<int>(catalogue.infoByCoords(coord).location);
        EXPECT_TRUE(db->presetListModel()->presetRef(row)) << text;
        EXPECT_TRUE(db->presetListModel()->errorReportsForRow(row).isEmpty()) << text;
        EXPECT_TRUE(xov->dddSignatures().contains(db->projectSettings()->dddSignature())) << text;
    }
    // The same through what an upload of the library reads.
    const Qel::DsdPresetLibFacade facade(&library, PresetLib);
    // The inner check runs inside EXPECT_NO_THROW, so an exception from the facade counts as a
    // failure and the completeness check below still runs.
    EXPECT_NO_THROW(EXPECT_EQ(facade.xovPresetRefs().size(), xov->presets().size()));
    EXPECT_TRUE(facade.validateDddCompleteness());
}

// The factory presets a demo amplifier receives with the library: each named, with live channels that play
// crossover presets the library holds, on outputs of their own, so that one recalled can be played at once.
TEST(BuiltInSpeakerFilesTest, factoryPresetsAreNamedAndPlayLibraryChannels)
{
    SpeakerLibrary library(projectTestRepository());
    readAll(library);
    const auto libs = library.amp2GlobalPresetLibs(PresetLib);
    ASSERT_EQ(libs.size(), 1);
    const auto catalogues = library.buildXoverPresetInfoLists();
    QStringList names;
    for (const Zan::DPreset *preset : libs.first()->presets()) {
        const QString name = preset->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))).toString();
        names.append(name);
        // Channels that refs doesn't list are passed over, so they may lack a name or a crossover
        // preset.
        const QVector<int> refs = Qel::Amp2::readInputRefs(preset);
        int played = 0;
        for (int channel = 0; channel < preset->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag);
             ++channel) {
            if (!refs.contains(channel))
                continue;
            ++played;
            const Zan::TIAddr address = Zan::inputItemAddress(channel);
            EXPECT_FALSE(preset->readValue(address.child(Zan::NameTag)).toString().isEmpty()) << name.toStdString();
            const auto id = Qel::Amp2::readFullId(preset->itemForAddress(address.child(Zan::SpeakerPresetRefTag)));
            // As for the named presets, the first part of the id selects the catalogue; a channel
            // that refers to nothing known ends with coordinates that are no preset's.
            const Zan::XoverPresetInfoList &catalogue = catalogues[SpeakerLibrary::DsdKey(std::get<0>(id).toString())];
            EXPECT_TRUE(Zan::XoverPresetInfoList::isPresetCoord(catalogue.coordsForPreset(id)))
                << name.toStdString() << " channel " << channel;
        }
        // Without this a preset whose channels are all passed over would go through unchecked.
        EXPECT_GE(played, 1) << name.toStdString();
    }
    // Compares number and order as well as the names, so a preset added to the library or moved
    // within it has to be followed here.
    EXPECT_EQ(names, (QStringList{"Warm", "Bright"}));
}

// Each definition's database holds the crossover presets of its own components, one per filter setting
// (a frame or a component without settings has none), and names nothing else.
TEST(BuiltInSpeakerFilesTest, databasesHoldAPresetPerComponentSetting)
{
    SpeakerLibrary library(projectTestRepository());
    readAll(library);
    const auto catalogues = library.buildXoverPresetInfoLists();
    std::set<std::string> expected;
    for (const auto &componentId : library.componentIds()) {
        const auto component = library.componentForId(componentId);
        // Settings are lower-cased to match the joined ids: a setting "Cut" of zelvo.m.a would be
        // expected as zelvo.m.a.cut.
        for (const QString &setting : component.filterSettings)
            expected.insert((componentId.toString() + QLatin1Char('.') + setting.toLower()).toStdString());
    }
    std::set<std::string> held;
    for (auto it = catalogues.cbegin(); it != catalogues.cend(); ++it) {
        for (const auto &info : it.value().infos()) {
            // The set below holds ids without the database they came from, so a preset in the
            // wrong definition's database has to be caught here.
            EXPECT_EQ(info.productLineId.toString(), it.key().toString()) << DsdId::joinPresetId(info.fullId()).toStdString();
            EXPECT_FALSE(info.channelCategories.isEmpty());
            held.insert(DsdId::joinPresetId(info.fullId()).toStdString());
        }
    }
    // Two empty sets would be equal, so this makes sure that there was something to compare.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(held, expected);
}

TEST(BuiltInSpeakerFilesTest, outsideToolsAcceptThem)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    // A machine without these tools skips the test instead of failing it. Python is looked for at
    // the same fixed path from which it is started below.
    if (!QFile::exists(python) || QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "python3, openssl or unzip missing";
    QTemporaryDir dir;
    // A multiset keeps repeated values, so the comparison with the stated signatures also covers
    // how often each one occurs.
    std::multiset<std::string> computed;
    for (const QString &name : Files) {
        const QString file = onDisk(dir, name);
        // With -t unzip unpacks nothing to disk but tests each member against its checksum; exit
        // code 0 means that the archive is intact.
        EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tq"), file}), 0) << name.toStdString();
        QProcess check;
        check.start(python, {TestData::path(QStringLiteral("speakers/check_dsd.py")), file, QString::fromUtf8(Qel::dsdFileKey())});
        // The exit code and the output mean something only once the process has ended, so running
        // past the 60 seconds ends the test.
        ASSERT_TRUE(check.waitForFinished(60000));
        EXPECT_EQ(check.exitCode(), 0) << name.toStdString() << check.readAllStandardError().toStdString();
        const QList<QByteArray> lines = check.readAllStandardOutput().trimmed().split('\n');
        EXPECT_TRUE(lines.contains("presets.ddd")) << name.toStdString();
        // Its preset database carries the signature a script computes from the database's tables.
        QTemporaryDir database;
        // The database has the same name in every archive, so each is unpacked into a directory of
        // its own; in a shared one unzip would ask before overwriting.
        ASSERT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), file, QStringLiteral("presets.ddd"),
                                                              QStringLiteral("-d"), database.path()}),
                  0);
        QProcess signature;
        signature.start(python, {TestData::path(QStringLiteral("project/ddd_signature.py")),
                                 database.filePath(QStringLiteral("presets.ddd"))});
        ASSERT_TRUE(signature.waitForFinished(60000));
        const QByteArray printed = signature.readAllStandardOutput();
        EXPECT_EQ(signature.exitCode(), 0) << name.toStdString() << printed.toStdString()
                                           << signature.readAllStandardError().toStdString();
        // Only the first line printed is taken as the signature. It is compared as text with the
        // output of toHex(), so the script has to print lower-case hex digits.
        computed.insert(printed.split('\n').first().trimmed().toStdString());
    }
    // The preset library states exactly the signatures the script computes for the six databases.
    SpeakerLibrary library(projectTestRepository());
    // The stated signatures are read from the preset library alone; the other five definitions
    // aren't needed for it.
    library.parseDsdFile(BuiltIn + QStringLiteral("/preset-lib.cvsd"));
    ASSERT_TRUE(library.xovPresetLib(PresetLib));
    std::multiset<std::string> stated;
    for (const QByteArray &s : library.xovPresetLib(PresetLib)->dddSignatures())
        stated.insert(s.toHex().toStdString());
    EXPECT_EQ(stated, computed);
    // The factory library's members have the MD5 sums its index lists.
    const QString lib = onDisk(dir, QStringLiteral("preset-lib.cvsd"));
    const QByteArray index = SpeakerLibrary::dataFromZip(lib, QStringLiteral("channel_presets/index.json"));
    const Qel::Amp2PresetLibMetaIndex meta(Zan::JsonObjWithPath::fromData(index, QStringLiteral("index.json")));
    // An empty index would leave the loop over its entries with nothing to check.
    ASSERT_FALSE(meta.currentIndex().isEmpty());
    QTemporaryDir unpacked;
    ASSERT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), lib, QStringLiteral("-d"), unpacked.path()}), 0);
    for (const auto &entry : meta.currentIndex()) {
        QProcess md5sum;
        md5sum.start(QStringLiteral("md5sum"), {unpacked.filePath(QStringLiteral("channel_presets/") + entry.fnam)});
        ASSERT_TRUE(md5sum.waitForFinished());
        // md5sum prints the 32 hex digits of the sum and then the file name, which is cut off
        // here.
        EXPECT_EQ(QString::fromLatin1(md5sum.readAllStandardOutput().left(32)), entry.checksum) << entry.fnam.toStdString();
    }
    // The extracted preset database is an intact SQLite file.
    EXPECT_EQ(sqliteTool(unpacked.filePath(QStringLiteral("presets.ddd")), QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
}
