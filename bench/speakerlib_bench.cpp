// The speaker library's loads. A full balloon at 5 degrees (73 x 37 = 2701 .spk members of 8193 bins) is
// written to a temporary definition file; "measurement" times the library's load through measurement()
// (a task on the pool, completion on this thread) against the yardstick measured in the same run: a
// plain loop that reads the same members with one archive handle and Zan::SpkReader on one thread
// (target: time_ratio <= 1.2). "peak_ratio" sets the growth of the resident set during the load against
// the size of the decoded data (two floats per bin and member; target <= 1.5). "eight_balloons" asks
// for eight different balloons at once against one after the other (target: speedup >= 4 at 8 threads);
// to keep the temporary file at one balloon's size, the eight are eight entries over the same members,
// each loaded into its own measurement object.
// "read_file" reads a file of 50 components of 8 piston elements through parseDsdFile, the time the
// GUI thread is blocked, against a plain loop that unzips, decrypts and parses the same JSON
// (target: time_ratio <= 2).
#include "qel/speakers/dsdfilewriter.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/preset/fileencryptionpw.h"
#include "zan/common/aescrypt.h"
#include "zan/common/filehelpers.h"
#include "zan/measurement/radiatormeasurement.h"
#include "zan/measurement/spkreader.h"
#include "zan/measurement/spkwriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThreadPool>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

constexpr int StepDeg = 5;
constexpr int Bins = 8193;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "speakerlib_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

QByteArray spkMember(int seed)
{
    auto stream = std::make_shared<std::ostringstream>();
    {
        Zan::SpkWriter writer(stream, Zan::SamplingMetaData(48000.0, Bins), 1);
        std::vector<std::complex<float>> values(Bins);
        for (int i = 0; i < Bins; ++i)
            values[std::size_t(i)] = std::polar(1.0f + 0.001f * float((i * 7 + seed) % 97), 0.01f * float(i % 628));
        writer.write(values);
        writer.commit();
    }
    const std::string bytes = stream->str();
    return QByteArray(bytes.data(), int(bytes.size()));
}

QString memberName(int v, int h)
{
    return QStringLiteral("b/V%1H%2.spk").arg(v % 360, 3, 10, QLatin1Char('0')).arg(h, 3, 10, QLatin1Char('0'));
}

// A file with one full balloon (the 0-degree plane stored once, read twice) under the entries m0 ... m7.
QString writeBalloonFile(const QTemporaryDir &dir)
{
    QVector<Qel::DsdMember> members;
    for (int v = 0; v < 360; v += StepDeg)
        for (int h = 0; h <= 180; h += StepDeg)
            members.append({memberName(v, h), spkMember(v * 1000 + h)});
    QJsonArray entries;
    for (int i = 0; i < 8; ++i)
        entries.append(QJsonObject{{QStringLiteral("measurement_id"), QStringLiteral("m%1").arg(i)},
                                   {QStringLiteral("symmetry"), QStringLiteral("full")},
                                   {QStringLiteral("spk_dir"), QStringLiteral("b")},
                                   {QStringLiteral("measurement_voltage"), 2.83},
                                   {QStringLiteral("angle_step_h_deg"), StepDeg},
                                   {QStringLiteral("angle_step_v_deg"), StepDeg}});
    QJsonObject top{{QStringLiteral("dsd_id"), QStringLiteral("bench.balloon")},
                    {QStringLiteral("vendor_id"), 49},
                    {QStringLiteral("version"), 1},
                    {QStringLiteral("speaker_components"), QJsonArray()},
                    {QStringLiteral("speaker_systems"), QJsonArray()},
                    {QStringLiteral("filters"), QJsonArray()},
                    {QStringLiteral("measurements"), entries}};
    const QString file = dir.filePath(QStringLiteral("balloon.cvsd"));
    Qel::writeDsdFile(file, QJsonDocument(top).toJson(QJsonDocument::Compact), members);
    return file;
}

const QString &balloonFile()
{
    static QTemporaryDir dir;
    static const QString file = writeBalloonFile(dir);
    return file;
}

// The yardstick: every member of the balloon through one archive handle and the .spk reader.
double plainBalloonRead(const QString &file)
{
    QuaZip zip(file);
    zip.open(QuaZip::mdUnzip);
    double sum = 0.0;
    for (int v = 0; v <= 360; v += StepDeg) {
        for (int h = 0; h <= 180; h += StepDeg) {
            zip.setCurrentFile(memberName(v, h), QuaZip::csSensitive);
            QuaZipFile member(&zip);
            member.open(QIODevice::ReadOnly);
            Zan::SpkReader reader(Zan::istreamFromByteArray(member.readAll()));
            sum += double(reader.readNextChannel()[1].real());
        }
    }
    return sum;
}

Qel::SpeakerLibrary::MeasurementPtr load(Qel::SpeakerLibrary &library, int index)
{
    auto future = library.measurement(Qel::SpeakerLibrary::DsdKey(QStringLiteral("bench.balloon")),
                                       Qel::SpeakerLibrary::MeasurementId(QStringLiteral("m%1").arg(index)), false);
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return future.result();
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

void measurement(benchmark::State &state)
{
    application();
    Qel::SpeakerLibrary library(nullptr);
    library.parseDsdFile(balloonFile());
    QElapsedTimer plain;
    plain.start();
    benchmark::DoNotOptimize(plainBalloonRead(balloonFile()));
    const double plainSeconds = plain.nsecsElapsed() / 1e9;
    double seconds = 0.0;
    double peakRatio = 0.0;
    for (auto _ : state) {
        const long before = residentKb();
        QElapsedTimer t;
        t.start();
        auto m = load(library, 0);
        seconds += t.nsecsElapsed() / 1e9;
        const double decodedKb = 2.0 * 4.0 * Bins * 74 * 37 / 1024.0;
        peakRatio = std::max(peakRatio, double(residentKb() - before) / decodedKb);
        benchmark::DoNotOptimize(m.get());
    }
    state.counters["time_ratio"] = seconds / double(state.iterations()) / plainSeconds;
    state.counters["peak_ratio"] = peakRatio;
}
BENCHMARK(measurement)->Unit(benchmark::kMillisecond)->Iterations(3);

void eight_balloons(benchmark::State &state)
{
    application();
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    double speedup = 0.0;
    for (auto _ : state) {
        Qel::SpeakerLibrary library(nullptr);
        library.parseDsdFile(balloonFile());
        QElapsedTimer serial;
        serial.start();
        for (int i = 0; i < 8; ++i)
            benchmark::DoNotOptimize(load(library, i).get());
        const double serialSeconds = serial.nsecsElapsed() / 1e9;
        library.clearAll();
        library.parseDsdFile(balloonFile());
        QElapsedTimer together;
        together.start();
        QVector<QFuture<Qel::SpeakerLibrary::MeasurementPtr>> futures;
        for (int i = 0; i < 8; ++i)
            futures.append(library.measurement(Qel::SpeakerLibrary::DsdKey(QStringLiteral("bench.balloon")),
                                               Qel::SpeakerLibrary::MeasurementId(QStringLiteral("m%1").arg(i)), false));
        for (auto &f : futures) {
            while (!f.isFinished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        speedup = serialSeconds / (together.nsecsElapsed() / 1e9);
    }
    state.counters["speedup"] = speedup;
}
BENCHMARK(eight_balloons)->Unit(benchmark::kMillisecond)->Iterations(1);

QJsonObject pistonElement(int k)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("piston")},
                       {QStringLiteral("freq_resp_spk"), QStringLiteral("flat.spk")},
                       {QStringLiteral("radius"), 0.05},
                       {QStringLiteral("position"), QJsonArray{0, 0, 0.1 * k}},
                       {QStringLiteral("max_power_aes"), 400},
                       {QStringLiteral("impedance"), 8},
                       {QStringLiteral("filter"), QJsonArray{QStringLiteral("bypass")}}};
}

const QString &componentsFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        QJsonArray components;
        for (int c = 0; c < 50; ++c) {
            QJsonArray elements;
            for (int k = 0; k < 8; ++k)
                elements.append(pistonElement(k));
            components.append(QJsonObject{{QStringLiteral("component_id"), QStringLiteral("~.c%1").arg(c)},
                                          {QStringLiteral("name"), QStringLiteral("C%1").arg(c)},
                                          {QStringLiteral("weight"), 30},
                                          {QStringLiteral("cabinet"), QStringLiteral("empty.geom")},
                                          {QStringLiteral("next_pivot"), QJsonArray{0, 0, -0.4}},
                                          {QStringLiteral("reference_point"), QJsonArray{0, 0, 0}},
                                          {QStringLiteral("filter_settings"), QJsonArray{QStringLiteral("Std")}},
                                          {QStringLiteral("is_sub"), false},
                                          {QStringLiteral("type"), QStringLiteral("composite_radiator")},
                                          {QStringLiteral("elements"), elements}});
        }
        const QJsonObject top{{QStringLiteral("dsd_id"), QStringLiteral("bench.comp")},
                              {QStringLiteral("vendor_id"), 49},
                              {QStringLiteral("version"), 1},
                              {QStringLiteral("format_version"), 3},
                              {QStringLiteral("speaker_components"), components},
                              {QStringLiteral("speaker_systems"), QJsonArray()},
                              {QStringLiteral("filters"), QJsonArray()},
                              {QStringLiteral("measurements"), QJsonArray()}};
        const QString f = dir.filePath(QStringLiteral("components.cvsd"));
        Qel::writeDsdFile(f, QJsonDocument(top).toJson(QJsonDocument::Compact),
                          {{QStringLiteral("flat.spk"), spkMember(0)},
                           {QStringLiteral("empty.geom"), QByteArray(R"({"format_version":1,"edges":[]})")}});
        return f;
    }();
    return file;
}

void read_file(benchmark::State &state)
{
    application();
    const QString &file = componentsFile();
    // The yardstick and the parse alternate, and their medians are compared: on a shared machine a
    // reference measured once, apart, moved the ratio by a factor of four between runs.
    std::vector<double> plainSeconds;
    std::vector<double> parseSeconds;
    for (auto _ : state) {
        QElapsedTimer plain;
        plain.start();
        const QByteArray plainJson = Zan::AesCrypt::decrypt(Qel::SpeakerLibrary::dataFromZip(file, QStringLiteral("speaker_library")),
                                                            Qel::FileEncryptionPw::value());
        benchmark::DoNotOptimize(QJsonDocument::fromJson(plainJson).object().size());
        plainSeconds.push_back(plain.nsecsElapsed() / 1e9);

        Qel::SpeakerLibrary library(nullptr);
        QElapsedTimer t;
        t.start();
        library.parseDsdFile(file);
        parseSeconds.push_back(t.nsecsElapsed() / 1e9);
    }
    const auto median = [](std::vector<double> &v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["time_ratio"] = median(parseSeconds) / median(plainSeconds);
    state.counters["parse_ms"] = median(parseSeconds) * 1e3;
}
BENCHMARK(read_file)->Unit(benchmark::kMillisecond);

} // namespace
