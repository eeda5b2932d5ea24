#pragma once

// The fixture of the window tests: the shared test main's offscreen Qt and QStandardPaths test mode, plus
// a temporary home (so the application data folder of test mode lies inside it), INI settings in the test
// folder, the scripted prompter installed, and a device manager on loopback that announces the virtual
// devices a test adds. Nothing is sent: discovery is never started.

#include "support/app/scriptedprompter.h"
#include "support/blocktransferdevice.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class QuickExchanger;
class VirtualDevicePeer;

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
    // Before the first deviceManager(): the devices added afterwards sit behind UDP peers on loopback
    // addresses of their own (port 5001), with these faults on both directions, and the device manager
    // finds them through the real network transport on 127.0.0.1 with a watch list (nothing broadcast).
    void useLoopbackPeers(LinkFaults faults = {}, unsigned seed = 1);
    // Virtual devices, announced to the device manager (or placed behind peers); they answer within a
    // millisecond. The fixture owns them and keeps them past the device manager.
    Qel::JovMockDevice *addJovDevice(int deviceTypeId, const QString &name);
    Qel::Amp2MockDevice *addAmp2Device(const QString &name, bool withExampleData = true);
    Zan::MockDevice *addBsaDevice(const QString &name);
    // Any other virtual device (a RefusingJovDevice of support/refusingdevice.h, say), announced the same
    // way; its answer delay is left as it is, so refusals and time-outs can be staged.
    template <class Device>
    Device *addDevice(std::unique_ptr<Device> device)
    {
        Device *made = device.get();
        m_devices.push_back(std::move(device));
        announce(made, false);
        return made;
    }
    // Behind peers: runs the event loop until the manager knows the device; false after the time-out.
    bool waitUntilFound(const Zan::MockDevice *device, int timeoutMs = 10000);

    static Qel::DCRUniversal *repository();

    ScriptedPrompter prompter;

private:
    void announce(Zan::MockDevice *device, bool quick = true);

    QTemporaryDir m_folder;
    QByteArray m_previousHome;
    std::unique_ptr<InstalledPrompter> m_installed;
    std::vector<std::unique_ptr<Zan::MockDevice>> m_devices;
    std::vector<std::unique_ptr<VirtualDevicePeer>> m_peers; // after the devices: go before them
    std::unique_ptr<Qel::DeviceManager> m_deviceManager;     // goes first
    QuickExchanger *m_exchanger = nullptr;                    // the manager's, with loopback peers
    bool m_loopback = false;
    LinkFaults m_faults;
    unsigned m_seed = 1;
};
