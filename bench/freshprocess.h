#pragma once

// A benchmark row measured in a process of its own: the parent row runs this same program again with only
// the child row selected and takes over the child's counters. A first opening then meets nothing that an
// earlier row left behind (caches, pools, the resident size's high-water mark). The child rows exist only
// in the child (FreshProcess::isChild()).

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

namespace FreshProcess {

inline constexpr const char ChildVariable[] = "CORVANA_BENCH_CHILD";

inline bool isChild()
{
    return std::getenv(ChildVariable) != nullptr;
}

// The child's own parameter (a variable the parent set for it), or fallback.
inline QString parameter(const char *name, const QString &fallback = QString())
{
    const char *value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : fallback;
}

// Runs the child row (its name, without the suffixes of its options) with the given variables; its counters by name, empty when
// the child failed or skipped (its error then in error).
inline std::map<std::string, double> runChild(const std::string &row,
                                              const std::vector<std::pair<std::string, std::string>> &variables,
                                              std::string *error = nullptr)
{
    std::string command = std::string(ChildVariable) + "=1";
    for (const auto &variable : variables)
        command += " " + variable.first + "='" + variable.second + "'";
    // The shell would read /proc/self/exe as its own: the path is taken here.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        if (error)
            *error = "this program's path is unknown";
        return {};
    }
    command += std::string(" '") + self + "' --benchmark_format=json --benchmark_filter='^" + row + "(/.*)?$' 2>/dev/null";
    QByteArray output;
    if (FILE *child = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
            output.append(buffer, int(n));
        pclose(child);
    }
    std::map<std::string, double> counters;
    const QJsonArray rows = QJsonDocument::fromJson(output).object().value(QStringLiteral("benchmarks")).toArray();
    if (rows.isEmpty()) {
        if (error)
            *error = "the child process gave no row";
        return counters;
    }
    const QJsonObject first = rows.first().toObject();
    if (first.value(QStringLiteral("error_occurred")).toBool()) {
        if (error)
            *error = first.value(QStringLiteral("error_message")).toString().toStdString();
        return counters;
    }
    static const QStringList notCounters{QStringLiteral("family_index"), QStringLiteral("per_family_instance_index"),
                                         QStringLiteral("repetitions"), QStringLiteral("repetition_index"),
                                         QStringLiteral("threads"), QStringLiteral("iterations"),
                                         QStringLiteral("real_time"), QStringLiteral("cpu_time")};
    for (auto it = first.begin(); it != first.end(); ++it)
        if (it.value().isDouble() && !notCounters.contains(it.key()))
            counters[it.key().toStdString()] = it.value().toDouble();
    return counters;
}

// The parent row: the child's counters become the row's own; a child that failed fails the row.
inline void reportChild(benchmark::State &state, const std::string &row,
                        const std::vector<std::pair<std::string, std::string>> &variables)
{
    std::string error;
    const std::map<std::string, double> counters = runChild(row, variables, &error);
    if (counters.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (const auto &counter : counters)
        state.counters[counter.first] = counter.second;
}

} // namespace FreshProcess
