/*
 * Makes the objects that a run shares and lends them out through accessors. The constructor goes
 * in order of dependency, handing pointers to earlier objects on to later ones, with the scenario
 * database near the end because its models need the configuration. Both databases are opened by
 * the same pattern: look for an old marker, set a new one, open, and after a failed open run the
 * rescue and open once more. The new markers are still set when the constructor returns.
 */
#include "app/start/programrun.h"

#include "app/common/rescuepoints.h"
#include "app/designer/document/presetmanager.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/logging.h"
#include "qel/cuscon/manager.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "qel/presetstore/userpresetlistmodel.h"
#include "qel/project/dbmanager.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/speakers/devicetypeexpert.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QStandardPaths>

namespace {

std::shared_ptr<Qel::DbManager> openProjectDb(Qel::DCRUniversal *repository)
{
    // The check has to come before the new marker is set; otherwise each start would find its own
    // marker and take it for one left behind.
    if (Rescue::hasStartupMarker(Rescue::DesignerMarker))
        Rescue::runRescueBeforeOpeningDb(nullptr);
    // Set before the file is touched, so that a crash while opening leaves the marker for the next
    // start to find.
    Rescue::createStartupMarker(Rescue::DesignerMarker);
    std::shared_ptr<Qel::DbManager> db = Qel::DbManager::makeProjectDbManager(repository);
    if (db->fileState() != Qel::DbManager::Okay) {
        qCWarning(lcApp) << "Project DB couldn't be read...";
        // Gives up the unreadable database before the rescue runs, so that this function no longer
        // holds it while the files may be replaced.
        db.reset();
        Rescue::runRescueAfterOpeningDb(nullptr);
        // The result of this second open is returned whatever its state; the rescue is not
        // repeated.
        db = Qel::DbManager::makeProjectDbManager(repository);
    }
    return db;
}

Qel::ScenarioDbManager::Ptr openScenarioDb(const Qel::DCRUniversal *repository,
                                           Qel::ScenarioConfiguration *configuration)
{
    if (Rescue::hasStartupMarker(Rescue::ScenarioMarker))
        Rescue::runRescueBeforeOpeningScenario(nullptr);
    Rescue::createStartupMarker(Rescue::ScenarioMarker);
    // The speaker definitions first: the devices model, the file checks and the simulation look them up.
    const Qel::ScenarioModelBuilder buildModels = [configuration](Qel::ScenarioDbManager &manager) {
        // The lambda is named because it may be needed twice: a reopened database is a new object
        // and has to get its parts again.
        manager.addPart(configuration->speakerLib());
        manager.addPart(configuration->speakerLibraryModel());
        Qel::buildSimulatedScenarioModels(manager);
    };
    Qel::ScenarioDbManager::Ptr db = Qel::makeProjectDbManager(repository, configuration->dspLibrary(), buildModels);
    // Kept in a variable because the rescue below needs it after db is gone. A Damaged state
    // passes true to the rescue, another unusable state passes false.
    const Qel::ScenarioDbManager::FileState state = Qel::fileState(*db);
    if (!Qel::ScenarioDbManager::isUseable(state)) {
        qCWarning(lcApp) << "Scenario DB couldn't be read: fileState" << int(state);
        db.reset();
        Rescue::runRescueAfterOpeningScenario(nullptr, state == Qel::ScenarioDbManager::FileState::Damaged);
        db = Qel::makeProjectDbManager(repository, configuration->dspLibrary(), buildModels);
    }
    return db;
}

} // namespace

// In the order of making; they go in the reverse, each before what it works on.
struct ProgramRun::Private
{
    // Not owned: the caller keeps it alive for longer than the run.
    Qel::DCRUniversal *repository;
    // Shared, unlike most members, so a caller that copies the pointer can keep the database open
    // beyond the run.
    std::shared_ptr<Qel::DbManager> projectDb;
    std::unique_ptr<PresetManager> presetManager;
    std::unique_ptr<Qel::DeviceManager> deviceManager;
    std::unique_ptr<Qel::FirmwareRepositoryUniversal> firmware;
    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    std::unique_ptr<DemoDeviceController> demoDevices;
    std::unique_ptr<Qel::Cus::Manager> customControllers;
    // Starts as null with a deleter that does nothing. The assignment in the constructor replaces
    // both the pointer and the deleter.
    Qel::ScenarioDbManager::Ptr scenarioDb{nullptr, [](Qel::ScenarioDbManager *) {}};
    std::shared_ptr<const Qel::DeviceTypeExpert> typeExpert;
};

ProgramRun::ProgramRun(Qel::DCRUniversal *repository, const QHostAddress &interfaceAddress, const Options &options)
    : d(std::make_unique<Private>())
{
    // d is complete by now, so if a later step throws, the members made so far are destroyed in
    // reverse order.
    d->repository = repository;
    d->projectDb = openProjectDb(repository);
    d->presetManager = std::make_unique<PresetManager>(repository, d->projectDb.get(), options.flashMbit);
    // The preset manager windows list a device's user presets through the device manager's models.
    Qel::UserPresetListModel::installAsDeviceManagerModel();
    d->deviceManager = std::make_unique<Qel::DeviceManager>(repository, interfaceAddress);
    const QString programFolder = QCoreApplication::applicationDirPath();
    d->firmware = std::make_unique<Qel::FirmwareRepositoryUniversal>(
        QStringLiteral(":/vendor/firmware"), QDir(programFolder).filePath(QStringLiteral("presetlib")));
    // KEP's DSP definitions that come with the program are the demo folder's: given the folder above it.
    const QDir demoFolder =
        options.demoFolder.isEmpty() ? DemoDeviceController::demoFolder(programFolder) : QDir(options.demoFolder);
    // The same demoFolder serves here and for the demo devices below, so the two cannot disagree.
    // The folder above it is found by text alone: "/a/demo" becomes "/a/demo/..", which cleanPath
    // shortens to "/a".
    d->configuration = std::make_unique<Qel::ScenarioConfiguration>(
        repository, QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)),
        QDir(QDir::cleanPath(demoFolder.filePath(QStringLiteral("..")))));
    d->demoDevices =
        std::make_unique<DemoDeviceController>(repository, d->deviceManager.get(), d->firmware.get(), demoFolder);
    d->customControllers = std::make_unique<Qel::Cus::Manager>(d->deviceManager.get(), repository);
    // Linked afterwards because the custom-controller manager is made after the demo devices. It
    // is also destroyed before them, so their destructor must not use this pointer.
    d->demoDevices->setCusConManager(d->customControllers.get());
    // Comes after the configuration, whose speaker library, library model and DSP library are read
    // while the database opens.
    d->scenarioDb = openScenarioDb(repository, d->configuration.get());
    d->typeExpert = std::make_shared<Qel::Kep::DeviceTypeExpert>(d->configuration->speakerLib());
    // Ends the connections when the event loop finishes, while the objects of the run still exist.
    // With the device manager as receiver, Qt drops the connection if the run is destroyed
    // earlier.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, d->deviceManager.get(),
                     &Qel::DeviceManager::stopAllConnections);
}

// Defaulted here rather than in the header, since deleting Private needs its full definition.
ProgramRun::~ProgramRun() = default;

Qel::DCRUniversal *ProgramRun::repository() const
{
    return d->repository;
}

const std::shared_ptr<Qel::DbManager> &ProgramRun::projectDb() const
{
    // The reference itself is valid only as long as the run; a caller that needs the database for
    // longer has to copy the shared pointer.
    return d->projectDb;
}

PresetManager *ProgramRun::presetManager() const
{
    return d->presetManager.get();
}

Qel::DeviceManager *ProgramRun::deviceManager() const
{
    return d->deviceManager.get();
}

Qel::FirmwareRepositoryUniversal *ProgramRun::firmware() const
{
    return d->firmware.get();
}

Qel::ScenarioConfiguration *ProgramRun::configuration() const
{
    return d->configuration.get();
}

DemoDeviceController *ProgramRun::demoDevices() const
{
    return d->demoDevices.get();
}

Qel::Cus::Manager *ProgramRun::customControllers() const
{
    return d->customControllers.get();
}

Qel::ScenarioDbManager *ProgramRun::scenarioDb() const
{
    // Lent only: the run closes this database itself, before the configuration whose parts it
    // uses.
    return d->scenarioDb.get();
}

const std::shared_ptr<const Qel::DeviceTypeExpert> &ProgramRun::typeExpert() const
{
    return d->typeExpert;
}
