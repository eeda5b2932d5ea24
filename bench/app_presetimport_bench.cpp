// Importing presets into the designer's project, through the program's own path
// (ProjectStore::importPresetsFromDb, as the import dialog calls it), at 25, 100 and 400 presets, and
// opening a device definition file with its catalogue of as many crossover presets. Yardsticks, timed in
// the same run:
// - "ref_ms": plain SQL reading the rows (name, xml) from the source and inserting them into a bare
//   presets table in one transaction, plus one build of each preset from its text on one thread (the list
//   holds every preset built, so no import or open can do less); "time_ratio" = ours / ref (target <= 3).
// - "sql_ms": the plain SQL alone; "sql_ratio" = ours / sql.
// Runs on the offscreen platform unless QT_QPA_PLATFORM names another, so that it needs no display.
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectstore.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/extractxoverpresetinfolist.h"
#include "qel/project/presetlistsqlmodel.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include "quietapplication.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

static void initFaxResources()
{
    Q_INIT_RESOURCE(fax);
}

namespace {

Qel::DCRUniversal *repository()
{
    static Qel::DCRUniversal *made = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        ensureQuietApplication<QApplication>();
        initFaxResources();
        return faxRepository();
    }();
    return made;
}

// The files of the run, in a folder of its own.
QString filePath(const QString &name)
{
    static QTemporaryDir folder;
    return folder.filePath(name);
}

// A project (type 6500) or device definition (crossover presets of type 4000 with distinct ids) of
// that many presets.
QString makeFile(const QString &name, Zan::PresetTypeId type, int presets)
{
    const QString path = filePath(name);
    QFile::remove(path);
    auto project = Qel::DbManager::makeProjectDbManager(repository(), path);
    project->setDeviceTypeId(Zan::DeviceTypeId(type == 4000 ? 176 : 141));
    std::vector<std::unique_ptr<Zan::DPreset>> made;
    QVector<QPair<QString, const Zan::DPreset *>> named;
    for (int i = 0; i < presets; ++i) {
        made.emplace_back(repository()->createEmptyPreset(type));
        const std::pair<const char *, QString> crossoverIds[] = {
            {"/device/speaker-meta/product-line-id", QStringLiteral("acme.line%1").arg(i / 20)},
            {"/device/speaker-meta/speaker-component-id", QStringLiteral("c%1").arg(i % 20)},
            {"/device/speaker-meta/preset-id", QStringLiteral("std")},
        };
        for (const auto &[address, value] : crossoverIds)
            if (type == 4000)
                made.back()->itemForAddress(Zan::TIAddr::fromString(QString::fromLatin1(address)))->setData(value);
        named.append({QStringLiteral("preset %1").arg(i), made.back().get()});
    }
    project->presetListModel()->savePresetsToNewRows(named);
    return path;
}

struct Reference
{
    double sqlMs = 0;
    double buildMs = 0;
};

// The plain SQL copy of the source's rows into a bare table, and one build of each preset.
Reference reference(const QString &source)
{
    Reference took;
    const QString target = filePath(QStringLiteral("plain.db"));
    QFile::remove(target);
    QVector<QByteArray> texts;
    {
        QSqlDatabase from = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("from"));
        from.setDatabaseName(source);
        from.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlDatabase to = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("to"));
        to.setDatabaseName(target);
        from.open();
        to.open();
        QSqlQuery(to).exec(QStringLiteral("CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER)"));
        QElapsedTimer timer;
        timer.start();
        QSqlQuery read(QStringLiteral("SELECT name, xml FROM presets ORDER BY pos"), from);
        to.transaction();
        QSqlQuery insert(to);
        insert.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)"));
        int pos = 0;
        while (read.next()) {
            const QString xml = read.value(1).toString();
            insert.addBindValue(read.value(0));
            insert.addBindValue(xml);
            insert.addBindValue(pos++);
            insert.exec();
            texts << xml.toUtf8();
        }
        to.commit();
        took.sqlMs = double(timer.nsecsElapsed()) / 1e6;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("from"));
    QSqlDatabase::removeDatabase(QStringLiteral("to"));
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray &text : texts) {
        QBuffer buffer;
        buffer.setData(text);
        benchmark::DoNotOptimize(Zan::PresetXmlReader::buildPresetUP(&buffer, repository()));
    }
    took.buildMs = double(timer.nsecsElapsed()) / 1e6;
    return took;
}

void report(benchmark::State &state, double oursMs, const Reference &ref)
{
    state.counters["ours_ms"] = oursMs;
    state.counters["ref_ms"] = ref.sqlMs + ref.buildMs;
    state.counters["sql_ms"] = ref.sqlMs;
    state.counters["time_ratio"] = oursMs / (ref.sqlMs + ref.buildMs);
    state.counters["sql_ratio"] = oursMs / ref.sqlMs;
}

void BM_ImportPresets(benchmark::State &state)
{
    const int presets = int(state.range(0));
    const QString source = makeFile(QStringLiteral("source%1.jovp").arg(presets), 6500, presets);
    const QString working = filePath(QStringLiteral("working%1.db").arg(presets));
    QFile::remove(working);
    auto db = Qel::DbManager::makeProjectDbManager(repository(), working);
    PresetManager manager(repository(), db.get(), 16);
    const auto from = Qel::DbManager::makeReadonlyDbManager(repository(), source);
    QSet<int> ids;
    for (int row = 0; row < from->presetListModel()->rowCount(); ++row)
        ids.insert(from->presetListModel()->presetId(row));
    double oursMs = 0;
    Reference ref;
    for (auto _ : state) {
        manager.project()->clearProject();
        QElapsedTimer timer;
        timer.start();
        manager.project()->importPresetsFromDb(from.get(), ids);
        oursMs += double(timer.nsecsElapsed()) / 1e6;
        if (manager.nPresets() != presets + 1)
            state.SkipWithError("not every preset was imported");
        const Reference once = reference(source);
        ref.sqlMs += once.sqlMs;
        ref.buildMs += once.buildMs;
    }
    const double n = double(state.iterations());
    report(state, oursMs / n, {ref.sqlMs / n, ref.buildMs / n});
}

void BM_OpenDefinitionWithCatalogue(benchmark::State &state)
{
    const int presets = int(state.range(0));
    const QString path = makeFile(QStringLiteral("definition%1.ddd").arg(presets), 4000, presets);
    double oursMs = 0;
    Reference ref;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto definition = Qel::DbManager::makeReadonlyDbManager(repository(), path);
        const Zan::XoverPresetInfoList catalogue = Qel::extractXoverPresetInfoList(definition->presetListModel());
        benchmark::DoNotOptimize(catalogue.nPresets());
        oursMs += double(timer.nsecsElapsed()) / 1e6;
        const Reference once = reference(path);
        ref.sqlMs += once.sqlMs;
        ref.buildMs += once.buildMs;
    }
    const double n = double(state.iterations());
    report(state, oursMs / n, {ref.sqlMs / n, ref.buildMs / n});
}

} // namespace

BENCHMARK(BM_ImportPresets)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenDefinitionWithCatalogue)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
