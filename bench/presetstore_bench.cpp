// The scenario's preset library.
//
// Reload: a scenario of 500 presets (16 outputs, each with a 512-tap FIR) is reloaded into the
// presets model; the reference, measured in the same run over the same rows, reads the stored "xml"
// values, decrypts each and builds the preset with PresetXmlReader alone. "time_ratio" is ours /
// reference (target at most 1.3).
//
// Store: 300 presets are stored one add-or-find each, every tenth under a name stored before (so the
// store renames it); the reference makes the same encrypted inserts without any model. Reported:
// "time_ratio" over all 300, and the time per store around 100 and around 300 stored presets with
// their ratio "growth_100_to_300" (target at most 2).
#include "qel/preset/dcruniversal.h"
#include "qel/preset/decryptxmlifneeded.h"
#include "qel/presetstore/devicespecmodel.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/devicespec.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenarioschema.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

static void initFaxResources()
{
    Q_INIT_RESOURCE(fax);
}

namespace {

constexpr int ReloadPresets = 500;
constexpr int Outputs = 16;
constexpr int FirTaps = 512;
constexpr int StoredPresets = 300;
constexpr int SpeakerPresetType = 250; // the family whose outputs carry long FIRs

const Qel::DCRUniversal *repository()
{
    static const Qel::DCRUniversal *made = [] {
        static int argc = 1;
        static char name[] = "presetstore_bench";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        initFaxResources();
        return new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    }();
    return made;
}

std::unique_ptr<Zan::DPreset> bigPreset(const QString &name, int salt)
{
    std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(SpeakerPresetType));
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, Outputs);
    FloatVector taps(FirTaps);
    int output = 0;
    for (Zan::TreeItem *item : preset->deviceItem()->childrenByXmlTag(Zan::OutputTag)) {
        for (int i = 0; i < FirTaps; ++i)
            taps[i] = float((i * 7 + output * 13 + salt) % 101) / 101.0f;
        if (item->hasChild(QStringLiteral("fir")))
            item->child(Zan::FirTag, 0)->setData(Zan::variantFromFloatVector(taps));
        ++output;
    }
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, name, true);
    return preset;
}

Qel::DeviceSpec speakerSpec()
{
    Qel::DeviceSpec spec;
    spec.category = Qel::Kep::DeviceCategory::SpeakerSystem;
    spec.vendorId = Zan::VendorId(49);
    spec.deviceTypeId = Zan::DeviceTypeId(176);
    spec.systemType = QStringLiteral("bench.line.sys");
    spec.components = {{QStringLiteral("bench.line.a"), 0.0}, {QStringLiteral("bench.line.b"), -2.5}};
    return spec;
}

// A temporary scenario with the schema, the virtual-matrix rows and the preset store's two models.
struct Scenario
{
    Scenario()
    {
        Qel::AbstractPersistentObject::setSaveDelayMs(1);
        manager = Qel::ScenarioDbManager::own(new Qel::ScenarioDbManager(
            Qel::ScenarioDbManager::nextTemporaryConnectionName(), repository(), nullptr));
        manager->openTmpDb();
        manager->configureDb(Qel::ScenarioDbManager::DbOperationMode::TemporaryDb);
        Qel::createScenarioSchema(manager->database());
        QSqlQuery query(manager->database());
        const std::unique_ptr<Zan::DPreset> vm(repository()->createEmptyPreset(6502));
        Qel::insertVirtualMatrixRows(query, QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(vm.get())));
        manager->makeScenario();
        specs = new Qel::DeviceSpecModel(manager.get());
        manager->addModel(specs);
        presets = new Qel::PresetsSystemModel(repository(), manager.get());
        manager->addModel(presets);
        manager->reloadModels();
    }

    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DeviceSpecModel *specs = nullptr;
    Qel::PresetsSystemModel *presets = nullptr;
};

void insertRaw(QSqlDatabase db, const QString &name, const QByteArray &stored)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO preset (name, xml) VALUES (?, ?)"));
    query.addBindValue(name);
    query.addBindValue(stored);
    query.exec();
}

void BM_ReloadPresets(benchmark::State &state)
{
    Scenario scenario;
    for (int i = 0; i < ReloadPresets; ++i)
        insertRaw(scenario.manager->database(), QStringLiteral("P%1").arg(i),
                  Qel::PresetsSystemModel::storedXml(bigPreset(QStringLiteral("P%1").arg(i), i).get()));

    const auto reference = [&] {
        QSqlQuery query(scenario.manager->database());
        query.exec(QStringLiteral("SELECT xml FROM preset"));
        std::vector<std::unique_ptr<Zan::DPreset>> built;
        while (query.next()) {
            QByteArray xml = Qel::decryptXmlIfNeeded(query.value(0).toByteArray());
            QBuffer buffer(&xml);
            buffer.open(QIODevice::ReadOnly);
            built.push_back(Zan::PresetXmlReader::buildPresetUP(&buffer, repository()));
        }
        benchmark::DoNotOptimize(built.size());
    };
    QElapsedTimer clock;
    clock.start();
    reference();
    const double referenceMs = double(clock.nsecsElapsed()) / 1e6;

    double oursMs = 0.0;
    for (auto _ : state) {
        clock.restart();
        scenario.presets->reload();
        oursMs = double(clock.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(scenario.presets->rowCount());
    }
    state.counters["presets"] = scenario.presets->rowCount();
    state.counters["reference_ms"] = referenceMs;
    state.counters["ours_ms"] = oursMs;
    state.counters["time_ratio"] = oursMs / referenceMs;
}
BENCHMARK(BM_ReloadPresets)->Unit(benchmark::kMillisecond)->Iterations(3);

QString storeName(int i)
{
    // Every tenth preset takes the name of one stored before it.
    return i % 10 == 9 ? QStringLiteral("P%1").arg(i - 9) : QStringLiteral("P%1").arg(i);
}

void BM_StorePresets(benchmark::State &state)
{
    std::vector<std::unique_ptr<Zan::DPreset>> made;
    for (int i = 0; i < StoredPresets; ++i)
        made.push_back(bigPreset(storeName(i), i));

    // The same encrypted inserts, into a scenario no model watches.
    double referenceMs = 0.0;
    {
        Scenario bare;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < StoredPresets; ++i)
            insertRaw(bare.manager->database(), storeName(i), Qel::PresetsSystemModel::storedXml(made[size_t(i)].get()));
        referenceMs = double(clock.nsecsElapsed()) / 1e6;
    }

    double oursMs = 0.0;
    double around100Ms = 0.0;
    double around300Ms = 0.0;
    constexpr int Window = 20;
    for (auto _ : state) {
        Scenario scenario;
        QElapsedTimer clock;
        QElapsedTimer window;
        clock.start();
        for (int i = 0; i < StoredPresets; ++i) {
            if (i == 100 - Window / 2 || i == StoredPresets - Window)
                window.start();
            scenario.presets->addOrFindPresetWithSpecRenamingIfNeeded(made[size_t(i)].get(), speakerSpec());
            if (i == 100 + Window / 2 - 1)
                around100Ms = double(window.nsecsElapsed()) / 1e6 / Window;
            if (i == StoredPresets - 1)
                around300Ms = double(window.nsecsElapsed()) / 1e6 / Window;
        }
        oursMs = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["reference_ms"] = referenceMs;
    state.counters["ours_ms"] = oursMs;
    state.counters["time_ratio"] = oursMs / referenceMs;
    state.counters["per_store_ms_at_100"] = around100Ms;
    state.counters["per_store_ms_at_300"] = around300Ms;
    state.counters["growth_100_to_300"] = around300Ms / around100Ms;
}
BENCHMARK(BM_StorePresets)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
