#include "support/app/apptest.h"

#include "qel/devicetypeids.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/projecttestsupport.h"

#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>

using namespace std::chrono_literals;

AppTest::AppTest() = default;
AppTest::~AppTest() = default;

void AppTest::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    // Test mode puts the data folders under the home folder, read from HOME on every call.
    m_previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_folder.path()));
    const QString settings = folder().filePath(QStringLiteral("settings"));
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    ASSERT_TRUE(QDir().mkpath(appDataFolder()));
    m_installed = std::make_unique<InstalledPrompter>(&prompter);
    Qel::MockDeviceFactory::resetNextUid();
}

void AppTest::TearDown()
{
    EXPECT_EQ(prompter.unansweredCount(), 0) << "a scripted box never came";
    m_deviceManager.reset();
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
    if (!m_deviceManager)
        m_deviceManager = std::make_unique<Qel::DeviceManager>(repository(), QHostAddress(QHostAddress::LocalHost));
    return *m_deviceManager;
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

void AppTest::announce(Zan::MockDevice *device)
{
    device->setAnswerDelay(1ms);
    deviceManager().injectDevice(device);
}
