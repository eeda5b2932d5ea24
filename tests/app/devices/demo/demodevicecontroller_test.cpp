// The demo devices: what the demo folder gives, when the device manager learns of them, and the
// controllers installed on the devices they fit.

#include "app/devices/demo/demodevicecontroller.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/start/jovmanagerwindow.h"
#include "qel/cuscon/cusconfile.h"
#include "qel/cuscon/overviewmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/projectsettings.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/mockcusconstore.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "qel/virtualdevices/virtualdevice.h"
#include "support/app/apptest.h"
#include "support/app/programfixture.h"
#include "support/deviceids.h"
#include "support/testdata.h"
#include "support/waitfor.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

// Gives each test a demo folder of its own. The controller reads that folder when it is
// constructed, so a test writes its files first and calls controller() afterwards.
class DemoDeviceControllerTest : public AppTest
{
protected:
    void SetUp() override
    {
        // Comes first because the lines below already use folder().
        AppTest::SetUp();
        folder().mkpath(QStringLiteral("demo"));
        demo = QDir(folder().filePath(QStringLiteral("demo")));
        // The id counter is shared by the whole process; without the reset, tests run earlier
        // would shift the ids.
        Qel::MockDeviceFactory::resetNextUid();
    }

    // Every call builds a new controller from the folder's present content, which lets a test
    // compare the results before and after adding a file.
    std::unique_ptr<DemoDeviceController> controller()
    {
        return std::make_unique<DemoDeviceController>(repository(), &deviceManager(), nullptr, demo);
    }

    // A project of that device type written by the program, under the name given.
    void writeProject(const QString &name, int deviceTypeId)
    {
        // Written beside the demo folder under a temporary name and moved in when finished:
        // "b-module.jovp" starts as "b-module.jovp.tmp" and gets its real ending by the rename.
        auto db = Qel::DbManager::makeProjectDbManager(repository(), folder().filePath(name + ".tmp"));
        ASSERT_TRUE(db->projectSettings()->set(QStringLiteral("device_type_id"), deviceTypeId));
        // Releases the project manager before the rename, so the file is not moved while the
        // manager still holds it.
        db.reset();
        ASSERT_TRUE(QFile::rename(folder().filePath(name + ".tmp"), demo.filePath(name)));
    }

    // The hand-made controller file, its data sources replaced.
    void writeController(const QString &name, std::set<Zan::DeviceUniqueId> sources)
    {
        // A failed load leaves definition null, so it is checked before use.
        auto read = Qel::Cus::loadCusConFile(TestData::path(QStringLiteral("cuscon/handmade.cvcd")), repository());
        ASSERT_TRUE(read.definition);
        // Only the device ids change; the file's other definition data and its values are saved as
        // loaded. The ids decide which demo devices receive the controller.
        read.definition->dataSources = std::move(sources);
        ASSERT_TRUE(Qel::Cus::saveCusConFile(*read.definition, read.values.get(), demo.filePath(name)));
    }

    QDir demo;
};

TEST_F(DemoDeviceControllerTest, EmptyOrMissingFolderGivesTheDemoAmpAlone)
{
    // The first folder exists but is empty, the second was never created; both must give the same
    // single amplifier.
    for (const QDir &where : {demo, QDir(folder().filePath(QStringLiteral("not-there")))}) {
        // Constructed directly, because controller() is bound to the fixture's folder.
        const DemoDeviceController made(repository(), &deviceManager(), nullptr, where);
        ASSERT_EQ(made.demoDevices().size(), 1u) << where.path().toStdString();
        const Zan::MockDevice *amp = made.demoDevices().front().get();
        EXPECT_EQ(amp->name(), QStringLiteral("DEMO Amp"));
        EXPECT_EQ(amp->typeId(), 176_dti);
        EXPECT_EQ(amp->deviceData().vendorId(), Zan::VendorId(49));
        // The list holds base class pointers and static_cast checks nothing: this relies on the
        // controller creating VirtualDevice objects.
        EXPECT_TRUE(static_cast<const Qel::VirtualDevice *>(amp)->cusConStore().isEmpty());
    }
}

// Changes the version in a finished project file through a database connection of its own, so that
// files of other versions need not be kept as test data.
void setFileVersion(const QString &path, int version)
{
    {
        // The inner block ends the life of the database handle and the query before
        // removeDatabase; Qt warns that the connection is still in use if either is left. The name
        // keeps it apart from the default connection.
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
    // The leading letters fix the name order. Of the project files, b and c give devices, while a
    // (unreadable presets), d (version 4) and e (no database) are left out.
    writeProject(QStringLiteral("b-module.jovp"), 154);
    writeProject(QStringLiteral("c-v5.ddd"), 154);
    setFileVersion(demo.filePath("c-v5.ddd"), 5);
    writeProject(QStringLiteral("d-v4.jovp"), 154);
    // Versions 4 and 5 lie on either side of the limit: 5 is still accepted, 4 is skipped.
    setFileVersion(demo.filePath("d-v4.jovp"), 4);
    QFile broken(demo.filePath("e-broken.jovp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no database");
    broken.close();
    // A controller file gives no device; it would only be installed on devices it names.
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("cuscon/handmade.cvcd")), demo.filePath("stage.cvcd")));

    const auto made = controller();
    std::vector<Zan::DeviceTypeId> types;
    for (const auto &device : made->demoDevices())
        types.push_back(device->typeId());
    // The two module devices come from b and c, in that order. The amplifier needs no file and is
    // last.
    EXPECT_EQ(types, (std::vector<Zan::DeviceTypeId>{154_dti, 154_dti, 176_dti}))
        << "module project, version-5 file and the amplifier";
    EXPECT_EQ(made->demoDevices().back()->name(), QStringLiteral("DEMO Amp"));
    // The hand-made controller names devices 7 and 9: nothing is sent.
    for (const auto &device : made->demoDevices())
        EXPECT_TRUE(static_cast<const Qel::VirtualDevice *>(device.get())->cusConStore().isEmpty());
}

TEST_F(DemoDeviceControllerTest, ControllersGoToTheDevicesTheyName)
{
    writeController(QStringLiteral("amp.cvcd"), {DemoDeviceController::AmpUid});
    // No demo device has this id, so the file must be passed over without disturbing the other
    // one.
    writeController(QStringLiteral("nobody.cuscon"), {12345_uid});
    const auto made = controller();
    ASSERT_EQ(made->demoDevices().size(), 1u);
    const auto *amp = static_cast<const Qel::VirtualDevice *>(made->demoDevices().front().get());
    ASSERT_EQ(amp->uniqueId(), DemoDeviceController::AmpUid);
    // Read back from what the device stored.
    ASSERT_TRUE(waitFor([&] { return !amp->cusConStore().isEmpty(); }, 10000));
    // The store fills some time after construction, hence the wait. One entry shows that the
    // controller naming 12345 did not land here.
    EXPECT_EQ(amp->cusConStore().entries().size(), 1u);
}

// Controller files name the demo devices by id: a file added before another, or virtual devices made
// earlier in the run, change no id.
TEST_F(DemoDeviceControllerTest, IdsFollowTheFileNamesNotTheFolderOrder)
{
    // In creation order: the folder's files by name, then the amplifier.
    const auto ids = [this] {
        std::vector<Zan::DeviceUniqueId> made;
        // This local controller hides the fixture's folder of the same name. It is destroyed when
        // the lambda returns, so each call starts anew from the files.
        const auto demo = controller();
        for (const auto &device : demo->demoDevices())
            made.push_back(device->uniqueId());
        return made;
    };
    writeProject(QStringLiteral("m-module.jovp"), 154);
    const auto before = ids();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before.at(1), DemoDeviceController::AmpUid);
    const Zan::DeviceUniqueId module = before.at(0);
    // File ids lie above the amplifier's id and below the first id of the mock factory, so the two
    // sources cannot give the same number.
    EXPECT_GT(module.value(), DemoDeviceController::AmpUid.value());
    EXPECT_LT(module, Qel::MockDeviceFactory::FirstUid);

    // Uses up one id of the shared counter. Demo ids must not depend on it, or a saved controller
    // file would name the wrong device.
    Qel::MockDeviceFactory::takeUid();
    EXPECT_EQ(ids(), before) << "another virtual device made first";
    // Sorts before "m-module.jovp" and moves that device from index 0 to 1. Its id has to stay:
    // before is {module, amp}, after is {new, module, amp}.
    writeProject(QStringLiteral("a-first.ddd"), 154);
    const auto after = ids();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after.at(1), module) << "a file before it in the folder";
    EXPECT_EQ(after.at(2), DemoDeviceController::AmpUid);
    EXPECT_NE(after.at(0), module);
}

// A name whose id is taken gets the next free one, within the demo range.
TEST(DemoDeviceIds, ATakenIdPassesToTheNextFree)
{
    // The second argument is the set of ids already taken. With the same name and set the result
    // must repeat, since controller files store it.
    const quint32 first = DemoDeviceController::uidForFile(QStringLiteral("x.jovp"), {}).value();
    EXPECT_EQ(DemoDeviceController::uidForFile(QStringLiteral("x.jovp"), {}).value(), first);
    // File ids run from AmpUid + 1 to AmpUid + 0xFFFF, both included; AmpUid itself is kept for
    // the amplifier.
    const quint32 last = DemoDeviceController::AmpUid.value() + 0xFFFF;
    // A taken id gives way to the next one, wrapping at the end: AmpUid + 5 becomes AmpUid + 6,
    // while AmpUid + 0xFFFF becomes AmpUid + 1. The test handles both cases because it does not
    // fix the id of "x.jovp".
    EXPECT_EQ(DemoDeviceController::uidForFile(QStringLiteral("x.jovp"), {Zan::DeviceUniqueId(first)}).value(),
              first == last ? DemoDeviceController::AmpUid.value() + 1 : first + 1);
    // Two names that differ only in their ending, and an empty name, must also stay within the
    // range.
    for (const QString &name : {QStringLiteral("demo-module.ddd"), QStringLiteral("demo-module.jovp"), QString()}) {
        const quint32 uid = DemoDeviceController::uidForFile(name, {}).value();
        EXPECT_GT(uid, DemoDeviceController::AmpUid.value()) << name.toStdString();
        EXPECT_LE(uid, last) << name.toStdString();
    }
}

TEST_F(DemoDeviceControllerTest, DeviceManagerLearnsOfThemOnTheFirstSwitchOn)
{
    writeProject(QStringLiteral("module.jovp"), 154);
    const auto made = controller();
    ASSERT_EQ(made->demoDevices().size(), 2u);
    QSignalSpy found(&deviceManager(), &Qel::DeviceManager::deviceFound);
    // Switching off before the first switch-on must announce nothing.
    made->setActive(false);
    EXPECT_EQ(found.count(), 0);
    for (const auto &device : made->demoDevices())
        EXPECT_FALSE(device->isOnline());
    made->setActive(true);
    // The second call finds the devices already announced: two devices give two signals, not four.
    made->setActive(true);
    EXPECT_EQ(found.count(), 2);
    for (const auto &device : made->demoDevices())
        EXPECT_TRUE(device->isOnline());
    // Switching off takes the devices offline without announcing anything, so the count stays at
    // 2.
    made->setActive(false);
    EXPECT_FALSE(made->demoDevices().front()->isOnline());
    EXPECT_EQ(found.count(), 2);
}

TEST_F(DemoDeviceControllerTest, DefinitionDeviceIsAnnouncedAtOnceAndStaysOn)
{
    const auto made = controller();
    // Done before the spy exists, so the amplifier's announcement is not counted and the single
    // signal below belongs to the definition's device.
    made->setActive(true);
    QFile::remove(demo.filePath(QStringLiteral("picked.ddd")));
    QSignalSpy found(&deviceManager(), &Qel::DeviceManager::deviceFound);
    // Written after the controller read the folder, so this file can become a device only through
    // injectDdd.
    writeProject(QStringLiteral("picked.ddd"), 154);
    const auto db = Qel::DbManager::makeReadonlyDbManager(repository(), demo.filePath(QStringLiteral("picked.ddd")));
    ASSERT_EQ(db->fileState(), Qel::DbManager::Okay);
    made->injectDdd(db.get());
    ASSERT_EQ(made->definitionDevices().size(), 1u);
    EXPECT_EQ(found.count(), 1);
    // The switch acts on demoDevices alone. A device made from a definition is kept in
    // definitionDevices and stays online.
    made->setActive(false);
    EXPECT_TRUE(made->definitionDevices().front()->isOnline());
    EXPECT_FALSE(made->demoDevices().front()->isOnline());
}

// The demo projects the build puts beside the program: a device of each project and definition, named as
// their designer project names them, and on each device the controller made for it (the amplifier's, and
// the one over both modules).
TEST_F(DemoDeviceControllerTest, TheProgramsDemoProjectsGiveTheirDevicesAndController)
{
    const QDir shipped = DemoDeviceController::demoFolder(QStringLiteral(CORVANA_PROGRAM_FOLDER));
    ASSERT_TRUE(shipped.exists()) << shipped.path().toStdString();
    const DemoDeviceController made(repository(), &deviceManager(), nullptr, shipped);
    std::vector<std::pair<QString, Zan::DeviceTypeId>> devices;
    for (const auto &device : made.demoDevices())
        devices.emplace_back(device->name(), device->typeId());
    // The order is compared too: the devices of the files first, the amplifier last.
    EXPECT_EQ(devices, (std::vector<std::pair<QString, Zan::DeviceTypeId>>{
                           {QStringLiteral("DEMO Module"), 154_dti},
                           {QStringLiteral("DEMO Project Module"), 154_dti},
                           {QStringLiteral("DEMO Amp"), 176_dti}}));
    ASSERT_EQ(devices.size(), 3u);
    for (const auto &device : made.demoDevices()) {
        const auto *demo = static_cast<const Qel::VirtualDevice *>(device.get());
        // Installing takes time, so each device gets up to ten seconds to show its controller.
        EXPECT_TRUE(waitFor([&] { return !demo->cusConStore().isEmpty(); }, 10000))
            << "no controller on " << device->name().toStdString();
        // Exactly one per device: a controller over both modules must appear on each of them, and
        // the amplifier's on no module.
        EXPECT_EQ(demo->cusConStore().entries().size(), 1u) << device->name().toStdString();
    }
}

// Help › Demo Devices in the program over the demo projects the build ships: the device table lists a
// device for each project and definition of the folder, under the name its file gives the demo device,
// besides "DEMO Amp"; the Custom Controllers table lists each controller file of the folder, installed
// on every device it names.
class DemoProjectsProgramTest : public ProgramFixture
{
protected:
    // Takes a copy, so the caller's list keeps its order. That matters for controllers and states,
    // which belong together by index.
    static QStringList sorted(QStringList texts)
    {
        texts.sort();
        return texts;
    }

    // Reads the display text of the top-level rows, as the table shows it.
    static QStringList column(const QAbstractItemModel *model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
};

TEST_F(DemoProjectsProgramTest, TheTablesListTheFoldersDevicesEachWithItsControllers)
{
    const QDir shipped = DemoDeviceController::demoFolder(QStringLiteral(CORVANA_PROGRAM_FOLDER));
    // The expected rows are worked out from the shipped files, so a demo project added later needs
    // no change here. Only the amplifier, which has no file, is named by hand.
    QStringList devices{QStringLiteral("DEMO Amp")};
    for (const QString &name : shipped.entryList({QStringLiteral("*.jovp"), QStringLiteral("*.ddd")}, QDir::Files)) {
        const auto db = Qel::DbManager::makeReadonlyDbManager(repository(), shipped.filePath(name));
        ASSERT_TRUE(db->demoDeviceTable()) << name.toStdString();
        devices << db->demoDeviceTable()->name();
    }
    QStringList controllers;
    QStringList states;
    for (const QString &name : shipped.entryList({QStringLiteral("*.cvcd")}, QDir::Files)) {
        const auto read = Qel::Cus::loadCusConFile(shipped.filePath(name), repository());
        ASSERT_TRUE(read.definition) << name.toStdString();
        controllers << read.definition->displayName();
        // The number is how many devices the file names, so a controller over two modules must
        // reach "Ready (2 Device(s))", meaning installed on both.
        states << QStringLiteral("Ready (%1 Device(s))").arg(read.definition->dataSources.size());
    }
    // Guards against an empty or incomplete folder, for which expected and shown lists could agree
    // without showing anything.
    ASSERT_GE(devices.size(), 3) << "a module project and its definition besides the amplifier";
    ASSERT_GE(controllers.size(), 2) << "a controller for the amplifier and one for a module";

    // Has to be set before the restart, because the program takes the folder from its options when
    // it starts.
    programOptions.demoFolder = shipped.path();
    // An assertion that fails inside the helper leaves only the helper; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(startAgain());
    const QAbstractItemModel *table =
        startWindow().findChild<QTableView *>(QStringLiteral("deviceTableView"))->model();
    // Rows arrive after the start, so the count is awaited before the names are compared. As an
    // expectation it lets the next line still print which names differ.
    EXPECT_TRUE(waitFor([&] { return table->rowCount() == devices.size(); }, 10000));
    EXPECT_EQ(sorted(column(table, DeviceOverviewModel::Name)), sorted(devices));

    const QAbstractItemModel *custom = startWindow().findChild<QTableView *>(QStringLiteral("cusconTableView"))->model();
    // Joins name and status per row, so a status beside the wrong controller is noticed. It reads
    // the model anew on each call, as the polling below needs.
    const auto shown = [&] {
        QStringList rows;
        for (int row = 0; row < custom->rowCount(); ++row)
            rows << custom->index(row, Qel::Cus::OverviewModel::ColName).data().toString() + QStringLiteral(": ")
                        + custom->index(row, Qel::Cus::OverviewModel::ColStatus).data().toString();
        return sorted(rows);
    };
    QStringList expected;
    for (int i = 0; i < controllers.size(); ++i)
        expected << controllers.at(i) + QStringLiteral(": ") + states.at(i);
    EXPECT_TRUE(waitFor([&] { return shown() == sorted(expected); }, 20000));
    // Repeats the awaited condition so that a timeout prints both lists.
    EXPECT_EQ(shown(), sorted(expected));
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
        // A new root for each case, removed at the end of the pass, so folders of one case cannot
        // influence the next.
        QTemporaryDir root;
        // The program's own folder exists in every case; only the demo folders differ. In the
        // "install" case bin holds no demo-projects, so the lookup goes on to
        // prefix/share/corvana/demo-projects.
        QDir().mkpath(root.filePath(QStringLiteral("prefix/bin")));
        for (const QString &folder : c.folders)
            QDir().mkpath(root.filePath(folder));
        // Both sides are cleaned because the comparison is textual: a path written with ".." would
        // differ from the same folder written directly.
        EXPECT_EQ(QDir::cleanPath(DemoDeviceController::demoFolder(root.filePath(QStringLiteral("prefix/bin"))).absolutePath()),
                  QDir::cleanPath(root.filePath(QLatin1String(c.expected))))
            << c.name;
    }
}

} // namespace
