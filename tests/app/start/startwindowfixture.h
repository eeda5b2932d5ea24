#pragma once

// The start window over one virtual device of the test's kind; the device outlives the window.

#include "app/devices/overview/managerdeviceentry.h"
#include "app/start/jovmanagerwindow.h"
#include "qel/sync/devicemanager.h"

#include "support/app/apptest.h"
#include "support/app/startwindowonrun.h"

#include <chrono>
#include <memory>
#include <vector>

template <class Device>
class StartWindowWithDevice : public AppTest
{
protected:
    void start(std::unique_ptr<Device> made, const JovManagerWindow::Modules &modules = {})
    {
        device = std::move(made);
        device->setAnswerDelay(std::chrono::milliseconds(1));
        window = std::make_unique<StartWindowOnRun>(repository(), modules);
        window->run().deviceManager()->injectDevice(device.get());
        entry = std::make_unique<ManagerDeviceEntry>(device.get(), window->deviceOverviewModel());
    }
    void TearDown() override
    {
        entry.reset();
        window.reset();
        AppTest::TearDown();
    }
    // A device of the test's own record, injected into the window's device manager; it outlives the window.
    Device *injectOwn(std::unique_ptr<Device> made)
    {
        others.push_back(std::move(made));
        window->run().deviceManager()->injectDevice(others.back().get());
        return others.back().get();
    }

    std::unique_ptr<Device> device;
    std::vector<std::unique_ptr<Device>> others;
    std::unique_ptr<StartWindowOnRun> window;
    std::unique_ptr<ManagerDeviceEntry> entry;
};

