// Placing the components of a 24-component hanging line array (a frame and 23 cabinets, each with
// its own mount angle) against a plain Armadillo loop of the same maths: the chain point and tilt
// carried down the array and one rotation matrix Rx(c) Ry(a) Rz(b) with its origin per component.
// "time_ratio" is ours / reference, measured in the same run.
#include "qel/scenario/componenttrafos.h"

#include <armadillo>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int Components = 24;
// Degrees to radians, π / 180; the links hold their angles in degrees, while std::cos and std::sin
// take radians.
constexpr double Rad = 0.017453292519943295;

QVector<Qel::Kep::ChainLink> hangingArray()
{
    QVector<Qel::Kep::ChainLink> links;
    for (int i = 0; i < Components; ++i) {
        Qel::Kep::ChainLink l;
        l.placement.move = {0.01 * i, 0.0, 0.0};
        l.placement.thetaDeg = i == 0 ? 1.5 : 0.0;
        l.placement.turnedOnGround = i % 2;
        // After the first link the mount angles cycle through 0 to 3 degrees in half-degree steps:
        // link 6 gets 3.0, link 7 starts again at 0.
        l.mountAngleDeg = i == 0 ? 2.0 : 0.5 * (i % 7);
        l.pivotToNext = {0.02, 0.0, -0.36};
        links.append(l);
    }
    return links;
}

// Both members are fixed-size Armadillo types that hold their elements inline, so a vector of
// these needs one heap block, reserved up front below.
struct Placed
{
    arma::mat33 rotation;
    arma::vec3 origin;
};

std::vector<Placed> plainArmadillo(const QVector<Qel::Kep::ChainLink> &links)
{
    std::vector<Placed> out;
    out.reserve(size_t(links.size()));
    arma::vec3 chain(arma::fill::zeros);
    double tilt = 0.0;
    for (int i = 0; i < links.size(); ++i) {
        const Qel::Kep::ChainLink &l = links[i];
        // Subtracted before use, so a mount angle tilts its own component and all later ones. With
        // hangingArray, link 0 brings tilt to -2.0 degrees and link 1 to -2.5. thetaDeg enters
        // only a, giving link 0 -0.5 degrees without passing its 1.5 on.
        tilt -= l.mountAngleDeg * Rad;
        const double a = l.placement.thetaDeg * Rad + tilt, b = l.placement.phiDeg * Rad, c = l.placement.psiDeg * Rad;
        const arma::mat33 rx = {{1, 0, 0}, {0, std::cos(c), -std::sin(c)}, {0, std::sin(c), std::cos(c)}};
        const arma::mat33 ry = {{std::cos(a), 0, std::sin(a)}, {0, 1, 0}, {-std::sin(a), 0, std::cos(a)}};
        const arma::mat33 rz = {{std::cos(b), -std::sin(b), 0}, {std::sin(b), std::cos(b), 0}, {0, 0, 1}};
        const arma::vec3 move = {l.placement.move.x, l.placement.move.y, l.placement.move.z};
        out.push_back({rx * ry * rz, chain + move});
        const arma::mat33 turn = {{std::cos(tilt), 0, -std::sin(tilt)}, {0, 1, 0}, {std::sin(tilt), 0, std::cos(tilt)}};
        // Advanced only after the push, because a component sits at the pivot its predecessors
        // reached; link 0 therefore starts at zero. move is left out of chain and shifts no later
        // component.
        chain += turn * arma::vec3{l.pivotToNext.x, l.pivotToNext.y, l.pivotToNext.z};
    }
    return out;
}

// Reads the clock only twice around all rounds, so its cost is spread over 20000 calls. The work
// must keep its own result from being optimised away.
template <class Work>
double nsPerCall(Work work)
{
    constexpr int Rounds = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Rounds; ++i)
        work();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / Rounds;
}

void BM_ComponentTrafos24(benchmark::State &state)
{
    Qel::Kep::ComponentChain chain;
    chain.systemCategory = 0;
    chain.links = hangingArray();
    const double reference = nsPerCall([&] { benchmark::DoNotOptimize(plainArmadillo(chain.links).data()); });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(Qel::Kep::componentTrafos(chain).constData());
    // The count is read after the loop, when every iteration has been run.
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                      / double(state.iterations());
    state.counters["ref_ns_per_op"] = reference;
    state.counters["time_ratio"] = ns / reference;
}
BENCHMARK(BM_ComponentTrafos24)->Unit(benchmark::kMicrosecond);

} // namespace
