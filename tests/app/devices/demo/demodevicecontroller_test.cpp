// The demo devices: what the demo folder gives, when the device manager learns of them, and the
// controllers installed on the devices they fit.

#include "app/devices/demo/demodevicecontroller.h"
#include "qel/cuscon/cusconfile.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/mockcusconstore.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "qel/virtualdevices/virtualdevice.h"
#include "support/app/apptest.h"
#include "support/testdata.h"
#include "support/waitfor.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

class DemoDeviceControllerTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        folder().mkpath(QStringLiteral("demo"));
        demo = QDir(folder().filePath(QStringLiteral("demo")));
        Qel::MockDeviceFactory::resetNextUid();
    }

    std::unique_ptr<DemoDeviceController> controller()
    {
        return std::make_unique<DemoDeviceController>(repository(), &deviceManager(), nullptr, demo);
    }

    // A project of that device type written by the program, under the name given.
    void writeProject(const QString &name, int deviceTypeId)
    {
        auto db = Qel::DbManager::makeProjectDbManager(repository(), folder().filePath(name + ".tmp"));
        ASSERT_TRUE(db->projectSettings()->set(QStringLiteral("device_type_id"), deviceTypeId));
        db.reset();
        ASSERT_TRUE(QFile::rename(folder().filePath(name + ".tmp"), demo.filePath(name)));
    }

    // The hand-made controller file, its data sources replaced.
    void writeController(const QString &name, std::set<Zan::DeviceUniqueId> sources)
    {
        auto read = Qel::Cus::loadCusConFile(TestData::path(QStringLiteral("cuscon/handmade.cvcd")));
        ASSERT_TRUE(read.definition);
        read.definition->dataSources = std::move(sources);
        ASSERT_TRUE(Qel::Cus::saveCusConFile(*read.definition, read.values.get(), demo.filePath(name)));
    }

    QDir demo;
};

TEST_F(DemoDeviceControllerTest, EmptyOrMissingFolderGivesTheDemoAmpAlone)
{
    for (const QDir &where : {demo, QDir(folder().filePath(QStringLiteral("not-there")))}) {
        const DemoDeviceController made(repository(), &deviceManager(), nullptr, where);
        ASSERT_EQ(made.demoDevices().size(), 1u) << where.path().toStdString();
        const Zan::MockDevice *amp = made.demoDevices().front().get();
        EXPECT_EQ(amp->name(), QStringLiteral("DEMO Amp"));
        EXPECT_EQ(amp->typeId(), 176);
        EXPECT_EQ(amp->deviceData().vendorId(), Zan::VendorId(49));
        EXPECT_TRUE(static_cast<const Qel::VirtualDevice *>(amp)->cusConStore().isEmpty());
    }
}

void setFileVersion(const QString &path, int version)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("version"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE project_settings SET file_version = %1").arg(version)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("version"));
}

TEST_F(DemoDeviceControllerTest, FolderFilesGiveDevicesInNameOrder)
{
    // The committed signed definition holds presets that cannot be read: skipped as broken.
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("project/signed.ddd")), demo.filePath("a-signed.ddd")));
    writeProject(QStringLiteral("b-module.jovp"), 154);
    writeProject(QStringLiteral("c-v5.ddd"), 154);
    setFileVersion(demo.filePath("c-v5.ddd"), 5);
    writeProject(QStringLiteral("d-v4.jovp"), 154);
    setFileVersion(demo.filePath("d-v4.jovp"), 4);
    QFile broken(demo.filePath("e-broken.jovp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no database");
    broken.close();
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("cuscon/handmade.cvcd")), demo.filePath("stage.cvcd")));

    const auto made = controller();
    std::vector<Zan::DeviceTypeId> types;
    for (const auto &device : made->demoDevices())
        types.push_back(device->typeId());
    EXPECT_EQ(types, (std::vector<Zan::DeviceTypeId>{154, 154, 176}))
        << "module project, version-5 file and the amplifier";
    EXPECT_EQ(made->demoDevices().back()->name(), QStringLiteral("DEMO Amp"));
    // The hand-made controller names devices 7 and 9: nothing is sent.
    for (const auto &device : made->demoDevices())
        EXPECT_TRUE(static_cast<const Qel::VirtualDevice *>(device.get())->cusConStore().isEmpty());
}

TEST_F(DemoDeviceControllerTest, ControllersGoToTheDevicesTheyName)
{
    writeController(QStringLiteral("amp.cvcd"), {Qel::MockDeviceFactory::FirstUid});
    writeController(QStringLiteral("nobody.cuscon"), {12345});
    const auto made = controller();
    ASSERT_EQ(made->demoDevices().size(), 1u);
    const auto *amp = static_cast<const Qel::VirtualDevice *>(made->demoDevices().front().get());
    ASSERT_EQ(amp->uniqueId(), Qel::MockDeviceFactory::FirstUid);
    // Read back from what the device stored.
    ASSERT_TRUE(waitFor([&] { return !amp->cusConStore().isEmpty(); }, 10000));
    EXPECT_EQ(amp->cusConStore().entries().size(), 1u);
}

TEST_F(DemoDeviceControllerTest, DeviceManagerLearnsOfThemOnTheFirstSwitchOn)
{
    writeProject(QStringLiteral("module.jovp"), 154);
    const auto made = controller();
    ASSERT_EQ(made->demoDevices().size(), 2u);
    QSignalSpy found(&deviceManager(), &Qel::DeviceManager::deviceFound);
    made->setActive(false);
    EXPECT_EQ(found.count(), 0);
    for (const auto &device : made->demoDevices())
        EXPECT_FALSE(device->isOnline());
    made->setActive(true);
    made->setActive(true);
    EXPECT_EQ(found.count(), 2);
    for (const auto &device : made->demoDevices())
        EXPECT_TRUE(device->isOnline());
    made->setActive(false);
    EXPECT_FALSE(made->demoDevices().front()->isOnline());
    EXPECT_EQ(found.count(), 2);
}

TEST_F(DemoDeviceControllerTest, DefinitionDeviceIsAnnouncedAtOnceAndStaysOn)
{
    const auto made = controller();
    made->setActive(true);
    QFile::remove(demo.filePath(QStringLiteral("picked.ddd")));
    QSignalSpy found(&deviceManager(), &Qel::DeviceManager::deviceFound);
    writeProject(QStringLiteral("picked.ddd"), 154);
    const auto db = Qel::DbManager::makeReadonlyDbManager(repository(), demo.filePath(QStringLiteral("picked.ddd")));
    ASSERT_EQ(db->fileState(), Qel::DbManager::Okay);
    made->injectDdd(db.get());
    ASSERT_EQ(made->definitionDevices().size(), 1u);
    EXPECT_EQ(found.count(), 1);
    made->setActive(false);
    EXPECT_TRUE(made->definitionDevices().front()->isOnline());
    EXPECT_FALSE(made->demoDevices().front()->isOnline());
}

// The demo projects the build puts beside the program: a device of each project and definition, named as
// their designer project names them, and the controller installed on the amplifier it was made for.
TEST_F(DemoDeviceControllerTest, TheProgramsDemoProjectsGiveTheirDevicesAndController)
{
    const QDir shipped = DemoDeviceController::demoFolder(QStringLiteral(CORVANA_PROGRAM_FOLDER));
    ASSERT_TRUE(shipped.exists()) << shipped.path().toStdString();
    const DemoDeviceController made(repository(), &deviceManager(), nullptr, shipped);
    std::vector<std::pair<QString, Zan::DeviceTypeId>> devices;
    for (const auto &device : made.demoDevices())
        devices.emplace_back(device->name(), device->typeId());
    EXPECT_EQ(devices, (std::vector<std::pair<QString, Zan::DeviceTypeId>>{
                           {QStringLiteral("DEMO Module"), 154},
                           {QStringLiteral("DEMO Project Module"), 154},
                           {QStringLiteral("DEMO Amp"), 176}}));
    ASSERT_EQ(devices.size(), 3u);
    const auto *amp = static_cast<const Qel::VirtualDevice *>(made.demoDevices().back().get());
    ASSERT_TRUE(waitFor([&] { return !amp->cusConStore().isEmpty(); }, 10000)) << "no controller on the amplifier";
    EXPECT_EQ(amp->cusConStore().entries().size(), 1u);
}

// Beside the program (a run from the build folder) first, else the install's share folder.
TEST(DemoFolder, BesideTheProgramElseInTheInstall)
{
    const struct {
        const char *name;
        QStringList folders; // below the root; the program lies in root/prefix/bin
        const char *expected;
    } cases[] = {
        {"build folder", {QStringLiteral("prefix/bin/demo-projects")}, "prefix/bin/demo-projects"},
        {"install", {QStringLiteral("prefix/share/corvana/demo-projects")}, "prefix/share/corvana/demo-projects"},
        {"both", {QStringLiteral("prefix/bin/demo-projects"), QStringLiteral("prefix/share/corvana/demo-projects")},
         "prefix/bin/demo-projects"},
        {"neither: the folder beside the program, which gives the amplifier alone", {}, "prefix/bin/demo-projects"},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        QDir().mkpath(root.filePath(QStringLiteral("prefix/bin")));
        for (const QString &folder : c.folders)
            QDir().mkpath(root.filePath(folder));
        EXPECT_EQ(QDir::cleanPath(DemoDeviceController::demoFolder(root.filePath(QStringLiteral("prefix/bin"))).absolutePath()),
                  QDir::cleanPath(root.filePath(QLatin1String(c.expected))))
            << c.name;
    }
}

} // namespace
