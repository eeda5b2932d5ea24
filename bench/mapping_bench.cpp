// The device mapper and the connected-devices table at the size of a large venue: 64 virtual Jov
// amplifiers in process and a scenario of 300 DSP amplifiers, 64 of which store the devices' unique ids.
// "bind_ms": from the first announcement to the last binding (the announcements bind at once);
// "rebind_ms": a reload of the scenario's models rebinding all 300 objects to the known devices;
// "frame_share": one pass of data() over every cell of the table for the roles a view paints
// (display, tool tip, size hint) as a share of a 16.7 ms frame (target at most 0.25).
//
// A minimal mapped-device class that accepts the device's sync manager stands in for the family
// classes (which then read the devices' state), so the figures are the mapper's and the table's.
#include "quietapplication.h"

#include "qel/mapping/abstractmappeddevice.h"
#include "qel/mapping/devicemapper.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"

#include <QElapsedTimer>
#include <QHostAddress>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int DeviceCount = 64;
constexpr int AmplifierCount = 300;
constexpr double FrameNs = 16.7e6;

class BoundOnly : public Qel::AbstractMappedDevice
{
public:
    using AbstractMappedDevice::AbstractMappedDevice;
    int nSyncAreas() const override { return 0; }
    bool isAreaInSync(int) const override { return true; }

protected:
    void syncPresetUpInternal() override {}
    void onPhDevDataChanged() override {}
    void onPhDevActivePresetChanged() override {}
    void onSyncerStateChanged() override {}
    void syncDbDevChangeToPh(const QString &) override {}
    void disableSync() override {}
    bool setSyncer(Qel::AbstractSyncManager *) override { return true; }
    void notifySyncerInSync() override { setState(Qel::Kep::SyncState::InSync); }
};

void installMakers()
{
    Qel::DeviceMapper::Makers makers;
    makers.amplifier = [](Qel::AmplifierObject *object, Qel::DeviceMapper *mapper) {
        return new BoundOnly(object, mapper);
    };
    Qel::DeviceMapper::setMakers(makers);
}

int boundCount(const Qel::DeviceMapper &mapper, const Qel::DevicesModel &devices)
{
    int bound = 0;
    for (Qel::AmplifierObject *amp : devices.amplifiers())
        bound += mapper.physicalDeviceForObject(amp) != nullptr;
    return bound;
}

void MapperAndTable(benchmark::State &state)
{
    ensureQuietApplication<QCoreApplication>();
    installMakers();
    Qel::MockDeviceFactory factory(faxRepository());
    std::vector<std::unique_ptr<Qel::JovMockDevice>> mocks;
    for (int i = 0; i < DeviceCount; ++i)
        mocks.push_back(factory.buildJovDevice(Zan::DeviceTypeId(154)));
    Qel::AbstractPersistentObject::setSavePolicy(Qel::AbstractPersistentObject::SavePolicy::Immediate);
    auto scenario = Qel::makeTemporaryDbManager(faxRepository(), nullptr);
    auto *devices = scenario->part<Qel::DevicesModel>();
    for (int i = 0; i < AmplifierCount; ++i) {
        const Zan::DeviceUniqueId uid = i < DeviceCount ? mocks[size_t(i)]->uniqueId() : Zan::DeviceUniqueId();
        devices->addDspAmplifier(Zan::DeviceTypeId(154), uid, 1, Zan::VendorId(0x31), QStringLiteral("Amp %1").arg(i),
                                 Zan::PresetInfoList::ActiveIndex);
    }

    double bindNs = 0, rebindNs = 0, passNs = 0;
    int iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_unique<Qel::DeviceManager>(faxRepository(), QHostAddress(QHostAddress::LocalHost));
        Qel::SystemConnectedDevicesModel table(manager.get(), scenario.get(), nullptr);
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        for (const auto &mock : mocks)
            manager->injectDevice(mock.get());
        bindNs += double(timer.nsecsElapsed());
        if (boundCount(*table.mapper(), *devices) != DeviceCount)
            state.SkipWithError("not every device was bound");

        timer.restart();
        scenario->reloadModels();
        rebindNs += double(timer.nsecsElapsed());
        if (boundCount(*table.mapper(), *devices) != DeviceCount)
            state.SkipWithError("a reload lost bindings");

        timer.restart();
        for (int row = 0; row < table.rowCount(); ++row) {
            for (int column = 0; column < table.columnCount(); ++column) {
                const QModelIndex index = table.index(row, column);
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::SizeHintRole)})
                    benchmark::DoNotOptimize(table.data(index, role));
            }
        }
        passNs += double(timer.nsecsElapsed());
        ++iterations;

        state.PauseTiming();
        manager->stopAllConnections();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["bind_ms"] = bindNs / iterations / 1e6;
    state.counters["rebind_ms"] = rebindNs / iterations / 1e6;
    state.counters["frame_share"] = passNs / iterations / FrameNs;
}

} // namespace

BENCHMARK(MapperAndTable)->Unit(benchmark::kMillisecond)->Iterations(5);
