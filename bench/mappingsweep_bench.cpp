// The live mirror of a mapped Jov amplifier against the sync manager's own live syncer: a slider sweep
// of 200 steps (one each 5 ms, 1 s in all, so that the live syncer's 120 ms batches come about eight
// times) of one output gain on the InSync amplifier's scenario preset, and
// the same sweep on its sync manager's preset (devicesync_bench's yardstick), each against a virtual Jov
// module in process answering after 1 ms, found by a real device manager.
// "cmds_scenario", "cmds_direct": live commands for the swept address the module received;
// "cmds_ratio": the first over the second (target at most 1.05);
// "echoes": values copied back the way they came during both sweeps: scenario edits beyond the sweep's
// own during the scenario sweep, device-preset edits beyond the sweep's own during the direct one
// (target 0).
#include "quietapplication.h"

#include "qel/mapping/devicemapper.h"
#include "qel/mapping/mappedamplifier.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "support/jovmodule.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/live/livecommand.h"
#include "zan/protocol/devicecommand.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

constexpr Zan::DeviceUniqueId Uid{0xFFFF0601};
constexpr int Steps = 200;
constexpr int StepMs = 5;
const Zan::TIAddr OutputGain = Zan::TIAddr::fromString(QStringLiteral("/device/output[0]/gain"));

// Counts the live commands it receives for the swept address.
class CountingJovModule : public Qel::JovMockDevice
{
public:
    using Qel::JovMockDevice::JovMockDevice;

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override
    {
        if (cmd.header->msgType() == Zan::BasicHeader::MsgLiveCommand) {
            for (const Zan::LiveCmd &c : Zan::liveCmdGroupFromByteArray(cmd.header->msgData()))
                sweptCommands += Zan::addressFromMsg(c.first) == OutputGain;
        }
        return Qel::JovMockDevice::executeCmd(cmd);
    }

    int sweptCommands = 0;
};

// The Jov model's DSP definition (model 2, presets "P0" and "P1") where the configuration installs it.
bool writeDefinition(const QDir &programFolder, const QString &workFile)
{
    if (!programFolder.mkpath(QStringLiteral("demo-projects")))
        return false;
    auto project = Qel::DbManager::makeProjectDbManager(faxRepository(), workFile);
    Qel::ProjectSettings *settings = project->projectSettings();
    settings->set(QStringLiteral("vendor_id"), 0x31);
    settings->setModelId(2);
    settings->setModelName(QStringLiteral("Amp"));
    project->setDeviceTypeId(MappingDevices::JovType);
    QSqlQuery query(project->database());
    for (int position = 0; position < 2; ++position) {
        query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)"));
        query.addBindValue(QStringLiteral("P%1").arg(position));
        query.addBindValue(QString::fromUtf8(faxRepository()->createEmptyXmlPreset(MappingDevices::JovPresetType)));
        query.addBindValue(position);
        if (!query.exec())
            return false;
    }
    query.finish();
    return project->exportProject(programFolder.filePath(QStringLiteral("demo-projects/amp.ddd")), false, true)
           == Qel::ExportErrorCode::Success;
}

// Steps edits of the address in preset, one each StepMs, then waits until the module holds the last
// value and 150 ms passed without a command.
bool sweep(Zan::DPreset *preset, CountingJovModule &module)
{
    QElapsedTimer timer;
    timer.start();
    double value = 0;
    for (int step = 0; step < Steps; ++step) {
        runUntil([&] { return timer.elapsed() >= step * StepMs; });
        value = -30.0 + 0.1 * step;
        preset->writeValue(OutputGain, value, false);
    }
    // The module stores the gain in its own resolution.
    if (!runUntil([&] { return std::abs(module.getLivePresetClone()->readValue(OutputGain).toDouble() - value) < 0.01; }))
        return false;
    int seen = -1;
    while (seen != module.sweptCommands) {
        seen = module.sweptCommands;
        timer.restart();
        runUntil([&] { return timer.elapsed() >= 150; });
    }
    return true;
}

void MirroredSliderSweep(benchmark::State &state)
{
    ensureQuietApplication<QCoreApplication>();
    Qel::AbstractPersistentObject::setSaveDelayMs(20);
    QTemporaryDir app, data, work;
    if (!writeDefinition(QDir(app.path()), work.filePath(QStringLiteral("definition")))) {
        state.SkipWithError("the DSP definition was not written");
        return;
    }
    Qel::ScenarioConfiguration configuration(faxRepository(), QDir(data.path()), QDir(app.path()));
    auto scenario = Qel::makeTemporaryDbManager(faxRepository(), configuration.dspLibrary());
    auto *devices = scenario->part<Qel::DevicesModel>();
    Qel::DeviceManager manager(faxRepository(), QHostAddress(QHostAddress::LocalHost));
    Qel::DeviceMapper mapper(&manager, scenario.get(), &configuration);
    const int id = devices->addDspAmplifier(MappingDevices::JovType, Uid, 2, Zan::VendorId(0x31), QStringLiteral("Amp"),
                                            Zan::PresetInfoList::ActiveIndex);
    auto *amp = qobject_cast<Qel::AmplifierObject *>(devices->deviceObject(devices->rowById(id)));
    Qel::MappedAmplifier *m = amp ? mapper.mappedAmplifier(amp) : nullptr;
    const auto module = MappingDevices::makeJovModule<CountingJovModule>(faxRepository(), Uid, QStringLiteral("Front"));
    manager.injectDevice(module.get());
    // The module starts without an active preset: list, recall P0, read the state, take it over.
    module->presetListSyncer()->resyncPresetList();
    const bool ready = m && runUntil([&] { return module->presetListSyncer()->presetList().data().size() == 2; })
                       && manager.syncerForDevice(module.get())->selectPresetByPos(0)
                       && runUntil([&] { return module->presetListSyncer()->activeBasePreset().has_value(); })
                       && m->refetchState({}) && runUntil([&] { return m->state() == Qel::Kep::SyncState::ReadyToSync; });
    if (!ready) {
        state.SkipWithError("the amplifier was not bound and read");
        return;
    }
    using Dir = Qel::Kep::SyncDirection;
    m->sync(Dir::ToApplication, Dir::ToApplication, Dir::ToApplication, Dir::ToApplication);
    if (!runUntil([&] { return m->state() == Qel::Kep::SyncState::InSync; })) {
        state.SkipWithError("the amplifier did not come into sync");
        return;
    }

    int scenarioEdits = 0, deviceEdits = 0;
    QObject::connect(amp->preset(), &Zan::DPreset::valueChanged, [&scenarioEdits] { ++scenarioEdits; });
    QObject::connect(m->physicalPreset(), &Zan::DPreset::valueChanged, [&deviceEdits] { ++deviceEdits; });
    double scenarioCmds = 0, directCmds = 0, echoes = 0;
    for (auto _ : state) {
        module->sweptCommands = 0;
        scenarioEdits = 0;
        if (!sweep(amp->preset(), *module)) {
            state.SkipWithError("the scenario sweep did not reach the module");
            return;
        }
        scenarioCmds += module->sweptCommands;
        echoes += scenarioEdits - Steps;

        module->sweptCommands = 0;
        deviceEdits = 0;
        if (!sweep(m->physicalPreset(), *module)) {
            state.SkipWithError("the direct sweep did not reach the module");
            return;
        }
        directCmds += module->sweptCommands;
        echoes += deviceEdits - Steps;
        if (m->state() != Qel::Kep::SyncState::InSync)
            state.SkipWithError("the sweep left the amplifier out of sync");
    }
    const double runs = double(state.iterations());
    state.counters["cmds_scenario"] = scenarioCmds / runs;
    state.counters["cmds_direct"] = directCmds / runs;
    state.counters["cmds_ratio"] = directCmds > 0 ? scenarioCmds / directCmds : 0;
    state.counters["echoes"] = echoes;
    manager.stopAllConnections();
    QCoreApplication::processEvents();
}

} // namespace

BENCHMARK(MirroredSliderSweep)->Unit(benchmark::kMillisecond)->Iterations(3);
