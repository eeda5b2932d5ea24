#include "app/devices/demo/demodevicecontroller.h"

#include "app/logging.h"
#include "qel/cuscon/cusconfile.h"
#include "qel/cuscon/manager.h"
#include "qel/devicetypeids.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/submitcuscondefinitionrequest.h"

#include <QFileInfo>

using namespace std::chrono_literals;

namespace {

// Project files older than this lack what a demo device is built from.
constexpr int OldestUsableFileVersion = 5;
constexpr auto DemoAnswerDelay = 5ms;
constexpr Zan::VendorId DemoAmpVendor = Zan::VendorId(49);

// Files only, by name; nothing for a folder that is not there.
QStringList filesOf(const QDir &folder, const QStringList &patterns)
{
    if (!folder.exists())
        return {};
    QStringList paths;
    for (const QString &name : folder.entryList(patterns, QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

} // namespace

DemoDeviceController::DemoDeviceController(const Qel::DCRUniversal *dcr, Qel::DeviceManager *deviceManager,
                                           const Qel::FirmwareRepositoryUniversal *firmwareRepository,
                                           const QDir &demoFolder, QObject *parent)
    : QObject(parent)
    , m_dcr(dcr)
    , m_deviceManager(deviceManager)
{
    Q_ASSERT(dcr && deviceManager);
    Qel::MockDeviceFactory factory(dcr);
    QSet<Zan::DeviceUniqueId> takenUids{AmpUid};
    for (const QString &path : filesOf(demoFolder, {QStringLiteral("*.ddd"), QStringLiteral("*.jovp")}))
        tryAddDdd(path, factory, takenUids);
    tryAddAmp2(factory, firmwareRepository);
    // Controller files of the creator besides those of older versions.
    for (const QString &path : filesOf(demoFolder, {QStringLiteral("*.cuscon"), QStringLiteral("*.cvcd")}))
        tryAddCusCon(path);
}

DemoDeviceController::~DemoDeviceController()
{
    m_definitionDevices.clear();
    m_demoDevices.clear();
}

QDir DemoDeviceController::demoFolder(const QString &programFolder)
{
    // The install layout is fixed relative to bin/ (cmake/CorvanaInstall.cmake), as for the manual.
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QStringLiteral("demo-projects"));
    const QString installed = QDir::cleanPath(folder.filePath(QStringLiteral("../share/corvana/demo-projects")));
    return QDir(!QFileInfo(beside).isDir() && QFileInfo(installed).isDir() ? installed : beside);
}

Zan::DeviceUniqueId DemoDeviceController::uidForFile(const QString &fileName, const QSet<Zan::DeviceUniqueId> &taken)
{
    // FNV-1a: the same on every run and platform, unlike qHash's seeded one.
    quint32 hash = 2166136261u;
    for (const char c : fileName.toUtf8()) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    constexpr quint32 Ids = 0xFFFF;
    quint32 offset = hash % Ids;
    for (quint32 tried = 0; tried < Ids && taken.contains(Zan::DeviceUniqueId(AmpUid.value() + 1 + offset)); ++tried)
        offset = (offset + 1) % Ids;
    return Zan::DeviceUniqueId(AmpUid.value() + 1 + offset);
}

void DemoDeviceController::tryAddDdd(const QString &path, Qel::MockDeviceFactory &factory, QSet<Zan::DeviceUniqueId> &takenUids)
{
    const std::unique_ptr<Qel::DbManager> db = Qel::DbManager::makeReadonlyDbManager(m_dcr, path);
    if (db->fileState() != Qel::DbManager::Okay) {
        qCCritical(lcApp) << "Project file used for Demo Device" << path << "is broken, code" << int(db->fileState());
        return;
    }
    const int version = db->getFileVersion();
    if (version < OldestUsableFileVersion) {
        qCCritical(lcApp).nospace() << "File version of " << path
                                    << " too old for Demo Device creation, version=" << version;
        return;
    }
    try {
        const Zan::DeviceUniqueId uid = uidForFile(QFileInfo(path).fileName(), takenUids);
        factory.setUniqueId(uid);
        m_demoDevices.push_back(factory.buildDeviceFromDb(db.get()));
        takenUids.insert(uid);
    } catch (const Zan::Exception &e) {
        qCCritical(lcApp) << "Demo Device from" << path << "could not be built:" << e.what();
    }
}

void DemoDeviceController::tryAddAmp2(Qel::MockDeviceFactory &factory,
                                      const Qel::FirmwareRepositoryUniversal *repository)
{
    factory.setName(QStringLiteral("DEMO Amp"));
    factory.setDeviceTypeId(Qel::Dti::KrelAmp);
    factory.setVendorId(DemoAmpVendor);
    factory.setUniqueId(AmpUid);
    if (repository)
        factory.setFirmwareVersion(repository->versionNumber(factory.deviceData()));
    m_demoDevices.push_back(factory.buildDevice(false));
}

void DemoDeviceController::tryAddCusCon(const QString &path)
{
    Qel::Cus::CusConFileContents contents = Qel::Cus::loadCusConFile(path, m_dcr);
    if (!contents.definition)
        return;
    const std::shared_ptr<const Zan::CusConDefinition> definition(std::move(contents.definition));
    const QString name = definition->technicalName();
    for (const auto &device : m_demoDevices) {
        if (!definition->isCompleteForDevice(device->uniqueId()))
            continue;
        const QString deviceName = device->technicalName();
        qCDebug(lcApp) << "Sending CusCon" << name << "to" << deviceName << "...";
        auto *request = new Zan::SubmitCusConDefinitionRequest(device.get(), definition);
        connect(request, &Zan::AbstractRequest::finished, this,
                [name, deviceName] { qCDebug(lcApp) << "Success:" << name << "to" << deviceName; });
        connect(request, &Zan::AbstractRequest::failed, this, [name, deviceName](Zan::AbstractRequest::FailureReason r) {
            qCWarning(lcApp) << "Failed:" << name << "to" << deviceName << ":" << int(r);
        });
        request->send();
    }
}

void DemoDeviceController::setActive(bool active)
{
    for (const auto &device : m_demoDevices)
        device->setOnline(active);
    if (!active || !m_firstActivation)
        return;
    QSet<Zan::Device *> withControllers;
    for (const auto &device : m_demoDevices) {
        device->setAnswerDelay(DemoAnswerDelay);
        m_deviceManager->injectDevice(device.get());
        if (Qel::DCRUniversal::hasCusConSupport(device->deviceData()))
            withControllers.insert(device.get());
    }
    if (m_cusConManager)
        m_cusConManager->updateCusConListForDevices(withControllers);
    m_firstActivation = false;
}

void DemoDeviceController::injectDdd(const Qel::DbManager *db)
{
    Qel::MockDeviceFactory factory(m_dcr);
    std::unique_ptr<Zan::MockDevice> device = factory.buildDeviceFromDb(db);
    device->setAnswerDelay(DemoAnswerDelay);
    m_deviceManager->injectDevice(device.get());
    m_definitionDevices.push_back(std::move(device));
}
