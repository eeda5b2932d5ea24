/*
 * Level and arrival requests are recorded by ask() and stay pending until the test calls answer()
 * or fail(), so a test decides when and in which order results arrive. Nominal delays and complex
 * fields are answered at once from maps the test fills.
 */
#pragma once

// A source of per-system answers whose futures a test finishes by hand, and the filled scenario with the
// three systems and a position placed apart.

#include "app/system/views/speakersignalsource.h"

#include "qel/simulation/simulationerror.h"

#include <QFutureInterface>
#include <QVector>

#include <map>

class HandSource : public SpeakerSignalSource
{
public:
    enum Kind { Level, Delay };
    struct Request
    {
        Kind kind;
        const Qel::LoudspeakerSystemObject *system;
        QVector3D point;
        // Copies of a QFutureInterface share one state, so finishing this copy finishes the future
        // the caller holds.
        QFutureInterface<double> answer;
    };

    QFuture<double> level_dB(const QVector3D &point, Qel::LoudspeakerSystemObject *system) override
    {
        return ask(Level, system, point);
    }
    QFuture<double> arrival_s(const QVector3D &point, const Qel::LoudspeakerSystemObject *system) override
    {
        return ask(Delay, system, point);
    }
    std::optional<double> nominalDelay_s(const Qel::LoudspeakerSystemObject *system) const override
    {
        // A system without an entry gives no value, which differs from a nominal delay of 0.
        const auto it = nominal.find(system);
        return it == nominal.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::vector<std::complex<double>> complexField(const QVector3D &, const Qel::LoudspeakerSystemObject *system,
                                                   const Zan::SamplingMetaData &) const override
    {
        const auto it = fields.find(system);
        return it == fields.end() ? std::vector<std::complex<double>>() : it->second;
    }

    // The latest request of that kind for the system; finishes it with the value.
    bool answer(Kind kind, const Qel::LoudspeakerSystemObject *system, double value)
    {
        Request *r = latest(kind, system);
        if (!r)
            return false;
        r->answer.reportResult(value);
        r->answer.reportFinished();
        return true;
    }
    bool fail(Kind kind, const Qel::LoudspeakerSystemObject *system)
    {
        Request *r = latest(kind, system);
        if (!r)
            return false;
        // The exception is stored in the future and is thrown to whoever asks for its result.
        r->answer.reportException(Qel::SimulationError(QStringLiteral("The loudspeaker system is silent: no arrival")));
        r->answer.reportFinished();
        return true;
    }
    int count(Kind kind) const
    {
        int n = 0;
        // Finished requests stay in the list and are counted too.
        for (const Request &r : requests)
            n += r.kind == kind;
        return n;
    }

    QVector<Request> requests;
    std::map<const Qel::LoudspeakerSystemObject *, double> nominal;
    std::map<const Qel::LoudspeakerSystemObject *, std::vector<std::complex<double>>> fields;

private:
    QFuture<double> ask(Kind kind, const Qel::LoudspeakerSystemObject *system, const QVector3D &point)
    {
        QFutureInterface<double> fi;
        // Marks the future as running, so the caller sees it as pending.
        fi.reportStarted();
        requests.append({kind, system, point, fi});
        return fi.future();
    }
    Request *latest(Kind kind, const Qel::LoudspeakerSystemObject *system)
    {
        // Searches from the end. After Level, Delay, Level for one system, Level finds index 2 and
        // Delay index 1. The pointer holds only until the next append, which may move the
        // elements.
        for (int k = requests.size() - 1; k >= 0; --k)
            if (requests[k].kind == kind && requests[k].system == system)
                return &requests[k];
        return nullptr;
    }
};
