/*
 * Exercises the preset table model by adding, editing and removing presets through it and
 * comparing the outcome with raw SQL on the same database. A preset is stored together with a
 * device spec whose row and component rows can be shared, so many checks count rows as well as
 * values. Content edits change the preset in memory first and reach the database later, which is
 * why the edit tests watch somethingChanged and hasPendingChanges. Row id 1 belongs to the virtual
 * matrix preset, so ids of added presets lie above 1. The last test runs openssl and python3 as
 * separate processes and needs both on the machine.
 */
#include "qel/presetstore/presetssystemmodel.h"

#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/virtualmatrixpresetobject.h"
#include "qel/store/devicespec.h"
#include "support/deviceids.h"
#include "support/persistentobjectaccess.h"
#include "support/presetstorefixture.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSignalSpy>

#include <cmath>

namespace {

using Qel::DeviceSpec;
using Qel::Kep::DeviceCategory;

// Only the model varies, so two calls with the same argument give equal specs and calls with
// different models give specs that must not share a row.
DeviceSpec amplifierSpec(quint16 model = 3)
{
    DeviceSpec s;
    s.category = DeviceCategory::Amplifier;
    s.vendorId = Zan::VendorId(49);
    s.deviceTypeId = 176_dti;
    s.modelId = model;
    return s;
}

// The cluster setup and the angle of the last component are the two things a caller can vary.
// Everything else is fixed, so a difference in row counts can be traced to one of them.
DeviceSpec speakerSpec(const QString &setup, double lastAngle = 5.0)
{
    DeviceSpec s;
    s.category = DeviceCategory::SpeakerSystem;
    s.vendorId = Zan::VendorId(29);
    s.deviceTypeId = 257_dti;
    s.systemType = QStringLiteral("line.12");
    s.clusterSetup = setup;
    s.components = {{QStringLiteral("top"), 0.0}, {QStringLiteral("mid"), 2.5}, {QStringLiteral("sub"), lastAngle}};
    return s;
}

TEST_F(PresetStoreTest, FreshScenarioHoldsOnlyTheVirtualMatrixPreset)
{
    EXPECT_EQ(presets->nNonVirtualPresets(), 0);
    ASSERT_NE(presets->virtualMatrixPresetObject(), nullptr);
    EXPECT_EQ(presets->virtualMatrixPresetObject()->myId(), 1);
    EXPECT_TRUE(presets->validatePresets());
}

// A spec row is reused only when the whole spec is equal, including cluster setup and component
// angles. The foreign keys are checked after each insertion, because a preset must never point at
// a spec row that is not there.
TEST_F(PresetStoreTest, SpecRowsAreSharedOnlyByEqualSpecs)
{
    struct Step
    {
        const char *what;
        QString name;
        DeviceSpec spec;
        int specRows; // rows of preset_device_spec after the step
    };
    // The steps build on one another, so specRows is a running total: A and B share row 1, C adds
    // the second, D and E share the third, F adds the fourth. G differs from D only by
    // std::nextafter(5.0, 6.0), the next double above 5.0, so a comparison with a tolerance, or an
    // angle rounded on its way to the database, would leave the count at 4.
    const Step steps[] = {
        {"first amplifier preset", "A", amplifierSpec(), 1},
        {"same amplifier model", "B", amplifierSpec(), 1},
        {"other model", "C", amplifierSpec(4), 2},
        {"speaker system", "D", speakerSpec("flown"), 3},
        {"same system, same setup", "E", speakerSpec("flown"), 3},
        {"other cluster setup", "F", speakerSpec("stacked"), 4},
        {"last bit of one angle", "G", speakerSpec("flown", std::nextafter(5.0, 6.0)), 5},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        const auto preset = userPreset(s.name);
        // Id 1 is taken by the virtual matrix preset, so a successful insertion has to give a
        // higher one.
        EXPECT_GT(presets->addPresetWithSpecInternal(preset.get(), s.spec), 1);
        EXPECT_EQ(sql("SELECT COUNT(*) FROM preset_device_spec;").toInt(), s.specRows);
        EXPECT_EQ(specs->rowCount(), s.specRows);
        expectForeignKeysHold();
    }
    // Components keep their order, and read back in it.
    EXPECT_EQ(sql("SELECT component_type FROM preset_device_spec_component WHERE device_spec_id = "
                  "(SELECT device_spec_id FROM preset WHERE name='D') ORDER BY id;"),
              QStringLiteral("top\nmid\nsub"));
    // The lookup needs the name and the spec to match. D was stored for the flown setup, so the
    // same name with the stacked setup finds nothing, although a row for that spec exists through
    // F.
    const Qel::PresetObject *d = presets->presetObjectByNameAndType(QStringLiteral("D"), speakerSpec("flown"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->deviceSpecObj()->spec() == speakerSpec("flown"));
    EXPECT_EQ(presets->presetObjectByNameAndType(QStringLiteral("D"), speakerSpec("stacked")), nullptr);
}

TEST_F(PresetStoreTest, EqualSpecsWithinOneTransactionShareTheirRow)
{
    const auto a = userPreset(QStringLiteral("A"));
    const auto b = userPreset(QStringLiteral("B"));
    // Both insertions run on the query of one transaction, so the second has to find the spec row
    // written by the first before anything is committed. The transaction's result is whatever the
    // lambda returns, here the id of B.
    const int id = presets->addObjectTransaction([&](QSqlQuery &query) {
        presets->sqlAddPreset(query, a.get(), speakerSpec("flown"));
        return presets->sqlAddPreset(query, b.get(), speakerSpec("flown"));
    });
    EXPECT_GT(id, 0);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM preset_device_spec;"), QStringLiteral("1"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM preset_device_spec_component;"), QStringLiteral("3"));
}

// Names have to be unique per device spec, not across the table: "Show" for model 7 keeps its name
// although model 3 already has a "Show" with other content.
TEST_F(PresetStoreTest, AddOrFindRenamesOnlyWhatDiffers)
{
    const QString name22 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV");
    struct Step
    {
        const char *what;
        QString name;
        double gain;
        DeviceSpec spec;
        QString storedAs;
        bool added;
    };
    // The steps build on one another. Gain -3 clashes with the stored "Show" and becomes "Show 1",
    // -6 clashes with both and becomes "Show 2", and -3 again is recognised as the stored "Show 1"
    // even though it is offered as "Show". The 22-letter name fits as it is; with a suffix it is
    // cut to 20 letters so that the " 1" brings it back to 22.
    const Step steps[] = {
        {"new", "Show", 0.0, amplifierSpec(), "Show", true},
        {"identical", "Show", 0.0, amplifierSpec(), "Show", false},
        {"different content", "Show", -3.0, amplifierSpec(), "Show 1", true},
        {"again different", "Show", -6.0, amplifierSpec(), "Show 2", true},
        {"same as the suffixed one", "Show", -3.0, amplifierSpec(), "Show 1", false},
        {"other device spec", "Show", -9.0, amplifierSpec(7), "Show", true},
        {"long name", name22, 0.0, amplifierSpec(), name22, true},
        {"long name differs", name22, -1.0, amplifierSpec(), "ABCDEFGHIJKLMNOPQRST 1", true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // Adding and finding both return a valid id, so the row count is what tells them apart.
        const int before = presets->rowCount();
        const auto preset = userPreset(s.name, s.gain);
        const int id = presets->addOrFindPresetWithSpecRenamingIfNeeded(preset.get(), s.spec);
        ASSERT_GT(id, 1);
        EXPECT_EQ(presets->rowCount(), before + (s.added ? 1 : 0));
        EXPECT_EQ(sql(QStringLiteral("SELECT name FROM preset WHERE id=%1;").arg(id)), s.storedAs);
        // The final name is written back into the caller's preset too, also when an existing row
        // was found: the fifth step passes "Show" and ends with "Show 1".
        EXPECT_EQ(preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}).toString(), s.storedAs);
    }
}

TEST_F(PresetStoreTest, RemovingPresetsClearsLinksAndOrphanedSpecs)
{
    const auto a = userPreset(QStringLiteral("A"));
    const auto b = userPreset(QStringLiteral("B"));
    const int idA = presets->addPresetWithSpecInternal(a.get(), speakerSpec("flown"));
    const int idB = presets->addPresetWithSpecInternal(b.get(), speakerSpec("flown"));
    // Makes A the local preset of a DSP. The DSP row goes in before the device row that names it,
    // as foreign keys are being enforced.
    sql(QStringLiteral("PRAGMA foreign_keys=ON; INSERT INTO dsp(id, device_type_id, local_preset_id) VALUES(7, 176, %1);"
                       "INSERT INTO device(id, category, name, dsp_id) VALUES(7, 0, 'amp', 7);")
            .arg(idA));
    // Without this check, a failed insertion would let the later count of 0 pass without any link
    // having been cleared.
    ASSERT_EQ(sql("SELECT COUNT(*) FROM dsp WHERE local_preset_id IS NOT NULL;"), QStringLiteral("1"));

    presets->object(presets->rowById(idA))->remove();
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM dsp WHERE local_preset_id=%1;").arg(idA)), QStringLiteral("0"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM preset_device_spec;"), QStringLiteral("1")); // B still uses it
    expectForeignKeysHold();

    presets->object(presets->rowById(idB))->remove();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM preset_device_spec;"), QStringLiteral("0"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM preset_device_spec_component;"), QStringLiteral("0"));
    EXPECT_EQ(specs->rowCount(), 0);
    expectForeignKeysHold();

    // The virtual matrix stays.
    presets->virtualMatrixPresetObject()->remove();
    // Calling remove() on the virtual matrix preset must leave its row in place, as the other
    // tests rely on id 1 being there.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM preset WHERE id=1;"), QStringLiteral("1"));
}

TEST_F(PresetStoreTest, BurstOfEditsGivesOneWrite)
{
    const auto a = userPreset(QStringLiteral("A"));
    const int id = presets->addPresetWithSpecInternal(a.get(), amplifierSpec());
    Qel::PresetObject *object = presets->presetObject(presets->rowById(id));
    // The spy is attached after the insertion, so it counts only what the edits below cause.
    QSignalSpy changes(object, &Qel::AbstractPersistentObject::somethingChanged);
    // Ten edits about 5 ms apart end with gain -9. They have to be gathered into one write, and
    // that write has to carry the last value, not the first.
    for (int i = 0; i < 10; ++i) {
        object->preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::GainTag}, -double(i), false);
        QTest::qWait(5);
    }
    ASSERT_TRUE(waitFor([&] { return !object->hasPendingChanges() && changes.count() > 0; }));
    // Nothing is pending any more, but a surplus write could still follow. The extra wait gives it
    // time to show up in the count.
    QTest::qWait(150);
    EXPECT_EQ(changes.count(), 1);
    const QByteArray stored = storedPlainXml(id);
    EXPECT_EQ(stored, Zan::PresetXmlWriter::presetToXml(object->preset()));
}

TEST_F(PresetStoreTest, RenamingWritesNameAndXmlTogether)
{
    const auto a = userPreset(QStringLiteral("A"));
    const int id = presets->addPresetWithSpecInternal(a.get(), amplifierSpec());
    Qel::PresetObject *object = presets->presetObject(presets->rowById(id));
    // Leaves an XML write pending, so that the rename on the next line meets unsaved content.
    object->preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::GainTag}, -4.0, false);
    Qel::writeText(*object, QStringLiteral("name"), QStringLiteral("Renamed"));
    // Attached after the rename on purpose: the rename's own write is not counted, and any signal
    // from here on would mean the XML was written a second time.
    QSignalSpy changes(object, &Qel::AbstractPersistentObject::somethingChanged);
    ASSERT_TRUE(waitFor([&] { return !object->hasPendingChanges(); }));
    QTest::qWait(150);
    EXPECT_EQ(changes.count(), 0); // the pending XML write was taken along
    EXPECT_EQ(sql(QStringLiteral("SELECT name FROM preset WHERE id=%1;").arg(id)), QStringLiteral("Renamed"));
    const QByteArray xml = storedPlainXml(id);
    EXPECT_TRUE(xml.contains("Renamed"));
    EXPECT_EQ(xml, Zan::PresetXmlWriter::presetToXml(object->preset()));
}

TEST_F(PresetStoreTest, ForcedSaveCarriesTheLatestEditOnce)
{
    const auto a = userPreset(QStringLiteral("A"));
    const int id = presets->addPresetWithSpecInternal(a.get(), amplifierSpec());
    Qel::PresetObject *object = presets->presetObject(presets->rowById(id));
    object->preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::GainTag}, -7.0, false);
    QSignalSpy changes(object, &Qel::AbstractPersistentObject::somethingChanged);
    // The statement passed in does nothing, so what gets written is the pending edit alone. The
    // count is checked without running the event loop, which means the write and its signal must
    // happen inside this call.
    ASSERT_TRUE(object->carryOutSqlNow([] {}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(object->hasPendingChanges());
    QTest::qWait(200);
    EXPECT_EQ(changes.count(), 1); // no second write of the same XML
    const QByteArray xml = storedPlainXml(id);
    EXPECT_EQ(xml, Zan::PresetXmlWriter::presetToXml(object->preset()));
}

TEST_F(PresetStoreTest, VirtualMatrixFollowsTheSubsystems)
{
    for (const char *name : {"Main", "Front", "Delay"})
        addSubsystem(QString::fromLatin1(name));
    // Gives input 0 two EQ nodes on top of the three new subsystems, so
    // restoreConsistencyWithSubsystems has to cope with both changes together.
    presets->performOperationOnVmPreset([](Zan::DPreset *p) {
        p->setNChildren(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}, Zan::EqTag, 2);
    });
    EXPECT_FALSE(presets->validateVMPreset());
    presets->restoreConsistencyWithSubsystems();
    EXPECT_TRUE(presets->validateVMPreset());
    // Outputs count from 0 and follow the order in which the subsystems were added, so output 2
    // carries the third name.
    EXPECT_EQ(presets->virtualMatrixPresetObject()->nameForOutput(2), QStringLiteral("Delay"));

    // Stored at once.
    presets->reload();
    EXPECT_TRUE(presets->validateVMPreset());

    addSubsystem(QStringLiteral("Fill"));
    EXPECT_FALSE(presets->validateVMPreset());
    // This time the test does not call restoreConsistencyWithSubsystems. Reloading the scenario
    // with this file version has to bring the preset in line with the fourth subsystem by itself.
    sql("UPDATE scenario SET file_version=4;");
    manager->reloadScenarioOnly();
    EXPECT_TRUE(presets->validateVMPreset());
}

TEST_F(PresetStoreTest, ChecksumIsTheCrcOfThePlainXmlWhateverTheStoredForm)
{
    const auto a = userPreset(QStringLiteral("A"), -2.0);
    const int id = presets->addPresetWithSpecInternal(a.get(), amplifierSpec());
    const QByteArray xml = Zan::PresetXmlWriter::presetToXml(a.get());
    // Adds a second row with the same XML in plain form, bypassing the model. The hex literal
    // avoids any quoting of the XML, and the cast makes SQLite store it as text instead of a blob.
    sql(QStringLiteral("INSERT INTO preset(name, xml, device_spec_id) SELECT 'plain', CAST(x'%1' AS TEXT), "
                       "device_spec_id FROM preset WHERE id=%2;")
            .arg(QString::fromLatin1(xml.toHex()))
            .arg(id));
    // The row was inserted behind the model's back, so the model has to read the table again
    // before it can show it.
    presets->updateCache();
    ASSERT_EQ(presets->nNonVirtualPresets(), 2);
    const quint32 encrypted = presets->presetObject(presets->rowById(id))->xmlChecksum();
    const quint32 plain = presets->presetsWithoutVM().last()->xmlChecksum();
    EXPECT_EQ(encrypted, plain);
    // Two checksums of 0 would be equal as well, so equality alone does not prove that either XML
    // was read.
    EXPECT_NE(encrypted, 0u);
}

} // namespace

namespace {

// Uses EXPECT rather than ASSERT because GoogleTest's ASSERT macros work only in functions that
// return void. After a failure it therefore still returns whatever output there was.
QByteArray runTool(const QString &program, const QStringList &args, const QByteArray &input)
{
    QProcess tool;
    tool.start(program, args);
    tool.write(input);
    // Both tools read their input to its end. With the channel left open they would keep waiting
    // and the ten-second limit would run out.
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(10000)) << qPrintable(program);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    return tool.readAllStandardOutput();
}

TEST_F(PresetStoreTest, OutsideToolsReadTheStoredXmlAndItsChecksum)
{
    const auto a = userPreset(QStringLiteral("Tools"), -5.0);
    const int id = presets->addPresetWithSpecInternal(a.get(), amplifierSpec());
    // The stored bytes are binary while sql() gives text, so they are fetched as hex and decoded
    // here.
    const QByteArray stored =
        QByteArray::fromHex(sql(QStringLiteral("SELECT hex(xml) FROM preset WHERE id=%1;").arg(id)).toLatin1());
    ASSERT_GT(stored.size(), 16);

    // The container's 16-byte header is plain; the rest is AES-128-CBC under the MD5 of the password.
    const QByteArray key = QCryptographicHash::hash(Qel::FileEncryptionPw::value(), QCryptographicHash::Md5).toHex();
    // The -K and -iv options take hex, so the 16 bytes of each are passed as 32 digits. The header
    // is cut off first, since openssl would otherwise decrypt it as data.
    const QByteArray xml = runTool(QStringLiteral("openssl"),
                                   {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-128-cbc"),
                                    QStringLiteral("-K"), QString::fromLatin1(key), QStringLiteral("-iv"),
                                    QString(32, QLatin1Char('0'))},
                                   stored.mid(16));
    EXPECT_EQ(xml, Zan::PresetXmlWriter::presetToXml(a.get()));

    const QByteArray crc = runTool(QStringLiteral("/usr/bin/python3"),
                                   {QStringLiteral("-c"),
                                    QStringLiteral("import sys, zlib; print(zlib.crc32(sys.stdin.buffer.read()))")},
                                   xml);
    // Python prints the CRC as an unsigned decimal with a line end, hence trimmed() and an
    // unsigned conversion. It was computed from the decrypted XML, so the model's checksum must be
    // that of the plain text.
    EXPECT_EQ(crc.trimmed().toULongLong(), presets->presetObject(presets->rowById(id))->xmlChecksum());
}

} // namespace
