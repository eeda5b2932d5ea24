/*
 * Checks how an AudioSystem turns speakers, DSPs and the connections between them into fields,
 * levels and gain limits, with figures small enough to work out by hand. The helpers build the
 * parts: a radiator with a simple field, flat gain filters, and DSPs made from lists of gains and
 * a routing table. A test adds parts to a system and fills its connections map, where the key is
 * the input being fed and the value the output that feeds it, so a signal is found by walking back
 * from a speaker input. Speakers and DSPs share their state with the copies the system holds,
 * which is why several tests change a part after adding it and expect the system to follow.
 */
#include "zan/acoustics/audiosystem.h"
#include "zan/acoustics/excitationspectrum.h"
#include "zan/acoustics/radiator.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/spkreader.h"
#include "zan/measurement/spkwriter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/logfrequencyset.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

using Zan::AudioSystem;
using Field = std::vector<std::complex<double>>;

const Zan::SamplingMetaData Grid = Zan::StandardGrid;
// The highest omega at which the speakers' fields are still added with their phases; from the next
// double upwards their energies are added instead.
constexpr double Threshold = 1570.7963267948965;

// A field that depends on the local point so placement shows: value * (1 + x) + i * y.
class ConstRadiator : public Zan::Radiator
{
public:
    explicit ConstRadiator(std::complex<double> value) : m_value(value) {}
    std::unique_ptr<Zan::Radiator> clone() const override { return std::make_unique<ConstRadiator>(*this); }
    Field fieldVectorInMyCoords(const std::vector<double> &omegas, const Zan::Point &p) const override
    {
        // The same value is repeated for each omega, so any change over frequency in a result
        // comes from a filter or from the summing rule, not from the radiator.
        return Field(omegas.size(), m_value * (1.0 + p.x) + std::complex<double>(0.0, p.y));
    }

private:
    std::complex<double> m_value;
};

// Mind the order: the filter takes the delay before the gain, while this helper takes the gain
// first. With no delay the response is the plain real number g.
std::shared_ptr<const Zan::Filter> gain(double g, double delay = 0.0)
{
    return std::make_shared<Zan::GainDelayPhaseFilter>(Grid, delay, g, 0.0);
}

// Each radiator is an object of its own, so a filter or power limit set on one leaves the others
// alone. The radiator index is also the index of the speaker input that drives it.
AudioSystem::Speaker speaker(std::complex<double> value = {1.0, 0.5}, int radiators = 1)
{
    std::vector<std::shared_ptr<Zan::Radiator>> list;
    for (int i = 0; i < radiators; ++i)
        list.push_back(std::make_shared<ConstRadiator>(value));
    return AudioSystem::Speaker(list);
}

// routing[o] lists the inputs summed into output o. With ins {1, 1}, outs {1} and routing {{0,
// 1}}, output 0 is 1 x (1 + 1) = 2. The indices are not checked here, which the broken-connection
// test relies on.
AudioSystem::DSP dsp(std::vector<double> ins, std::vector<double> outs, std::vector<std::vector<std::size_t>> routing)
{
    AudioSystem::DSP::FilterList in, out;
    for (double g : ins)
        in.push_back(gain(g));
    for (double g : outs)
        out.push_back(gain(g));
    return AudioSystem::DSP(in, out, routing);
}

// Only the inconsistency error is turned into text; any other exception passes through and fails
// the test. A call that throws nothing gives "no error", so a failed comparison shows that
// plainly.
std::string errorText(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Zan::AudioSystemInconsistency &e) {
        return e.what();
    }
    return "no error";
}

TEST(AudioSystemTest, SingleSpeakerFieldIsRadiatorTimesInternalFilter)
{
    AudioSystem system;
    auto s = speaker({2.0, 0.0});
    // The system is given this filter with the radiator; responseVectorAt leaves it out, so the
    // expected field multiplies it in by hand.
    s.radiators[0]->setInternalFilter(gain(3.0, 0.001));
    system.addSpeaker(s);
    const std::vector<double> omegas{100.0, 2000.0};
    const Zan::Point p{1.0, 0.0, 0.0};
    const Field raw = s.radiators[0]->responseVectorAt(omegas, p);
    // No input signal is set, so asking for excitation must not alter the field.
    for (bool excitation : {false, true}) {
        const Field f = system.complexFieldForSpeaker(omegas, p, system.speakers()[0], excitation);
        for (std::size_t k = 0; k < omegas.size(); ++k)
            EXPECT_NEAR(std::abs(f[k] - raw[k] * gain(3.0, 0.001)->valueAt(omegas[k])), 0.0, 1e-12);
    }
    EXPECT_EQ(system.responseAtInput(omegas, p, s.input(0)), system.speakers()[0].fieldVectorAt(omegas, p, 0));
    // The system's air reaches its radiators.
    EXPECT_EQ(s.radiators[0]->environment(), system.environment());
}

TEST(AudioSystemTest, SpeakerPlacementAndNormalizeGain)
{
    AudioSystem system;
    auto s = speaker({1.0, 0.0});
    s.setPosition({1.0, 0.0, 0.0});
    s.setPhi(3.14159265358979323846 / 2);
    system.addSpeaker(s);
    // Room (1, -1, 0) is (0, -1, 0) from the speaker; turned by 90 degrees it is local (1, 0, 0).
    const Field f = s.fieldVectorAt({10.0}, {1.0, -1.0, 0.0}, 0);
    EXPECT_NEAR(f[0].real(), 2.0, 1e-12);
    EXPECT_NEAR(f[0].imag(), 0.0, 1e-12);
    // The speaker has one radiator, so index 1 is already past the end.
    EXPECT_THROW(s.fieldVectorAt({10.0}, {}, 1), std::out_of_range);

    // A normalize gain that was never set adds no stage at all, rather than a stage of gain 1.
    EXPECT_TRUE(system.signalForInput(s.input(0), false)->stages().empty());
    // Set after addSpeaker, yet the system's chain shows it, because s and the system's copy share
    // state. 6 dB is a factor of 10^(6/20) = 1.9953.
    s.setNormalizeGain(6.0);
    const auto chain = system.signalForInput(s.input(0), false);
    ASSERT_EQ(chain->stages().size(), 1u);
    EXPECT_NEAR(chain->valueAt(1000.0).real(), 1.9952623149688795, 1e-12);
    // Asking for excitation adds a stage of its own even when no input signal is set.
    EXPECT_EQ(system.signalForInput(s.input(0), true)->stages().size(), 2u);
}

struct SumCase
{
    double omega;
    // Multiple of one speaker's squared magnitude expected for two equal speakers: |2a|^2 = 4|a|^2
    // when added with phase, |a|^2 + |a|^2 = 2|a|^2 when energies are added.
    double factor;
};

TEST(AudioSystemTest, CoherentBelowThresholdEnergeticAbove)
{
    AudioSystem system;
    system.addSpeaker(speaker());
    system.addSpeaker(speaker());
    const Zan::Point p{0.5, 0.2, 0.0};
    // nextafter gives the smallest double above the threshold, so these cases pin the comparison
    // itself: the threshold still counts as coherent.
    for (const SumCase &c : {SumCase{100.0, 4.0}, SumCase{Threshold, 4.0}, SumCase{std::nextafter(Threshold, 1e9), 2.0},
                             SumCase{10000.0, 2.0}}) {
        const double one = std::norm(system.speakers()[0].fieldVectorAt({c.omega}, p, 0)[0]);
        EXPECT_NEAR(system.normFieldAt({c.omega}, p)[0], c.factor * one, 1e-12) << c.omega;
        EXPECT_NEAR(system.absFieldAt({c.omega}, p)[0], std::sqrt(c.factor * one), 1e-12);
    }
    // Opposite fields cancel below the threshold only.
    AudioSystem opposite;
    opposite.addSpeaker(speaker({1.0, 0.0}));
    opposite.addSpeaker(speaker({-1.0, 0.0}));
    const std::vector<double> n = opposite.normFieldAt({100.0, 10000.0}, {});
    EXPECT_EQ(n[0], 0.0);
    EXPECT_EQ(n[1], 2.0);
    // A fully cancelled sum gives a finite floor level instead of minus infinity. The second level
    // is 10 log10(2 / 4e-10), about 97 dB.
    const std::vector<double> db = opposite.dBVectorAt({100.0, 10000.0}, {});
    EXPECT_NEAR(db[0], -3076.526555685888, 1e-9);
    EXPECT_NEAR(db[1], 10.0 * std::log10(2.0 / 4e-10), 1e-9);
    // An infinite part makes the squared magnitude infinite even next to NaN.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(opposite.sumFieldsForOmgs({{{inf, std::nan("")}}}, {10000.0})[0], inf);
    // NaN is given the floor level of silence, so it does not spread into levels.
    EXPECT_EQ(AudioSystem::levelDb(std::nan("")), AudioSystem::levelDb(0.0));
}

// Fields read at a stride (the speakers' sums where a pass wrote them) sum as the fields one by one, bit for
// bit: energetic and coherent frequencies, the threshold between two frequencies taken together, between
// two pairs and beyond every frequency, a frequency left over, infinite parts beside NaN and overflowing
// squares.
TEST(AudioSystemTest, FieldsAtAStrideSumAsTheFieldsOneByOne)
{
    const double inf = std::numeric_limits<double>::infinity();
    AudioSystem system;
    // The stride exceeds the longest frequency list (8), so every row ends in unused elements.
    const std::size_t nFields = 5, stride = 13;
    // NaNs match whatever their payload; all other values must agree in each bit, so 0.0 and -0.0
    // differ.
    const auto bitsEqual = [](double a, double b) { return std::isnan(b) ? std::isnan(a) : std::memcmp(&a, &b, sizeof a) == 0; };
    const struct
    {
        // The cases are laid out for code that takes two frequencies at a time. In {1000, 1200,
        // 1500, 1600, ...} the pair (1500, 1600) straddles the threshold; in {1000, 1200, 1600,
        // 1700, 1800} it falls between the first two pairs and 1800 is left over.
        const char *name;
        std::vector<double> omegas;
    } cases[] = {
        {"all energetic, odd", {2000.0, 2100.0, 2500.0, 3000.0, 4000.0, 5000.0, 6000.0}},
        {"all coherent, even", {100.0, 200.0, 300.0, 400.0}},
        {"threshold within a pair", {1000.0, 1200.0, 1500.0, 1600.0, 1700.0, 1800.0, 1900.0, 2000.0}},
        {"threshold between pairs", {1000.0, 1200.0, 1600.0, 1700.0, 1800.0}},
        {"one frequency", {1600.0}},
        {"unsorted", {2000.0, 100.0, 300.0, 2200.0, 1800.0}},
    };
    for (const auto &c : cases) {
        const std::size_t n = c.omegas.size();
        // The gaps between rows stay NaN, so a read past a row's n values spoils the sum and shows
        // up.
        std::vector<std::complex<double>> strided(nFields * stride, std::complex<double>(std::nan(""), std::nan("")));
        std::vector<std::vector<std::complex<double>>> fields(nFields, std::vector<std::complex<double>>(n));
        for (std::size_t i = 0; i < nFields; ++i)
            for (std::size_t k = 0; k < n; ++k) {
                const double t = 0.7 * double(i) + 0.31 * double(k);
                std::complex<double> z(std::cos(5.0 * t) * (1.0 + t), std::sin(3.0 * t) / (0.5 + t));
                // The special values sit in different fields and mostly at different frequencies,
                // so each meets ordinary numbers too. With a single frequency, fields 1 and 2 both
                // put theirs at index 0.
                if (i == 1 && k == 0)
                    z = {inf, std::nan("")};
                if (i == 2 && k + 1 == n)
                    z = {std::nan(""), -inf};
                // Finite parts whose squares, 1e400, overflow to infinity.
                if (i == 3 && k == 1)
                    z = {1e200, 1e200};
                if (i == 4 && k == 2)
                    z = {std::nan(""), 0.5};
                fields[i][k] = z;
                strided[i * stride + k] = z;
            }
        // Squared magnitudes cannot be negative, so an element left unwritten still reads -1 and
        // fails.
        std::vector<double> out(n, -1.0);
        system.sumFieldsForOmgs(strided.data(), nFields, stride, c.omegas, out.data());
        const std::vector<double> expected = system.sumFieldsForOmgs(fields, c.omegas);
        for (std::size_t k = 0; k < n; ++k)
            EXPECT_TRUE(bitsEqual(out[k], expected[k])) << c.name << ", frequency " << k << ": " << out[k] << " instead of " << expected[k];
    }
}

TEST(AudioSystemTest, ChainsFollowConnectionsAndRouting)
{
    AudioSystem system;
    // Unconnected DSP inputs count 1: out 1 x (in 1 + in 1) = 2.
    auto summing = dsp({1.0, 1.0}, {1.0}, {{0, 1}});
    // Two radiators give two inputs; the second stays unconnected until the end of the test.
    auto s = speaker({1.0, 0.0}, 2);
    system.addDsp(summing);
    system.addSpeaker(s);
    system.connections[s.input(0)] = summing.output(0);
    EXPECT_NEAR(system.signalForInput(s.input(0), false)->valueAt(500.0).real(), 2.0, 1e-12);

    // A second stage in front: front out 0 (x5, from front in 0 x7) feeds summing input 1 (x1).
    auto front = dsp({7.0}, {5.0}, {{0}});
    system.addDsp(front);
    // Input 0 of the summing DSP is still unconnected and counts 1, while input 1 now receives 7 x
    // 5 = 35, so the output is 1 + 35 = 36.
    system.connections[summing.input(1)] = front.output(0);
    EXPECT_NEAR(system.signalForInput(s.input(0), false)->valueAt(500.0).real(), 1.0 * (1.0 + 35.0), 1e-12);
    // Inserting a second connection for the same input keeps the first.
    system.connections.insert({summing.input(1), summing.output(0)});
    EXPECT_NEAR(system.signalForInput(s.input(0), false)->valueAt(500.0).real(), 36.0, 1e-12);

    // The same output may feed many inputs.
    system.connections[s.input(1)] = summing.output(0);
    // The reverse lookup finds both speaker inputs, though the map itself runs from input to
    // output.
    const std::vector<AudioSystem::Input> fed = system.inputsConnectedFromOutput(summing.output(0));
    EXPECT_EQ(fed.size(), 2u);
    // Speaker field: both radiators through the same chain.
    const Field f = system.complexFieldForSpeaker({500.0}, {}, s, false);
    EXPECT_NEAR(f[0].real(), 2.0 * 36.0, 1e-9);
}

TEST(AudioSystemTest, TraversalSeesSignalsWithExcitationAtEachPoint)
{
    AudioSystem system;
    auto a = dsp({3.0}, {5.0}, {{0}});
    auto s = speaker();
    // A factor of exactly 2 in dB, so the last visit can be told from the one before it: 15
    // becomes 30.
    s.setNormalizeGain(20.0 * std::log10(2.0));
    system.addDsp(a);
    system.addSpeaker(s);
    system.connections[s.input(0)] = a.output(0);
    std::vector<std::pair<std::string, double>> seen;
    // Visits run in signal order, from the source to the speaker. A DSP input is seen before its
    // own filter (1), a DSP output after its filter (3 x 5 = 15), and the speaker input after the
    // normalize gain (15 x 2 = 30).
    system.traverseSignalFlowToInput(
        s.input(0),
        [&](const AudioSystem::Input &in, const Zan::SerialFilter *c) {
            seen.emplace_back(in._isSpeaker ? "speaker" : "dspin", c->valueAt(100.0).real());
        },
        [&](const AudioSystem::Output &, const Zan::SerialFilter *c) {
            seen.emplace_back("dspout", c->valueAt(100.0).real());
        });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "dspin");
    EXPECT_NEAR(seen[0].second, 1.0, 1e-12); // before its own input filter
    EXPECT_EQ(seen[1].first, "dspout");
    EXPECT_NEAR(seen[1].second, 15.0, 1e-12);
    EXPECT_EQ(seen[2].first, "speaker");
    EXPECT_NEAR(seen[2].second, 30.0, 1e-9);
}

TEST(AudioSystemTest, LookupsAndBrokenConnections)
{
    AudioSystem system;
    auto s = speaker();
    auto d = dsp({1.0}, {1.0}, {{0}});
    system.addSpeaker(s);
    system.addDsp(d);
    EXPECT_EQ(system.radiatorForInput(s.input(0)), s.radiators[0].get());
    EXPECT_EQ(system.radiatorForInput(d.input(0)), nullptr);
    // A known speaker with a bad index is a range error; an owner the system does not hold is an
    // inconsistency.
    EXPECT_THROW(system.radiatorForInput(s.input(4)), std::out_of_range);

    // Built just like the parts that were added but never added themselves, so the lookup must go
    // by identity and not by index or shape.
    const auto stranger = speaker();
    const auto strangerDsp = dsp({1.0}, {1.0}, {{0}});
    EXPECT_EQ(errorText([&] { system.speakerForInput(stranger.input(0)); }),
              "AudioSystemInconsistency:Input doesn't belong to speaker");
    EXPECT_EQ(errorText([&] { system.speakerForInput(d.input(0)); }),
              "AudioSystemInconsistency:Input doesn't belong to speaker");
    EXPECT_EQ(errorText([&] { system.dspForInput(strangerDsp.input(0)); }),
              "AudioSystemInconsistency:Input doesn't belong to DSP");
    // The lookup returns the system's own element, not a copy.
    EXPECT_EQ(&system.dspForInput(d.input(0)), &system.dsps()[0]);

    // The map accepts any output; the break is noticed only when a signal is computed, and all
    // three ways of asking must report it.
    system.connections[s.input(0)] = strangerDsp.output(0);
    const std::string broken = "AudioSystemInconsistency:Broken Output Connection";
    EXPECT_EQ(errorText([&] { system.signalForInput(s.input(0), true); }), broken);
    EXPECT_EQ(errorText([&] { system.normFieldAt({100.0}, {}); }), broken);
    EXPECT_EQ(errorText([&] { system.maxGainForSignalToSpeakerInput(s.input(0)); }), broken);

    // Indices beyond the lists are out-of-range errors.
    system.connections[s.input(0)] = d.output(3);
    EXPECT_THROW(system.signalForInput(s.input(0), false), std::out_of_range);
    // Output 0 asks for input 2 of a DSP with one input. Neither building nor adding it fails; the
    // error comes when the chain is followed.
    auto badRouting = dsp({1.0}, {1.0}, {{2}});
    system.addDsp(badRouting);
    system.connections[s.input(0)] = badRouting.output(0);
    EXPECT_THROW(system.signalForInput(s.input(0), false), std::out_of_range);
}

// A routing loop inserted by the owner must be reported, not recursed into until the stack overflows.
TEST(AudioSystemTest, RoutingLoopThrowsInconsistency)
{
    AudioSystem system;
    auto a = dsp({1.0}, {1.0}, {{0}});
    auto b = dsp({1.0}, {1.0}, {{0}});
    auto s = speaker();
    system.addDsp(a);
    system.addDsp(b);
    system.addSpeaker(s);
    // Walking back from the speaker goes a, b, then a again, so the loop lies upstream of the
    // speaker and does not pass through it.
    system.connections[s.input(0)] = a.output(0);
    system.connections[a.input(0)] = b.output(0);
    system.connections[b.input(0)] = a.output(0);
    const std::string text = errorText([&] { system.signalForInput(s.input(0), true); });
    // rfind with position 0 tests for a prefix, which leaves the rest of the message free to
    // change.
    EXPECT_EQ(text.rfind("AudioSystemInconsistency:Routing loop", 0), 0u) << text;
    EXPECT_THROW(system.normFieldAt({100.0}, {}), Zan::AudioSystemInconsistency);
    EXPECT_THROW(system.maxGainForSignalToSpeakerInput(s.input(0)), Zan::AudioSystemInconsistency);

    // A DSP feeding itself.
    system.connections.erase(a.input(0));
    system.connections[b.input(0)] = b.output(0);
    system.connections[s.input(0)] = b.output(0);
    EXPECT_THROW(system.signalForInput(s.input(0), false), Zan::AudioSystemInconsistency);

    // One output reached along two paths is no loop.
    AudioSystem diamond;
    // Both inputs of mix take the same output: 2 + 2 = 4. Loop detection may therefore reject only
    // an output met again on the path being followed, not one already visited on a finished
    // branch.
    auto src = dsp({1.0}, {2.0}, {{0}});
    auto mix = dsp({1.0, 1.0}, {1.0}, {{0, 1}});
    auto t = speaker();
    diamond.addDsp(src);
    diamond.addDsp(mix);
    diamond.addSpeaker(t);
    diamond.connections[mix.input(0)] = src.output(0);
    diamond.connections[mix.input(1)] = src.output(0);
    diamond.connections[t.input(0)] = mix.output(0);
    EXPECT_NEAR(diamond.signalForInput(t.input(0), false)->valueAt(10.0).real(), 4.0, 1e-12);
}

TEST(AudioSystemTest, HandlesPrintAndOrder)
{
    const auto s = speaker();
    const auto d = dsp({1.0, 1.0, 1.0, 1.0}, {1.0}, {{0}});
    const std::string in = d.input(3).toString();
    // Only the text around the id is compared, as the id differs between objects.
    EXPECT_EQ(in.rfind("AudioSystem::Input(id=", 0), 0u);
    EXPECT_EQ(in.substr(in.size() - 7), "3, dsp)");
    EXPECT_NE(s.input(0).toString().find(", index=0, speaker)"), std::string::npos);
    EXPECT_NE(d.output(0).toString().find("AudioSystem::Output(id="), std::string::npos);
    EXPECT_EQ(d.output(0).toString().substr(d.output(0).toString().size() - 7), "0, dsp)");
    // Handles can be made for indices the object does not have. Speaker inputs sort before DSP
    // inputs whatever their indices, here 5 against 0.
    EXPECT_TRUE(s.input(5) < d.input(0));
    EXPECT_FALSE(d.input(0) < s.input(5));
    EXPECT_TRUE(d.input(1) < d.input(2));
    EXPECT_TRUE(d.input(1) == d.input(1));
    EXPECT_TRUE(d.input(1).belongsTo(d));
    EXPECT_FALSE(s.input(1).belongsTo(d));
    // Outputs follow the same rule, even for a handle without an owner.
    EXPECT_TRUE((AudioSystem::Output{true, nullptr, 0} < d.output(0)));
}

TEST(AudioSystemTest, ReplaceDspRedirectsItsOutputs)
{
    AudioSystem system;
    auto oldDsp = dsp({1.0}, {1.0, 1.0}, {{0}, {0}});
    auto newDsp = dsp({1.0}, {3.0, 5.0}, {{0}, {0}});
    auto s = speaker({1.0, 0.0}, 2);
    system.addDsp(oldDsp);
    system.addSpeaker(s);
    system.connections[s.input(0)] = oldDsp.output(0);
    system.connections[s.input(1)] = oldDsp.output(1);
    // Connections move over by output index, 0 to 0 and 1 to 1. The different gains, 3 and 5,
    // would reveal a swap.
    system.replaceDsp(oldDsp, newDsp);
    EXPECT_EQ(system.connections.at(s.input(0)), newDsp.output(0));
    EXPECT_EQ(system.connections.at(s.input(1)), newDsp.output(1));
    // The new DSP takes the old one's place in the list and keeps sharing its state with newDsp.
    EXPECT_EQ(system.dsps()[0]._itl, newDsp._itl);
    EXPECT_NEAR(system.signalForInput(s.input(1), false)->valueAt(1.0).real(), 5.0, 1e-12);
}

TEST(AudioSystemTest, HeadroomTakesTheSmallestLimitOnThePath)
{
    AudioSystem system;
    auto d = dsp({1.0}, {1.0}, {{0}});
    auto s = speaker();
    system.addDsp(d);
    system.addSpeaker(s);
    system.connections[s.input(0)] = d.output(0);
    // A speaker without a power limit is an error, not unlimited headroom.
    EXPECT_EQ(errorText([&] { system.maxGainForSignalToSpeakerInput(s.input(0)); }),
              "AudioSystemInconsistency:Speaker power undefined");

    // Without excitation the signal is 1 in all 8193 bins of the chain grid.
    const double energyDb = 10.0 * std::log10(8193.0);
    // The allowed energy is power times impedance, 819300, against a signal energy of 8193: a
    // ratio of 100, or 20 dB.
    s.radiators[0]->setMaxPowerAndImpedance(8193.0 * 100.0, 1.0); // 20 dB
    AudioSystem::GainLimit limit = system.maxGainForSignalToSpeakerInput(s.input(0));
    EXPECT_EQ(limit.source, AudioSystem::GainLimitSource::Speaker);
    EXPECT_NEAR(limit.gain, 20.0, 1e-9);

    // The signal's energy is about 39.13 dB, so a 10 dB clip leaves -29.13 dB, below the speaker's
    // 20 dB; the input becomes the limit.
    d.setInputClips_dB({10.0});
    limit = system.maxGainForSignalToSpeakerInput(s.input(0));
    EXPECT_EQ(limit.source, AudioSystem::GainLimitSource::DspInput);
    EXPECT_NEAR(limit.gain, 10.0 - energyDb, 1e-9);

    Zan::BandLimiter limiter;
    limiter.limitV2 = 1.0; // far below the input clip's allowance
    // Without a band filter the limiter weighs all bins alike: 1 / 8193 is -39.13 dB, the lowest
    // of the three. The wider tolerance below allows for the limiter's single-precision energy
    // sum.
    d._itl->limiters[0] = {limiter};
    limit = system.maxGainForSignalToSpeakerInput(s.input(0));
    EXPECT_EQ(limit.source, AudioSystem::GainLimitSource::DspOutput);
    EXPECT_NEAR(limit.gain, -energyDb, 1e-3);

    EXPECT_THROW(system.maxGainForDspInput(d.input(2), gain(1.0).get()), std::out_of_range);
    EXPECT_THROW(system.maxGainForDspOutput(d.output(2), gain(1.0).get()), std::out_of_range);
    AudioSystem bare;
    bare.addDsp(d);
    // An input without a clip sets no limit and reports the largest double. The state is shared,
    // so this clears the clips for the first system as well.
    d._itl->inputClips.clear();
    EXPECT_EQ(bare.maxGainForDspInput(d.input(0), gain(1.0).get()), std::numeric_limits<double>::max());
}

std::unique_ptr<Zan::ExcitationSpectrum> flatSpectrum(std::size_t bins)
{
    // The inner block ends the writer after its commit and before the bytes are read. The reader
    // gets a copy of them, so the spectrum does not depend on this stream.
    auto out = std::make_shared<std::stringstream>();
    {
        Zan::SpkWriter writer(out, Zan::SamplingMetaData(48000.0, bins), 1);
        writer.write(std::vector<std::complex<float>>(bins, {1.0f, 0.0f}));
        writer.commit();
    }
    return std::make_unique<Zan::ExcitationSpectrum>(Zan::SpkReader(std::make_unique<std::istringstream>(out->str())));
}

TEST(AudioSystemTest, BandIntegrationWithAndWithoutExcitation)
{
    AudioSystem system;
    system.addSpeaker(speaker({1.0, 0.0}));
    // The steps are uneven, so the widths must count: the trapezoids give ((1 + 3) x 1000 + (3 +
    // 1) x 2000) / 2 = 6000, and over the 3000 wide band the mean is 2.
    const std::vector<double> ws{2000.0, 3000.0, 5000.0};
    // Mean of the squared field over the band without excitation.
    EXPECT_NEAR(system.integrateOverOmgs(ws, {1.0, 3.0, 1.0}), (4.0 * 1000.0 + 4.0 * 2000.0) * 0.5 / 3000.0, 1e-12);
    // A single frequency has no width; the result is 0 instead of a division by zero, and its
    // level below is the floor.
    EXPECT_EQ(system.integrateOverOmgs({2000.0}, {5.0}), 0.0);
    EXPECT_NEAR(system.dBAtFreqBand(ws, {}), 10.0 * std::log10(1.0 / 4e-10), 1e-9);
    EXPECT_NEAR(system.dBAtFreqBand({2000.0}, {}), -3076.526555685888, 1e-9);

    const auto spectrum = flatSpectrum(8193);
    system.setInputVoltage(2.0);
    // Only a pointer is lent; the spectrum stays owned by this test and is detached again at the
    // end.
    system.setInputSignal(spectrum.get());
    EXPECT_TRUE(system.isInputExcitationOn());
    EXPECT_NEAR(system.inputVoltage(), 2.0, 1e-12);
    // 8193 bins reach from 0 to half the sample rate, so the step is 2 pi x 24000 / 8192 =
    // 18.4077.
    EXPECT_NEAR(system.inputMeta().omegaStep(), 18.4077, 1e-4);
    // With excitation the integral is divided by the bin step instead of the band width, making it
    // a sum over bins: 6000 / 18.4077, about 326.
    EXPECT_NEAR(system.integrateOverOmgs(ws, {1.0, 3.0, 1.0}), 12000.0 * 0.5 / system.inputMeta().omegaStep(), 1e-9);
    // With a flat excitation of 2 V each bin carries 4/8193 of the energy; the band sums its bins.
    const double expected = (4.0 / 8193.0) * 3000.0 / system.inputMeta().omegaStep();
    EXPECT_NEAR(system.dBAtFreqBand(ws, {}), AudioSystem::levelDb(expected), 1e-6);
    const Zan::LogFrequencySet set(9, 0, 3);
    const double bandWidth = set.omegas.back() - set.omegas.front();
    // The same rule for one speaker over a frequency set, whose band runs from its first to its
    // last omega.
    EXPECT_NEAR(system.dBAtFreqBandForSpeakerLFS(set, {}, system.speakers()[0]),
                AudioSystem::levelDb((4.0 / 8193.0) * bandWidth / system.inputMeta().omegaStep()), 1e-6);
    system.setInputSignal(nullptr);
    EXPECT_FALSE(system.isInputExcitationOn());
}

} // namespace
