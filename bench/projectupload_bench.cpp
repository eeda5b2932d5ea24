// Upload of a project of 100 developer presets to a Jov virtual device through the program's upload path, in
// process (the device's own transport, no answer delay) and as a UDP peer on loopback at 0, 1 and 10 % loss
// per direction (seeded). Counters: upload_ms; completed, the fraction of the project's presets the device
// lists afterwards (1.0); decodes_per_write, preset decodes inside the device per stored preset write (target
// 1.0: the device keeps each slot's list entry instead of decoding every stored preset after each write);
// over UDP also datagrams_in/out at the device and lost_to/from_device, the datagrams the link dropped
// (each one is sent again by the protocol).
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/projectdeviceuploader.h"
#include "qel/sync/uploadprompter.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/protocol/slipdataexchanger.h"

#include "quietapplication.h"
#include "support/loopback.h"
#include "support/quickexchanger.h"
#include "support/virtualdevicepeer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

namespace {

// Serves both as the number of presets written and as the divisor of the per-preset counters, so
// the two cannot drift apart.
constexpr int NPresets = 100;
// Given to the virtual device and used again to find it through the device manager over UDP.
constexpr Zan::DeviceUniqueId Uid{0xFFFF0200};

// The platform must be set before the application is constructed, since Qt picks its platform
// plugin then. Offscreen lets the widgets work without a display.
void ensureApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureQuietApplication<QApplication>();
}

// The order matters: faxRepository() needs an existing application.
Qel::DCRUniversal *repo()
{
    ensureApplication();
    return faxRepository();
}

// Says yes to every question and records whether an error box was shown.
class YesPrompter : public Qel::UploadPrompter
{
public:
    bool ask(QWidget *, const Box &, const QString &, bool) override { return true; }
    void tell(QWidget *, const Box &, Button) override { ++errors; }
    // Returns a default-constructed answer. The names in the project, "Preset 0" to "Preset 99",
    // are distinct among themselves.
    DuplicatesAnswer handleDuplicates(QWidget *, const Zan::XoverPresetInfoList &, const QVector<Duplicate> &,
                                      const QString &) override
    {
        return {};
    }
    int errors = 0;
};

// A project of the Jov developer preset type with NPresets named presets.
class Project
{
public:
    // The manager call creates the database file, then a separate connection fills it. The inner
    // block ends the life of query and db before removeDatabase(), which requires that nothing
    // still uses the connection.
    Project()
    {
        Qel::DbManager::makeProjectDbManager(repo(), fileName());
        const QString connection = QStringLiteral("projectupload_bench");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(fileName());
            db.open();
            QSqlQuery query(db);
            // Type 132 and vendor 1 are the values jovDevice() gives its device; change them
            // together.
            query.exec(QStringLiteral("UPDATE project_settings SET device_type_id = 132, vendor_id = 1, model_id = 7, "
                                      "model_name = 'Stage 7'"));
            db.transaction();
            for (int pos = 0; pos < NPresets; ++pos) {
                const QString name = QStringLiteral("Preset %1").arg(pos);
                std::unique_ptr<Zan::DPreset> preset(repo()->createEmptyPreset(6500));
                // The name goes into the preset's XML as well as into the name column. The prefix
                // "Preset " is what listed() looks for on the device, so both places must agree on
                // it.
                preset->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), name, true);
                query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)"));
                query.addBindValue(name);
                query.addBindValue(QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset.get())));
                query.addBindValue(pos);
                query.exec();
            }
            db.commit();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    QString fileName() const { return m_dir.filePath(QStringLiteral("project.jovp")); }

private:
    // Deleted together with the project, so a Project must outlive the uploads that open its file.
    QTemporaryDir m_dir;
};

// Builds a fresh device for each iteration, so presets stored by an earlier upload cannot count
// towards the next. The live preset has the same type, 6500, as the project's presets and is freed
// when this function returns.
std::unique_ptr<Qel::JovMockDevice> jovDevice()
{
    Zan::tDeviceData r;
    r.typeId = Zan::DeviceTypeId(132);
    r.firmwareVersion = 0x00090A00;
    r.serial = 12345;
    r.startupPreset = 255;
    r.nComponentsClaimed = 1;
    r.vendorId = Zan::VendorId(1);
    auto made = std::make_unique<Qel::JovMockDevice>(Zan::DeviceData(r), repo(), Uid);
    const std::unique_ptr<Zan::DPreset> live(repo()->createEmptyPreset(6500));
    made->setLivePreset(live.get());
    made->setAnswerDelay(std::chrono::milliseconds(0));
    return made;
}

// Runs the upload to its end; false when it never ended.
bool upload(const Project &project, Zan::Device *device, YesPrompter &prompter)
{
    // Serves as the parent under which the uploader is looked for, and deletes an uploader still
    // there after a time-out.
    QWidget window;
    Qel::ProjectDeviceUploader::tryUpload(Qel::DbManager::makeReadonlyDbManager(repo(), project.fileName()), device,
                                          true, &window, &prompter);
    // The end is recognised by the uploader no longer being a child of the window. True therefore
    // means that none is left, also if none was created; whether the presets arrived is told by
    // listed(). The limit is two minutes.
    return runUntil([&] { return window.findChildren<Qel::ProjectDeviceUploader *>().isEmpty(); }, 120000);
}

// Counts entries with index.up false and the project's name prefix. 99 such entries make a
// completed value of 0.99.
int listed(const Qel::JovMockDevice &device)
{
    int n = 0;
    for (const auto &entry : device.presetInfoList().data())
        n += !entry.index.up && entry.name.startsWith(QLatin1String("Preset "));
    return n;
}

// Takes sums over the iterations and stores means, so iterations must not be zero. Both callers
// return before this point when an upload does not end.
void report(benchmark::State &state, double uploadMs, double completed, double decodesPerWrite, int iterations)
{
    state.counters["upload_ms"] = uploadMs / iterations;
    state.counters["completed"] = completed / iterations;
    state.counters["decodes_per_write"] = decodesPerWrite / iterations;
}

void BM_ProjectUploadInProcess(benchmark::State &state)
{
    ensureApplication();
    const Project project;
    double uploadMs = 0, completed = 0, decodes = 0;
    int iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto device = jovDevice();
        // The program's view of the (empty) list, as after discovery.
        Zan::AbstractRequest *sync = device->presetListSyncer()->resyncPresetList();
        bool synced = false;
        // The flag carries the signal over to runUntil(), which runs the event loop and polls it.
        QObject::connect(sync, &Zan::AbstractRequest::finished, [&] { synced = true; });
        runUntil([&] { return synced; });
        // Taken after the list sync, so decodes caused by building and syncing the device are left
        // out. A rise of 100 during the upload gives 1.0 per preset.
        const int decodesBefore = device->presetDecodeCount();
        YesPrompter prompter;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (!upload(project, device.get(), prompter)) {
            state.SkipWithError("upload never ended");
            return;
        }
        uploadMs += double(t.nsecsElapsed()) * 1e-6;
        completed += double(listed(*device)) / NPresets;
        decodes += double(device->presetDecodeCount() - decodesBefore) / NPresets;
        ++iterations;
    }
    report(state, uploadMs, completed, decodes, iterations);
}
BENCHMARK(BM_ProjectUploadInProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProjectUploadUdp(benchmark::State &state)
{
    ensureApplication();
    // The argument is in percent: 10 becomes a probability of 0.1.
    const double loss = double(state.range(0)) / 100.0;
    const Project project;
    double uploadMs = 0, completed = 0, decodes = 0;
    double datagramsIn = 0, datagramsOut = 0, lostTo = 0, lostFrom = 0;
    int iterations = 0;
    // Starts at 41 for each loss rate and grows by one per iteration, so the two iterations use
    // seeds 41 and 42, and a repeated run uses the same ones.
    unsigned seed = 41;
    for (auto _ : state) {
        state.PauseTiming();
        auto device = jovDevice();
        // Declared after the device and before the manager, so destruction runs manager, peer,
        // device, and the peer's raw device pointer stays valid throughout.
        VirtualDevicePeer peer(device.get(), loopbackAddressOfThisProcess(), {loss, 0, 0}, {loss, 0, 0}, seed++);
        auto *exchanger = new QuickExchanger(QHostAddress(QStringLiteral("127.0.0.1")), Zan::AbstractHeader::V2);
        exchanger->setPollIntervalMs(50);
        exchanger->setWatchlist({loopbackAddressOfThisProcess()});
        Qel::DeviceManager manager(repo(), exchanger, new Zan::SlipDataExchanger);
        manager.initIpPolling();
        Zan::DirectlyConnectedDevice *found = nullptr;
        // Waits until the manager has found the device and its preset list is in sync, which
        // corresponds to the explicit resync of the in-process benchmark. The device is looked up
        // again on each poll and the syncer may still be null, hence the checks.
        if (!runUntil([&] {
                found = manager.deviceForUniqueId(Uid);
                Qel::AbstractSyncManager *syncer = found ? manager.syncerForDevice(found) : nullptr;
                return syncer && syncer->currentLinkStateForCategory(Qel::AbstractSyncManager::PresetList)
                                     == Qel::AbstractSyncManager::LinkState::InSync;
            }, 20000)) {
            state.SkipWithError("peer not found");
            return;
        }
        // Baselines taken after discovery, so polling and the first list sync do not enter the
        // counters.
        const int decodesBefore = device->presetDecodeCount();
        const int inBefore = peer.datagramsIn();
        const int outBefore = peer.datagramsOut();
        const int lostToBefore = peer.lostToDevice();
        const int lostFromBefore = peer.lostFromDevice();
        YesPrompter prompter;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (!upload(project, found, prompter)) {
            state.SkipWithError("upload never ended");
            return;
        }
        // Read before any bookkeeping. Since upload_ms comes from this stopwatch, tearing down
        // manager and peer at the end of the body is not part of it.
        uploadMs += double(t.nsecsElapsed()) * 1e-6;
        state.PauseTiming();
        completed += double(listed(*device)) / NPresets;
        decodes += double(device->presetDecodeCount() - decodesBefore) / NPresets;
        // The peer counts from its creation; subtracting the baseline leaves the datagrams of this
        // upload.
        datagramsIn += peer.datagramsIn() - inBefore;
        datagramsOut += peer.datagramsOut() - outBefore;
        lostTo += peer.lostToDevice() - lostToBefore;
        lostFrom += peer.lostFromDevice() - lostFromBefore;
        ++iterations;
        // Ends the pinging before the objects of this iteration are destroyed.
        exchanger->stopSendingPing();
        state.ResumeTiming();
    }
    report(state, uploadMs, completed, decodes, iterations);
    // Means per upload of 100 presets, not per preset as with completed and decodes_per_write.
    state.counters["datagrams_in"] = datagramsIn / iterations;
    state.counters["datagrams_out"] = datagramsOut / iterations;
    state.counters["lost_to_device"] = lostTo / iterations;
    state.counters["lost_from_device"] = lostFrom / iterations;
}
// The arguments are the loss per direction in percent.
BENCHMARK(BM_ProjectUploadUdp)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
