// Preset XML reading grows linearly with the document: each benchmark reads a document and one ten times
// its size, alternating, and reports the time per MB of both and
//   linearity_ratio = time per MB (x10) / time per MB (x1)
// which is time(x10) / (10 * time(x1)) for a document of exactly ten times the bytes (1 for a linear
// reader; the target is <= 1.5).
//
// Two ways of making a document ten times larger, since the largest built-in preset cannot grow by
// elements (its description bounds every child count):
// - LargestBuiltIn: the largest built-in preset as shipped, and the same preset with FIRs long enough for ten
//   times its bytes (more text in the same elements; the FIRs are most of its bytes);
// - ManyOutputs: a Vyk preset of 25 and one of 250 outputs (ten times the elements, under one parent for
//   the outputs), as the program writes them.
// The size limit of the reader is raised through its setting, in settings of this run only.

#include "quietapplication.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int VykPresetTypeId = 250;
constexpr qint64 BenchMaxXmlBytes = 64 * 1024 * 1024;

// Settings of this run only, with the reader's limit raised above the largest document.
void isolateSettings()
{
    static QTemporaryDir settingsDir;
    static const bool done = [] {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
        QSettings().setValue(QLatin1String(Zan::PresetXmlReader::MaxXmlBytesSettingsKey), BenchMaxXmlBytes);
        return true;
    }();
    Q_UNUSED(done)
}

void setUp()
{
    ensureQuietApplication<QCoreApplication>();
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvo"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvanaBench"));
    isolateSettings();
}

QByteArray largestBuiltInPreset()
{
    QFileInfo largest;
    for (const QFileInfo &file : QDir(QStringLiteral(":/resources/presets")).entryInfoList(QDir::Files)) {
        if (file.size() > largest.size())
            largest = file;
    }
    QFile file(largest.filePath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Every FIR's coefficients repeated times over.
QByteArray withLongerFirs(const QByteArray &xml, int repeated)
{
    static const QRegularExpression fir(QStringLiteral("<fir>([^<]*)</fir>"));
    const QString text = QString::fromUtf8(xml);
    QString result;
    int from = 0;
    for (auto it = fir.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += text.midRef(from, m.capturedStart() - from);
        result += QStringLiteral("<fir>") + m.captured(1).trimmed().append(QLatin1Char(' ')).repeated(repeated)
                  + QStringLiteral("</fir>");
        from = m.capturedEnd();
    }
    result += text.midRef(from);
    return result.toUtf8();
}

// The FIRs are most but not all of the document: they grow until it is ten times its size.
QByteArray tenfold(const QByteArray &xml)
{
    QByteArray larger;
    for (int repeated = 10; larger.size() < 10 * xml.size() && repeated <= 100; ++repeated)
        larger = withLongerFirs(xml, repeated);
    return larger;
}

QByteArray vykPreset(int nOutputs)
{
    Zan::DPreset preset(faxRepository()->configByPresetTypeId(VykPresetTypeId));
    preset.setPresetTypeId(VykPresetTypeId);
    preset.setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, nOutputs);
    return Zan::PresetXmlWriter::presetToXml(&preset);
}

// Seconds to read the document into a preset; aborts the benchmark when it does not read.
double readSeconds(benchmark::State &state, const QByteArray &xml)
{
    QByteArray copy = xml;
    QBuffer buffer(&copy);
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<Zan::DPreset> preset = Zan::PresetXmlReader::buildPresetUP(&buffer, faxRepository());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!preset)
        state.SkipWithError("document did not read");
    benchmark::DoNotOptimize(preset.get());
    return elapsed.count();
}

void measureLinearity(benchmark::State &state, const QByteArray &x1, const QByteArray &x10)
{
    double seconds1 = 0;
    double seconds10 = 0;
    for (auto _ : state) {
        seconds1 += readSeconds(state, x1);
        seconds10 += readSeconds(state, x10);
    }
    const double n = double(state.iterations());
    const double mb1 = double(x1.size()) / 1e6;
    const double mb10 = double(x10.size()) / 1e6;
    state.counters["x1_bytes"] = double(x1.size());
    state.counters["x10_bytes"] = double(x10.size());
    state.counters["x1_ms_per_MB"] = 1e3 * seconds1 / n / mb1;
    state.counters["x10_ms_per_MB"] = 1e3 * seconds10 / n / mb10;
    // Per byte, so that a document not exactly ten times the size still compares fairly.
    state.counters["linearity_ratio"] = (seconds10 / mb10) / (seconds1 / mb1);
}

void BM_LargestBuiltIn(benchmark::State &state)
{
    setUp();
    const QByteArray x1 = largestBuiltInPreset();
    measureLinearity(state, x1, tenfold(x1));
}
BENCHMARK(BM_LargestBuiltIn)->Unit(benchmark::kMillisecond);

void BM_ManyOutputs(benchmark::State &state)
{
    setUp();
    measureLinearity(state, vykPreset(25), vykPreset(250));
}
BENCHMARK(BM_ManyOutputs)->Unit(benchmark::kMillisecond);

} // namespace
