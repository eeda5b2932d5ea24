/*
 * Gives each window test a private home and settings folder, and a device manager with virtual
 * devices behind it. The add methods have a factory build a device, keep it in m_devices and hand
 * it to announce(), which either injects it into the manager or puts it behind a loopback peer for
 * the network transport to find. The manager is built on first need, so useLoopbackPeers() has to
 * run before anything that asks for it. TearDown() takes things apart from the users down to what
 * they use.
 */
#include "support/app/apptest.h"

#include "qel/devicetypeids.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/loopback.h"
#include "support/projecttestsupport.h"
#include "support/quickexchanger.h"
#include "support/virtualdevicepeer.h"
#include "support/waitfor.h"
#include "zan/protocol/slipdataexchanger.h"

#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>

using namespace std::chrono_literals;

// Defined here, where the types only forward-declared in the header are complete, as the
// unique_ptr members need for deleting them.
AppTest::AppTest() = default;
AppTest::~AppTest() = default;

void AppTest::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    // Test mode puts the data folders under the home folder, read from HOME on every call.
    m_previousHome = qgetenv("HOME");
    // Must come before appDataFolder() is first used below, or the folder would be made under the
    // real home.
    qputenv("HOME", QFile::encodeName(m_folder.path()));
    const QString settings = folder().filePath(QStringLiteral("settings"));
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings);
    // Both formats are redirected above; this makes settings objects created without an explicit
    // format use INI files.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    ASSERT_TRUE(QDir().mkpath(appDataFolder()));
    m_installed = std::make_unique<InstalledPrompter>(&prompter);
    Qel::MockDeviceFactory::resetNextUid();
}

void AppTest::TearDown()
{
    EXPECT_EQ(prompter.unansweredCount(), 0) << "a scripted box never came";
    if (m_exchanger)
        m_exchanger->stopSendingPing();
    // The manager may still refer to injected devices, and each peer holds a pointer to its
    // device, so the order is manager, peers, devices. The exchanger goes with the manager, hence
    // the pointer is cleared next.
    m_deviceManager.reset();
    m_exchanger = nullptr;
    m_peers.clear();
    m_devices.clear();
    m_installed.reset();
    QSettings::setDefaultFormat(QSettings::NativeFormat);
    qputenv("HOME", m_previousHome);
}


QString AppTest::appDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

Qel::DCRUniversal *AppTest::repository()
{
    // The device manager wants a mutable repository; nothing here changes it.
    return const_cast<Qel::DCRUniversal *>(projectTestRepository());
}

Qel::DeviceManager &AppTest::deviceManager()
{
    if (m_deviceManager)
        return *m_deviceManager;
    if (!m_loopback) {
        m_deviceManager = std::make_unique<Qel::DeviceManager>(repository(), QHostAddress(QHostAddress::LocalHost));
        return *m_deviceManager;
    }
    // The manager owns the exchanger; the plain pointer is kept for changing the watch list and
    // for stopping the pings.
    m_exchanger = new QuickExchanger(QHostAddress(QHostAddress::LocalHost), Zan::AbstractHeader::V2);
    m_exchanger->setPollIntervalMs(50);
    m_deviceManager = std::make_unique<Qel::DeviceManager>(repository(), m_exchanger, new Zan::SlipDataExchanger);
    m_deviceManager->initIpPolling();
    return *m_deviceManager;
}

void AppTest::useLoopbackPeers(LinkFaults faults, unsigned seed)
{
    EXPECT_FALSE(m_deviceManager) << "choose the transport before the device manager is built";
    m_loopback = true;
    m_faults = faults;
    m_seed = seed;
}

Zan::MockDevice *AppTest::addBsaDevice(const QString &name)
{
    Qel::MockDeviceFactory factory(repository());
    factory.setDeviceTypeId(Qel::Dti::Tqro273);
    factory.setName(name);
    std::unique_ptr<Zan::MockDevice> device = factory.buildBsaDevice();
    // Taken before the move below, which leaves device empty; from then on m_devices owns the
    // object.
    Zan::MockDevice *made = device.get();
    m_devices.push_back(std::move(device));
    announce(made);
    return made;
}

bool AppTest::waitUntilFound(const Zan::MockDevice *device, int timeoutMs)
{
    // Compared by unique id, because behind a peer the manager has a device object of its own and
    // not the mock.
    return waitFor([&] { return deviceManager().deviceForUniqueId(device->uniqueId()) != nullptr; }, timeoutMs);
}

Qel::JovMockDevice *AppTest::addJovDevice(int deviceTypeId, const QString &name)
{
    Qel::MockDeviceFactory factory(repository());
    factory.setDeviceTypeId(Zan::DeviceTypeId(deviceTypeId));
    factory.setName(name);
    std::unique_ptr<Qel::JovMockDevice> device = factory.buildJovDevice(Zan::DeviceTypeId(deviceTypeId));
    Qel::JovMockDevice *made = device.get();
    m_devices.push_back(std::move(device));
    announce(made);
    return made;
}

Qel::Amp2MockDevice *AppTest::addAmp2Device(const QString &name, bool withExampleData)
{
    Qel::MockDeviceFactory factory(repository());
    factory.setDeviceTypeId(Qel::Dti::KrelAmp);
    factory.setName(name);
    std::unique_ptr<Qel::Amp2MockDevice> device = factory.buildAmp2Device(withExampleData);
    Qel::Amp2MockDevice *made = device.get();
    m_devices.push_back(std::move(device));
    announce(made);
    return made;
}

void AppTest::announce(Zan::MockDevice *device, bool quick)
{
    if (quick)
        device->setAnswerDelay(1ms);
    if (!m_loopback) {
        deviceManager().injectDevice(device);
        return;
    }
    // Each peer on an address of its own, below this process's first one.
    const QHostAddress address(loopbackAddressOfThisProcess().toIPv4Address() + (quint32(m_peers.size()) << 16));
    // The size is read before the new peer joins: with seed 1 the first peer gets 1 and the second
    // 2, so their links do not drop packets in step. In the address the same count, shifted by 16
    // bits, raises the second octet by one per peer.
    m_peers.push_back(std::make_unique<VirtualDevicePeer>(device, address, m_faults, m_faults, m_seed + m_peers.size()));
    // The list is built afresh from all peers, so the earlier ones stay watched when another is
    // added.
    QList<QHostAddress> watched;
    for (const auto &peer : m_peers)
        watched.append(peer->address());
    // Called for its side effect: the first call creates m_exchanger, which the next line
    // dereferences.
    deviceManager();
    m_exchanger->setWatchlist(watched);
}
