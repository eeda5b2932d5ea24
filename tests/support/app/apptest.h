#pragma once

// The fixture of the window tests: the shared test main's offscreen Qt and QStandardPaths test mode, plus
// a temporary home (so the application data folder of test mode lies inside it), INI settings in the test
// folder, the scripted prompter installed, and a device manager on loopback that announces the virtual
// devices a test adds. Nothing is sent: discovery is never started.

#include "support/app/scriptedprompter.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Zan {
class MockDevice;
}

namespace Qel {
class Amp2MockDevice;
class DCRUniversal;
class DeviceManager;
class JovMockDevice;
} // namespace Qel

class AppTest : public ::testing::Test
{
protected:
    AppTest();
    ~AppTest() override;

    void SetUp() override;
    // Fails the test when a scripted answer was left over: a box the test expected never came.
    void TearDown() override;

    // The test's own folder; the application data folder lies below it.
    QDir folder() const { return QDir(m_folder.path()); }
    // Where the program's writable application data goes in this test.
    static QString appDataFolder();

    // Built on first use.
    Qel::DeviceManager &deviceManager();
    // Virtual devices, announced to the device manager; they answer within a millisecond. The fixture
    // owns them and keeps them past the device manager.
    Qel::JovMockDevice *addJovDevice(int deviceTypeId, const QString &name);
    Qel::Amp2MockDevice *addAmp2Device(const QString &name, bool withExampleData = true);

    static Qel::DCRUniversal *repository();

    ScriptedPrompter prompter;

private:
    void announce(Zan::MockDevice *device);

    QTemporaryDir m_folder;
    QByteArray m_previousHome;
    std::unique_ptr<InstalledPrompter> m_installed;
    std::vector<std::unique_ptr<Zan::MockDevice>> m_devices;
    std::unique_ptr<Qel::DeviceManager> m_deviceManager; // after the devices: goes first
};
