// The routing check of a scenario at 1k and 5k rows: amplifiers with four hardware inputs fed by the
// virtual matrix and eight outputs, loudspeaker systems of 24 component inputs each fed by an
// amplifier output, so that every input has its one connection. The yardstick, measured in the same
// run, is a plain loop that counts the rows per input in a hash and looks every device input up once.
// "time_ratio" = ours / reference (target at most 3); "ns_per_row" shows whether the check grows
// linearly (it should stay flat from 1k to 5k rows).
#include "qel/scenario/routingcheck.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPair>

#include <benchmark/benchmark.h>

namespace {

struct Scenario
{
    QVector<Qel::RoutingCheckRow> rows;
    QVector<Qel::RoutingCheckDevice> devices;
};

Scenario makeScenario(int nRows)
{
    Scenario s;
    s.devices.push_back({1, QStringLiteral("Virtual Matrix"), {}, {QStringLiteral("vm.direct")}});
    int nextId = 2;
    while (s.rows.size() < nRows) {
        Qel::RoutingCheckDevice amp{nextId++, QStringLiteral("Amp %1").arg(nextId), {}, {}};
        for (int in : {3, 4, 7, 8})
            amp.inputs << QStringLiteral("hwi.%1").arg(in);
        for (int out = 0; out < 8; ++out)
            amp.outputs << QStringLiteral("amp.%1").arg(out);
        for (const QString &in : amp.inputs)
            s.rows.push_back({1, QStringLiteral("vm.direct"), amp.id, in});
        s.devices.push_back(amp);
        Qel::RoutingCheckDevice speaker{nextId++, QStringLiteral("Array %1").arg(nextId), {}, {}};
        for (int c = 0; c < 24; ++c) {
            speaker.inputs << QStringLiteral("component.%1").arg(c);
            s.rows.push_back({amp.id, amp.outputs.at(c % 8), speaker.id, speaker.inputs.last()});
        }
        s.devices.push_back(speaker);
    }
    return s;
}

// The bulk of the work without the checks' details: count per input, then look each input up.
int reference(const Scenario &s)
{
    QHash<QPair<int, QString>, int> counts;
    counts.reserve(s.rows.size());
    for (const Qel::RoutingCheckRow &row : s.rows)
        ++counts[qMakePair(row.inDeviceId, row.inPortId)];
    int unique = 0;
    for (const Qel::RoutingCheckDevice &device : s.devices)
        for (const QString &input : device.inputs)
            unique += counts.value(qMakePair(device.id, input)) == 1;
    return unique;
}

void BM_RoutingCheck(benchmark::State &state)
{
    const Scenario s = makeScenario(int(state.range(0)));
    double oursNs = 0;
    double referenceNs = 0;
    int iterations = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(Qel::checkRouting(s.rows, s.devices));
        oursNs += double(timer.nsecsElapsed());
        state.PauseTiming();
        timer.restart();
        benchmark::DoNotOptimize(reference(s));
        referenceNs += double(timer.nsecsElapsed());
        state.ResumeTiming();
        ++iterations;
    }
    state.counters["rows"] = double(s.rows.size());
    state.counters["ns_per_row"] = oursNs / iterations / s.rows.size();
    state.counters["time_ratio"] = oursNs / referenceNs;
}

} // namespace

BENCHMARK(BM_RoutingCheck)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
