// The project database at the sizes the designer meets: a device definition file of 200 crossover
// presets opened read-only and turned into its catalogue; a project of 100 presets and 50 measurements
// written, read back and exported; the signature of that project. Each benchmark also times, in the
// same run, a plain reference doing the bulk of the same work without the models (reading every XML
// text, copying the file, hashing the same bytes), and reports "time_ratio" = ours / reference and
// the file sizes. The catalogue also reports what whole reads of the same texts cost on one thread
// against that reference: Qt's XML reader passing over every token ("scan_ratio"), and every preset
// built ("build_ratio"). Whether a row loads decides both the catalogue and the file state, and only a
// read of the whole text tells it: on one thread the open costs at least 1 + scan_ratio, and the list
// builds its presets on several. Filling a list of 100 presets, as one action and one save at a time,
// is timed against building each of them from its XML once.

#include "clockprobe.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/dbmanager.h"
#include "qel/project/extractxoverpresetinfolist.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsignature.h"
#include "qel/project/projectsettings.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

static void initFaxResources()
{
    Q_INIT_RESOURCE(fax);
}

namespace {

constexpr int DefinitionPresets = 200;
constexpr int ProjectPresets = 100;
constexpr int ProjectMeasurements = 50;
constexpr int MeasurementBins = 8193;
constexpr int ReferenceRuns = 5;

const Qel::DCRUniversal *repository()
{
    static const Qel::DCRUniversal *made = [] {
        static int argc = 1;
        static char name[] = "projectdb_bench";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        initFaxResources();
        return new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    }();
    return made;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void set(Zan::DPreset *preset, const QString &address, const QVariant &value)
{
    preset->itemForAddress(Zan::TIAddr::fromString(address))->setData(value);
}

// A project file at path holding count presets of the type (crossover presets with distinct ids) and
// measurements of 8193 bins stored as a one-channel curve blob. The presets are saved as one action
// (oneAtATime false) or each on its own, as a designer saving them one by one.
void makeProject(const QString &path, Zan::PresetTypeId type, int presets, int measurements, bool oneAtATime = false)
{
    QFile::remove(path);
    auto project = Qel::DbManager::makeProjectDbManager(repository(), path);
    project->setDeviceTypeId(Zan::DeviceTypeId(type == 4000 ? 176 : 141));
    Qel::PresetListSqlModel *list = project->presetListModel();
    std::vector<std::unique_ptr<Zan::DPreset>> made;
    QVector<QPair<QString, const Zan::DPreset *>> named;
    for (int i = 0; i < presets; ++i) {
        std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(type));
        if (type == 4000) {
            set(preset.get(), QStringLiteral("/device/speaker-meta/product-line-id"), QStringLiteral("acme.line%1").arg(i / 20));
            set(preset.get(), QStringLiteral("/device/speaker-meta/speaker-component-id"), QStringLiteral("c%1").arg(i % 20));
            set(preset.get(), QStringLiteral("/device/speaker-meta/preset-id"), QStringLiteral("std"));
        }
        if (oneAtATime) {
            list->addNewRow();
            list->savePresetToNewRow(QStringLiteral("preset %1").arg(i), preset.get());
        } else {
            named.append({QStringLiteral("preset %1").arg(i), preset.get()});
            made.push_back(std::move(preset));
        }
    }
    if (!oneAtATime)
        list->savePresetsToNewRows(named);
    QSqlQuery insert(project->database());
    insert.prepare(QStringLiteral("INSERT INTO measurements (name, spk) VALUES (?, ?)"));
    const QByteArray curve(MeasurementBins * 8, '\x11');
    for (int i = 0; i < measurements; ++i) {
        insert.addBindValue(QStringLiteral("m%1").arg(i));
        insert.addBindValue(curve);
        insert.exec();
    }
}

double msOf(const std::function<void()> &work, int runs)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        work();
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

// Reads every XML text of the file's presets through a plain connection.
void plainReadOfAllXml(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        QSqlQuery query(QStringLiteral("SELECT xml FROM presets ORDER BY pos"), db);
        qint64 total = 0;
        while (query.next())
            total += query.value(0).toString().size();
        benchmark::DoNotOptimize(total);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
}

// Every XML text of the file's presets, in stored order.
QVector<QByteArray> allXml(const QString &path)
{
    QVector<QByteArray> texts;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        QSqlQuery query(QStringLiteral("SELECT xml FROM presets ORDER BY pos"), db);
        while (query.next())
            texts << query.value(0).toString().toUtf8();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    return texts;
}

// Passes over every token of every text with Qt's XML reader and builds nothing: the least a read of
// whole documents costs.
void scanAllXml(const QVector<QByteArray> &texts)
{
    qint64 tokens = 0;
    for (const QByteArray &text : texts) {
        QXmlStreamReader xml(text);
        while (!xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
    }
    benchmark::DoNotOptimize(tokens);
}

// Builds every preset as the preset list does.
void buildAllXml(const QVector<QByteArray> &texts)
{
    for (const QByteArray &text : texts) {
        QBuffer buffer;
        buffer.setData(text);
        benchmark::DoNotOptimize(Zan::PresetXmlReader::buildPresetUP(&buffer, repository()));
    }
}

// Checks every text as a list read for its catalogue does: the same rules, only the record's items built.
void checkAllXml(const QVector<QByteArray> &texts)
{
    const QList<QStringList> recordItems = Qel::Amp2::presetInfoItems();
    for (const QByteArray &text : texts) {
        const Zan::PresetXmlReader::Check check =
            Zan::PresetXmlReader::checkPreset(text, repository(), Zan::PresetXmlReader::Source::StoredCopy, recordItems);
        if (check.preset)
            std::abort(); // every text of the file is checked without building its preset
        benchmark::DoNotOptimize(check.loads);
    }
}

void finish(benchmark::State &state, double oursMs, double referenceMs, qint64 bytes)
{
    state.counters["ours_ms"] = oursMs;
    state.counters["ref_ms"] = referenceMs;
    state.counters["time_ratio"] = oursMs / referenceMs;
    state.counters["file_kB"] = double(bytes) / 1024.0;
}

void BM_OpenDefinitionAndCatalogue(benchmark::State &state)
{
    const QString path = folder().filePath(QStringLiteral("definition.ddd"));
    makeProject(path, 4000, DefinitionPresets, 0);
    QElapsedTimer timer;
    qint64 ns = 0;
    for (auto _ : state) {
        timer.start();
        auto definition = Qel::DbManager::makeReadonlyDbManager(repository(), path);
        const Zan::XoverPresetInfoList catalogue = Qel::extractXoverPresetInfoList(definition->presetListModel());
        benchmark::DoNotOptimize(catalogue.nPresets());
        ns += timer.nsecsElapsed();
    }
    const double referenceMs = msOf([&] { plainReadOfAllXml(path); }, ReferenceRuns);
    finish(state, double(ns) / 1e6 / double(state.iterations()), referenceMs, QFileInfo(path).size());
    const QVector<QByteArray> texts = allXml(path);
    state.counters["scan_ratio"] = msOf([&] { scanAllXml(texts); }, ReferenceRuns) / referenceMs;
    state.counters["build_ratio"] = msOf([&] { buildAllXml(texts); }, ReferenceRuns) / referenceMs;
    state.counters["check_ratio"] = msOf([&] { checkAllXml(texts); }, ReferenceRuns) / referenceMs;
    state.counters["clock_GHz"] = clockGhz();
}

void BM_WriteReadExportProject(benchmark::State &state)
{
    const QString source = folder().filePath(QStringLiteral("source.jovp"));
    makeProject(source, 6500, ProjectPresets, ProjectMeasurements);
    const QString working = folder().filePath(QStringLiteral("working"));
    makeProject(working, 6500, 0, 0);
    auto project = Qel::DbManager::makeProjectDbManager(repository(), working);
    const QString written = folder().filePath(QStringLiteral("written.jovp"));
    const QString exported = folder().filePath(QStringLiteral("exported.ddd"));
    const int step = int(state.range(0));
    QElapsedTimer timer;
    qint64 ns = 0;
    for (auto _ : state) {
        project->readProject(source);
        timer.start();
        switch (step) {
        case 0:
            project->writeProject(written);
            break;
        case 1:
            project->readProject(source);
            break;
        default:
            project->exportProject(exported, false, true);
            break;
        }
        ns += timer.nsecsElapsed();
    }
    const QString copy = folder().filePath(QStringLiteral("copy.jovp"));
    const double referenceMs = msOf(
        [&] {
            QFile::remove(copy);
            QFile::copy(source, copy);
        },
        ReferenceRuns);
    finish(state, double(ns) / 1e6 / double(state.iterations()), referenceMs,
           QFileInfo(step == 0 ? written : step == 1 ? source : exported).size());
    if (step == 0) {
        // The copy SQLite itself makes of the same project, synced as the write's is: what the write
        // adds around it shows in "vacuum_ratio".
        const QString vacuumed = folder().filePath(QStringLiteral("vacuumed.jovp"));
        double vacuumMs = 0;
        for (int i = 0; i < ReferenceRuns; ++i) {
            QFile::remove(vacuumed);
            vacuumMs += msOf(
                [&] {
                    QSqlQuery query(project->database());
                    query.prepare(QStringLiteral("VACUUM INTO ?"));
                    query.addBindValue(vacuumed);
                    query.exec();
                },
                1);
        }
        vacuumMs /= ReferenceRuns;
        state.counters["vacuum_into_ms"] = vacuumMs;
        state.counters["vacuum_ratio"] = state.counters["ours_ms"] / vacuumMs;
    }
}

void BM_ProjectSignature(benchmark::State &state)
{
    const QString path = folder().filePath(QStringLiteral("signed.jovp"));
    makeProject(path, 6500, ProjectPresets, ProjectMeasurements);
    auto project = Qel::DbManager::makeReadonlyDbManager(repository(), path);
    const QByteArray key = Qel::projectSignatureKey();
    QByteArray signedBytes;
    {
        QSqlQuery query(QStringLiteral("SELECT name, xml FROM presets ORDER BY pos, id"), project->database());
        while (query.next())
            signedBytes += query.value(0).toString().toUtf8() + query.value(1).toString().toUtf8();
    }
    QElapsedTimer timer;
    qint64 ns = 0;
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(Qel::computeProjectSignature(project->database(), key));
        ns += timer.nsecsElapsed();
    }
    const double referenceMs = msOf(
        [&] { benchmark::DoNotOptimize(QMessageAuthenticationCode::hash(signedBytes, key, QCryptographicHash::Sha256)); },
        ReferenceRuns * 10);
    finish(state, double(ns) / 1e6 / double(state.iterations()), referenceMs, QFileInfo(path).size());
}

// Argument 0: the presets saved as one action; 1: one save each (reported, no target: each is a user's
// action of its own and waits for the disk).
void BM_FillPresetList(benchmark::State &state)
{
    const QString path = folder().filePath(QStringLiteral("filled.jovp"));
    QElapsedTimer timer;
    qint64 ns = 0;
    for (auto _ : state) {
        timer.start();
        makeProject(path, 6500, ProjectPresets, 0, state.range(0) != 0);
        ns += timer.nsecsElapsed();
    }
    const std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(6500));
    const QByteArray xml = Zan::PresetXmlWriter::presetToXml(preset.get());
    const double referenceMs = msOf(
        [&] {
            for (int i = 0; i < ProjectPresets; ++i) {
                QBuffer buffer;
                buffer.setData(xml);
                benchmark::DoNotOptimize(Zan::PresetXmlReader::buildPresetUP(&buffer, repository()));
            }
        },
        ReferenceRuns);
    finish(state, double(ns) / 1e6 / double(state.iterations()), referenceMs, QFileInfo(path).size());
}

} // namespace

BENCHMARK(BM_FillPresetList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenDefinitionAndCatalogue)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
// 0 write, 1 read, 2 export
BENCHMARK(BM_WriteReadExportProject)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ProjectSignature)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
