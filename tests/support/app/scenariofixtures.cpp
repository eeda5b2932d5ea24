/*
 * Builds a scenario database over real models for tests, and project files for the tests that open
 * them. The constructor writes two amplifier definitions into its temporary folder, loads the
 * speaker library and creates the manager over both; for Kind::Filled, fill() then adds devices,
 * listeners and a group, partly through the models and partly by SQL, and the models are reloaded.
 * The ids of what was added are kept in m_filled. The static helpers put files of an old, a too
 * new and an incomplete project into a folder of the caller.
 */
#include "support/app/scenariofixtures.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/project/dsplibrary.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/kepenums.h"
#include "qel/store/sqlfunctions.h"
#include "support/dspdefinitionfile.h"
#include "support/projecttestsupport.h"
#include "support/testdata.h"
#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using Qel::Kep::DeviceCategory;

const char *const BuiltInDefinitions[] = {"General.cvsd", "m-range.cvsd", "r-range.cvsd", "rk-range.cvsd", "s-range.cvsd"};
// Needs a v17.cvp in the test data: writeNewerFile() copies it and marks the copy as 18.
constexpr int NewestOldVersion = 17;
// The device types, vendor and model go into the definition files and again into fill()'s calls
// that add the amplifiers, so both sides have to use these constants.
constexpr int JovAmpDeviceType = 154;
constexpr int JovAmpPresetType = 6500;
constexpr int Amp2DeviceType = 176;
constexpr int Amp2PresetType = 4001;
constexpr int Vendor = 0x31;
constexpr int BeamDeviceType = 273;
constexpr int BeamPresetType = 252;
constexpr int DefinitionModel = 2;

// Two analogue inputs; the outputs play their sum and the second.
void shapeJovBase(Zan::DPreset *preset, int)
{
    // The counts come first, as the writes below address inputs and outputs by index.
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, 2);
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, 2);
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::InputTypeTag}, int(Zan::InputAnalog1), false);
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 1, Zan::InputTypeTag}, int(Zan::InputAnalog2), false);
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::InputTypeTag}, int(Zan::InputAnalogSum), false);
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::InputTypeTag}, int(Zan::InputAnalog2), false);
}

// Two analogue channels, each feeding two outputs.
void shapeAmp2Base(Zan::DPreset *preset, int)
{
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, 2);
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, 4);
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::InputTypeTag}, int(Zan::InputAnalog1), false);
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 1, Zan::InputTypeTag}, int(Zan::InputAnalog2), false);
    // Outputs 0 and 1 refer to input 0, outputs 2 and 3 to input 1. The source is given by
    // reference here, not by input type as in shapeJovBase().
    for (int o = 0; o < 4; ++o)
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::InputRefTag}, o / 2, false);
}

// The DSP definitions of the two amplifiers, written into the folder; the library over them.
std::unique_ptr<Qel::DspLibrary> amplifierDefinitions(const QDir &folder)
{
    const QString fixtures = folder.filePath(QStringLiteral("definitions"));
    QDir().mkpath(fixtures);
    const struct {
        const char *file;
        int deviceType;
        int presetType;
        const char *modelName;
        void (*shape)(Zan::DPreset *, int);
    } amplifiers[] = {
        {"jov.ddd", JovAmpDeviceType, JovAmpPresetType, "Jov Rack Amp", shapeJovBase},
        {"krel.ddd", Amp2DeviceType, Amp2PresetType, "Krel Rack Amp", shapeAmp2Base},
    };
    for (const auto &a : amplifiers) {
        DspDefinitionFile::Definition d;
        d.vendor = Vendor;
        d.deviceType = a.deviceType;
        d.model = DefinitionModel;
        d.presetType = Zan::PresetTypeId(a.presetType);
        d.modelName = QString::fromLatin1(a.modelName);
        d.shape = a.shape;
        // The work path, such as "work-jov.ddd", differs for each definition and lies beside the
        // "definitions" folder, not in it.
        DspDefinitionFile::write(QDir(fixtures).filePath(QLatin1String(a.file)),
                                 folder.filePath(QStringLiteral("work-") + QLatin1String(a.file)), d);
    }
    return std::make_unique<Qel::DspLibrary>(projectTestRepository(), QDir(fixtures),
                                             QDir(folder.filePath(QStringLiteral("base"))));
}

} // namespace

ScenarioFixture::ScenarioFixture(Kind kind)
{
    EXPECT_TRUE(m_folder.isValid());
    m_dspLibrary = amplifierDefinitions(QDir(m_folder.path()));
    m_library = std::make_unique<Qel::SpeakerLibrary>(projectTestRepository());
    // The leading colon makes these Qt resources, so they have to be built into the test program.
    for (const char *file : BuiltInDefinitions)
        m_library->parseDsdFile(QStringLiteral(":/vendor/speaker_library/") + QLatin1String(file));
    // The manager gets plain pointers to both libraries, which therefore exist before it and have
    // to outlive it. The callback works on the manager it is handed, because m_manager is assigned
    // only when this call returns.
    m_manager = Qel::makeTemporaryDbManager(projectTestRepository(), m_dspLibrary.get(), [this](Qel::ScenarioDbManager &m) {
        m.addPart(m_library.get());
        Qel::buildScenarioModels(m);
    });
    if (kind == Kind::Filled) {
        fill();
        // fill() writes the beam array's rows by SQL, past the models; without the reload the
        // lookup by id below would have no object to find.
        m_manager->reloadModels();
        // As a new beam-steered system gets them: the outputs of its definition's default filter set.
        auto *devices = m_manager->part<Qel::DevicesModel>();
        if (auto *beam = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(
                devices->deviceObject(devices->rowById(m_filled.beamArray))))
            beam->resetToDefaultFilterset(true);
    }
}

ScenarioFixture::~ScenarioFixture()
{
    m_manager.reset(); // before the library its objects ask
}

// Binds the values to the question marks in order. The returned id means something only after an
// INSERT; fill() uses it to link the rows that follow.
int ScenarioFixture::exec(const QString &statement, const QVariantList &values) const
{
    QSqlQuery query(m_manager->database());
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    Qel::execOrThrow(query);
    return query.lastInsertId().toInt();
}

// A void function of its own because ASSERT_NE returns on failure, which does not compile in a
// constructor.
void ScenarioFixture::fill()
{
    auto *devices = m_manager->part<Qel::DevicesModel>();
    ASSERT_NE(devices, nullptr);
    using SystemId = DsdId::IdType<DsdId::SystemPhantom>;
    using SetupId = DsdId::IdType<DsdId::ClusterSetupPhantom>;
    m_filled.lineArray = devices->addSpeakerSystem(SystemId(QStringLiteral("zelvo.rk.line")), QStringLiteral("Main Left"));
    m_filled.cluster = devices->addSpeakerSystemCluster(SystemId(QStringLiteral("zelvo.m.cluster")),
                                                        SetupId(QStringLiteral("ba")), QStringLiteral("Front Fill"), Zan::DeviceUniqueId(0));
    // Stored as a project holds it: the model refuses the library's beam-steered systems (their DSP type is
    // not a beam type) or throws from the new object's preset check.
    const int beamDsp = exec(QStringLiteral("INSERT INTO dsp (device_type_id, active_preset_id, model_id, vendor_id, "
                                            "user_preset, master_gain, user_input, filter_state) VALUES (?, 65536, 2, ?, ?, 0, 1, 0)"),
                             {BeamDeviceType, Vendor, projectTestRepository()->createEmptyXmlPreset(BeamPresetType)});
    // Rows go in from the referenced to the referring: the dsp row's id is needed here, and this
    // row's id in the system, component and group rows below.
    m_filled.beamArray = exec(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, ?)"),
                              {int(DeviceCategory::SpeakerSystem), QStringLiteral("Beam Right"), beamDsp});
    // Only the device id is bound; the array stands at (4, 0, 6) with neither cluster setup nor
    // auto EQ.
    exec(QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, dir_phi, "
                        "gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, is_solo) "
                        "VALUES (?, 'zelvo.r.array', 4, 0, 6, 0, 0, 0, 0, NULL, 0, NULL, 0)"),
         {m_filled.beamArray});
    for (int k = 0; k < 2; ++k)
        exec(QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, filter_setting) "
                            "VALUES (?, 'zelvo.r.beam', 0, 0, 0)"),
             {m_filled.beamArray});
    // Has to follow the inserts above, which put the system and its two components in place under
    // this id.
    devices->addSpeakerSystemConnectionFromVM(m_filled.beamArray);
    m_filled.jovAmp = devices->addDspAmplifier(Zan::DeviceTypeId(JovAmpDeviceType), Zan::DeviceUniqueId(0), DefinitionModel, Zan::VendorId(Vendor),
                                               QStringLiteral("Jov Rack"), {0, false, 0});
    m_filled.amp2 = devices->addAmplifier2(Zan::DeviceTypeId(Amp2DeviceType), Zan::DeviceUniqueId(0), DefinitionModel, Zan::VendorId(Vendor),
                                           QStringLiteral("Krel Rack"), {});
    // An id of 1 fails here too, not just 0 or a negative one. EXPECT lets the filling go on, so
    // one run reports every device that is missing.
    EXPECT_GT(m_filled.lineArray, 1);
    EXPECT_GT(m_filled.cluster, 1);
    EXPECT_GT(m_filled.beamArray, 1);
    EXPECT_GT(m_filled.jovAmp, 1);
    EXPECT_GT(m_filled.amp2, 1);
    auto *listeners = m_manager->part<Qel::ListenerObjectsModel>();
    ASSERT_NE(listeners, nullptr);
    using Type = Qel::Kep::ListenerObjectType;
    for (int k = 0; k < 3; ++k)
        m_filled.positions.append(listeners->addListenerObject(Type::Position));
    // The ids are appended in this order: areas[0] is the rectangle, areas[4] the annular sector.
    // Reordering the list changes what an index means.
    for (Type shape : {Type::Rectangle, Type::Trapezium, Type::RightTrapezium, Type::CircularSector, Type::AnnularSector})
        m_filled.areas.append(listeners->addListenerObject(shape));
    m_filled.averagingGroup = listeners->addListenerObject(Type::AveragingGroup);
    // A group is a row of the device table as well, told apart by its category and without a DSP.
    m_filled.group = exec(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, NULL)"),
                          {int(DeviceCategory::SpeakerGroup), QStringLiteral("Mains")});
    // The cluster and the amplifiers stay outside the group.
    for (int member : {m_filled.lineArray, m_filled.beamArray})
        exec(QStringLiteral("INSERT INTO device_group_devices (group_id, member_id) VALUES (?, ?)"), {m_filled.group, member});
}

// Takes the two characters after the "v": "v07.cvp" gives 7. Sorting by name gives ascending
// versions as long as the numbers have two digits. Without matching files the result is empty.
QVector<int> ScenarioFixture::oldFileVersions()
{
    QVector<int> versions;
    const QStringList files = QDir(TestData::path(QStringLiteral("scenario"))).entryList({QStringLiteral("v*.cvp")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        versions.append(file.mid(1, 2).toInt());
    return versions;
}

QString ScenarioFixture::copyOldFile(const QDir &folder, int version)
{
    // Padded to two digits, so version 7 becomes "v07.cvp", the form oldFileVersions() reads.
    const QString name = QStringLiteral("v%1.cvp").arg(version, 2, 10, QLatin1Char('0'));
    const QString target = folder.filePath(name);
    // QFile::copy() does not overwrite, so a copy from an earlier call has to go first.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/") + name), target)) << name.toStdString();
    // The copy takes over the permissions of its source; from a read-only source tree it could not
    // be opened for writing.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QString ScenarioFixture::writeNewerFile(const QDir &folder)
{
    const QString target = folder.filePath(QStringLiteral("newer.cvp"));
    QFile::remove(target);
    // The copy is moved, not duplicated: afterwards the folder has no v17.cvp, not even one a test
    // put there before. A test that needs both calls copyOldFile() again.
    EXPECT_TRUE(QFile::rename(copyOldFile(folder, NewestOldVersion), target));
    {
        // The inner block ends the query and the database handle before removeDatabase(), which
        // must not find the connection in use. The connection's own name leaves the default
        // connection alone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scenario_fixture_newer"));
        db.setDatabaseName(target);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        // Only the number changes, to 18; the tables stay those of version 17.
        EXPECT_TRUE(query.exec(QStringLiteral("UPDATE scenario SET file_version = %1").arg(NewestOldVersion + 1)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("scenario_fixture_newer"));
    return target;
}

QString ScenarioFixture::writeFileWithMissingDefinition(const QDir &folder)
{
    const QString target = folder.filePath(QStringLiteral("missing-definition.cvp"));
    QFile::remove(target);
    // A separate filled scenario, gone on return with its database; only the file written to the
    // target remains.
    ScenarioFixture scenario(Kind::Filled);
    const int id = scenario.exec(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, NULL)"),
                                 {int(DeviceCategory::SpeakerSystem), QStringLiteral("Unknown")});
    // The system type is one the speaker library does not define, so the row is inserted directly.
    // The device has no DSP either.
    scenario.exec(QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, "
                                 "dir_phi, gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, is_solo) "
                                 "VALUES (?, 'nobody.no.system', 0, 8, 6, 0, 0, 0, 0, NULL, 0, NULL, 0)"),
                  {id});
    // The rows above bypassed the models, so these are brought up to date before the project is
    // written.
    scenario.manager().reloadModels();
    EXPECT_TRUE(Qel::writeProject(scenario.manager(), target));
    return target;
}
