// The installed speaker definitions: rescans, the check before installation and the conflict search.
// Each reports its time against a yardstick measured in the same run (counter time_ratio).
// "rescan": the model's rescan of 20 installed files and the built-in ones, against a plain loop that
// unzips, decrypts and parses the same descriptions (target <= 3); gui_block_ms is the longest stretch
// the GUI thread is held, the whole rescan, which is synchronous.
// "verify": verifyFile of a file of 24 measured components, to the result, against the library's
// measurement loads of the same file alone (target <= 1.3); max_gap_ms is the longest GUI-thread gap
// between event-loop turns after the synchronous read (target <= 16.7).
// "conflicts": findConflicts of a 400-preset file against 10 installed files of 400 presets, against a
// hash-set loop over the same triples (target <= 2); the catalogues are built in both.
#include "qel/preset/dcruniversal.h"
#include "qel/preset/fileencryptionpw.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"
#include "qel/speakers/dsdfilewriter.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "support/dsdsystemfile.h"
#include "support/dsdtestfile.h"
#include "zan/common/aescrypt.h"
#include "zan/common/exception.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using Dsd = Qel::SpeakerLibraryModel::Dsd;
using FullId = Zan::XoverPresetInfoList::FullId;

// Built on the first call and shared by the benchmarks that call it. argc, name and argv are
// static as well, because QCoreApplication keeps referring to them for as long as it exists.
QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "installation_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Models and libraries are handed this bare pointer and do not own it here. The function-local
// static keeps it valid to the end of the process and spares each benchmark a second set-up of the
// same repository.
const Qel::DCRUniversal *repository()
{
    static const Qel::DCRUniversal repo(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    return &repo;
}

// Seconds for one pass over the files, run on the calling thread. It is the yardstick of rescan:
// only the description member is unpacked, and nothing in it is checked or kept.
double plainDescriptionRead(const QStringList &files)
{
    QElapsedTimer t;
    t.start();
    for (const QString &file : files) {
        const QByteArray json = Zan::AesCrypt::decrypt(Qel::SpeakerLibrary::dataFromZip(file, QStringLiteral("speaker_library")),
                                                       Qel::FileEncryptionPw::value());
        // Using the size of the parsed object keeps the compiler from dropping the parse as unused
        // work.
        benchmark::DoNotOptimize(QJsonDocument::fromJson(json).object().size());
    }
    return t.nsecsElapsed() / 1e9;
}

// The files are written, and the yardstick taken, before the measured loop, so the loop times
// nothing but model.rescan().
void rescan(benchmark::State &state)
{
    application();
    QTemporaryDir data;
    QDir(data.path()).mkpath(QStringLiteral("speaker_library"));
    QStringList files;
    for (int i = 0; i < 20; ++i) {
        // Padded to two digits, i = 7 gives "acme.l07". The id is also the file's name in
        // speaker_library, without an extension.
        const QString id = QStringLiteral("acme.l%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString file = data.filePath(QStringLiteral("speaker_library/") + id);
        Qel::writeDsdFile(file, QJsonDocument(DsdSystemFile::definition(257, id)).toJson(QJsonDocument::Compact), DsdTest::baseMembers());
        files << file;
    }
    // The built-in files join the list so that the plain loop reads the same set of descriptions
    // as the rescan it is compared with.
    for (const QString &builtIn : QDir(QStringLiteral(":/vendor/speaker_library")).entryList(QDir::Files))
        files << QStringLiteral(":/vendor/speaker_library/") + builtIn;
    Qel::SpeakerLibraryModel model(QDir(data.path()), repository());
    double plainSeconds = 0.0;
    constexpr int PlainRuns = 5;
    // Each pass adds a fifth of its time, so the sum ends as the mean of the five passes.
    for (int i = 0; i < PlainRuns; ++i)
        plainSeconds += plainDescriptionRead(files) / PlainRuns;
    double seconds = 0.0, longest = 0.0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        model.rescan();
        const double s = t.nsecsElapsed() / 1e9;
        seconds += s;
        longest = std::max(longest, s);
    }
    // Mean rescan over mean plain pass: five rescans taking 1.5 s together against a plain pass of
    // 0.15 s give 0.3 / 0.15 = 2.
    state.counters["time_ratio"] = seconds / double(state.iterations()) / plainSeconds;
    state.counters["gui_block_ms"] = longest * 1e3;
    state.counters["files"] = files.size();
    // Where the time goes: each file read alone, the built-in ones apart.
    double builtInSeconds = 0.0, installedSeconds = 0.0;
    for (const QString &file : files) {
        // A new library for each file, constructed before its clock starts, so the time covers
        // parsing alone and no file profits from one parsed earlier. A file that throws still adds
        // the time it took up to the exception.
        Qel::SpeakerLibrary alone(repository());
        QElapsedTimer t;
        t.start();
        try {
            alone.parseDsdFile(file);
        } catch (const Zan::Exception &) {
        }
        (file.startsWith(QLatin1Char(':')) ? builtInSeconds : installedSeconds) += t.nsecsElapsed() / 1e9;
    }
    // These two are sums of a single pass over the files, while plain_ms is the mean of five
    // passes.
    state.counters["builtin_ms"] = builtInSeconds * 1e3;
    state.counters["installed_ms"] = installedSeconds * 1e3;
    state.counters["plain_ms"] = plainSeconds * 1e3;
}
// With a fixed iteration count the library does not call the function repeatedly to find one, so
// the costly set-up is not repeated for that.
BENCHMARK(rescan)->Unit(benchmark::kMillisecond)->Iterations(5);

// 24 components, each one measured element over its own full-circle set of horizontal .spk members.
QString measuredFile(const QTemporaryDir &dir)
{
    QJsonObject top = DsdTest::top(QStringLiteral("acme.measured"));
    QJsonArray components, measurements;
    QVector<Qel::DsdMember> members = DsdTest::baseMembers();
    for (int c = 0; c < 24; ++c) {
        // One name ties the parts together: it is the measurement's id, the directory of its .spk
        // members and the reference in the component's element. measurementLoads builds the same
        // "m0" to "m23" itself, so the pattern and the count of 24 must change in both places.
        const QString m = QStringLiteral("m%1").arg(c);
        measurements.append(QJsonObject{{QStringLiteral("measurement_id"), m}, {QStringLiteral("symmetry"), QStringLiteral("axial")},
                                        {QStringLiteral("spk_dir"), m}, {QStringLiteral("measurement_voltage"), 1},
                                        {QStringLiteral("angle_step_h_deg"), 5}, {QStringLiteral("angle_v_deg"), 0}});
        // The step has to agree with angle_step_h_deg above. 0 to 180 in steps of 5 makes 37
        // members per measurement, such as "m3/V000H045.spk", and 24 * 37 = 888 in the file.
        for (int h = 0; h <= 180; h += 5)
            members.append({QStringLiteral("%1/V000H%2.spk").arg(m).arg(h, 3, 10, QLatin1Char('0')), DsdTest::spk(1, 8193)});
        QJsonObject element = DsdTest::piston();
        element.insert(QStringLiteral("type"), QStringLiteral("measured"));
        element.insert(QStringLiteral("measurement"), m);
        components.append(DsdTest::component(QStringLiteral("~.c%1").arg(c, 2, 10, QLatin1Char('0')), element));
    }
    // The arrays go in only once they are filled: a QJsonObject stores the value as it is at that
    // moment, so later appends would not reach it.
    top[QStringLiteral("speaker_components")] = components;
    top[QStringLiteral("measurements")] = measurements;
    const QString file = dir.filePath(QStringLiteral("measured.cvsd"));
    Qel::writeDsdFile(file, QJsonDocument(top).toJson(QJsonDocument::Compact), members);
    return file;
}

// The library's loads of every measurement of the file, started together, until all have come.
double measurementLoads(const QString &file)
{
    // A library of its own for each call, so no load can be answered from what an earlier call
    // left in it. Parsing happens before the clock starts and is not part of the result.
    Qel::SpeakerLibrary library(repository());
    const Dsd dsdId = library.parseDsdFile(file).first;
    QElapsedTimer t;
    t.start();
    QVector<QFuture<Qel::SpeakerLibrary::MeasurementPtr>> loads;
    for (int c = 0; c < 24; ++c)
        loads << library.measurement(dsdId, Qel::SpeakerLibrary::MeasurementId(QStringLiteral("m%1").arg(c)), false);
    // Waiting in order still ends with the slowest load, since those already finished are passed
    // at once. processEvents does not sleep when nothing is pending, so the end is noticed
    // promptly, at the price of a busy thread; verify waits the same way, which keeps the two
    // times comparable.
    for (auto &load : loads)
        while (!load.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return t.nsecsElapsed() / 1e9;
}

void verify(benchmark::State &state)
{
    application();
    QTemporaryDir dir;
    const QString file = measuredFile(dir);
    QTemporaryDir data;
    Qel::SpeakerLibraryModel model(QDir(data.path()), repository());
    measurementLoads(file); // warm the file cache for both
    const double loadSeconds = measurementLoads(file);
    double seconds = 0.0, maxGap = 0.0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The outer clock is already running, so the synchronous part of verifyFile counts towards
        // time_ratio. The gap clock starts only after the call returns and leaves that part out of
        // max_gap_ms.
        const QFuture<Qel::SpeakerLibraryModel::VerifyResult> future = model.verifyFile(file);
        QElapsedTimer gap;
        gap.start();
        while (!future.isFinished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            // Taken after the events are handled, so a handler that holds the thread for 20 ms
            // shows up as a gap of at least 20. The maximum runs over all iterations.
            maxGap = std::max(maxGap, gap.nsecsElapsed() / 1e6);
            gap.restart();
        }
        seconds += t.nsecsElapsed() / 1e9;
        // The count is tested first, so that result() is not asked of a future that ended without
        // one.
        if (future.resultCount() != 1 || future.result().state != Qel::Kep::DsdFileState::Okay)
            state.SkipWithError("verification did not pass");
    }
    state.counters["time_ratio"] = seconds / double(state.iterations()) / loadSeconds;
    state.counters["max_gap_ms"] = maxGap;
}
BENCHMARK(verify)->Unit(benchmark::kMillisecond)->Iterations(3);

// The middle part is constant, so two ids are equal exactly when line and preset both match:
// presetId(3, 17) is acme.l3, top, p17.
FullId presetId(int line, int preset)
{
    return FullId(DsdId::IdType<DsdId::ProductLinePhantom>(QStringLiteral("acme.l%1").arg(line)),
                  DsdId::IdType<DsdId::CompShortPhantom>(QStringLiteral("top")),
                  DsdId::IdType<DsdId::PresetPhantom>(QStringLiteral("p%1").arg(preset)));
}

// A signed preset database of the logical-channel family (vendor 7) holding one crossover preset per id.
QByteArray crossoverDdd(const QTemporaryDir &dir, const QVector<FullId> &ids)
{
    // Numbers the project and the exported file, so that several calls with the same directory do
    // not meet each other's files: x1.ddd with w1, then x2.ddd with w2.
    static int n = 0;
    const QString target = dir.filePath(QStringLiteral("x%1.ddd").arg(++n));
    auto project = Qel::DbManager::makeProjectDbManager(repository(), dir.filePath(QStringLiteral("w%1").arg(n)));
    Qel::ProjectSettings *settings = project->projectSettings();
    settings->set(QStringLiteral("vendor_id"), 7);
    settings->setModelId(2);
    settings->setModelName(QStringLiteral("Amp"));
    settings->set(QStringLiteral("revision"), 1);
    settings->set(QStringLiteral("is_standalone"), 1);
    project->setDeviceTypeId(Zan::DeviceTypeId(176));
    QSqlQuery query(project->database());
    // One transaction around the inserts makes 400 presets cost one commit instead of 400.
    project->database().transaction();
    for (int i = 0; i < ids.size(); ++i) {
        const std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(4000));
        const auto set = [&](const QString &address, const QVariant &value) {
            preset->itemForAddress(Zan::TIAddr::fromString(address))->setData(value);
        };
        set(QStringLiteral("/device/speaker-meta/product-line-id"), std::get<0>(ids.at(i)).toString());
        set(QStringLiteral("/device/speaker-meta/speaker-component-id"), std::get<1>(ids.at(i)).toString());
        set(QStringLiteral("/device/speaker-meta/preset-id"), std::get<2>(ids.at(i)).toString());
        set(QStringLiteral("/device/output[0]/speaker-channel-meta/speaker-channel-category"), 1);
        // The values are bound by position, so the addBindValue calls must follow the column order
        // name, xml, pos.
        query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)"));
        query.addBindValue(QStringLiteral("P%1").arg(i));
        query.addBindValue(QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset.get())));
        query.addBindValue(i);
        query.exec();
    }
    // The rows are committed and the statement released before the export, which then meets
    // neither an open transaction nor an active query.
    project->database().commit();
    query.finish();
    project->exportProject(target, false, true);
    QFile file(target);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QString crossoverFile(const QTemporaryDir &dir, const QString &dsdId, const QVector<FullId> &ids)
{
    // The same 7 and 2 that crossoverDdd stores as vendor and model id of the database; change
    // them together.
    QJsonObject top = DsdTest::top(dsdId, 7, 2);
    QVector<Qel::DsdMember> members = DsdTest::baseMembers();
    members.append({QStringLiteral("presets.ddd"), crossoverDdd(dir, ids)});
    const QString file = dir.filePath(dsdId + QStringLiteral(".cvsd"));
    Qel::writeDsdFile(file, QJsonDocument(top).toJson(QJsonDocument::Compact), members);
    return file;
}

void conflicts(benchmark::State &state)
{
    application();
    QTemporaryDir dir, data;
    QDir(data.path()).mkpath(QStringLiteral("speaker_library"));
    // Ten installed files of 400 presets; the new file shares 40 presets with each.
    for (int f = 0; f < 10; ++f) {
        QVector<FullId> ids;
        for (int p = 0; p < 400; ++p)
            ids << presetId(f, p);
        const QString id = QStringLiteral("acme.f%1").arg(f);
        // Built with the .cvsd extension in the scratch directory, then copied under the bare id,
        // the naming rescan uses for its installed files too.
        QFile::copy(crossoverFile(dir, id, ids), data.filePath(QStringLiteral("speaker_library/") + id));
    }
    QVector<FullId> fresh;
    for (int p = 0; p < 400; ++p)
        fresh << (p % 10 == 0 ? presetId(p / 40, p) : presetId(99, p));
    Qel::SpeakerLibraryModel model(QDir(data.path()), repository());
    Qel::SpeakerLibrary newLibrary(repository());
    // The new file is parsed into a library apart from the model's, so it is compared with the
    // installed ones without being one of them.
    const Dsd newId = newLibrary.parseDsdFile(crossoverFile(dir, QStringLiteral("acme.new"), fresh)).first;

    // The yardstick: the same catalogues, then one hash set per installed file.
    QElapsedTimer plain;
    plain.start();
    int found = 0;
    const QMap<Dsd, Zan::XoverPresetInfoList> installed = model.speakerLib()->buildXoverPresetInfoLists();
    // value() yields an empty catalogue if the id is absent, and found would then stay 0.
    const Zan::XoverPresetInfoList newCatalogue = newLibrary.buildXoverPresetInfoLists().value(newId);
    for (const auto &catalogue : installed) {
        QSet<QString> ids;
        // Joining the triple into one string gives the set a single key to hash.
        for (const auto &info : catalogue.infos())
            ids.insert(DsdId::joinPresetId(info.fullId()));
        // Counted per installed file: a new preset present in two of them adds 2.
        for (const auto &info : newCatalogue.infos())
            found += ids.contains(DsdId::joinPresetId(info.fullId())) ? 1 : 0;
    }
    const double plainSeconds = plain.nsecsElapsed() / 1e9;

    double seconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto result = model.findConflicts(newId, &newLibrary);
        seconds += t.nsecsElapsed() / 1e9;
        // found doubles as the expected answer, so a fast search that misses or repeats a conflict
        // is reported as an error rather than as a good time. The check comes after the clock is
        // read.
        if (result.size() != found)
            state.SkipWithError("conflicts differ from the yardstick");
    }
    state.counters["time_ratio"] = seconds / double(state.iterations()) / plainSeconds;
    state.counters["conflicts"] = found;
}
BENCHMARK(conflicts)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
