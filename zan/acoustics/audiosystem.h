#pragma once

#include "zan/acoustics/audiosysteminconsistency.h"
#include "zan/acoustics/bandlimiter.h"
#include "zan/measurement/affinetransformation.h"
#include "zan/response/samplingmetadata.h"

#include <complex>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zan {

class ExcitationSpectrum;
class ExcitationSpectrumFilter;
class Filter;
class Radiator;
class RadiatorEnvironment;
class HeadroomCache;
class SerialFilter;
struct LogFrequencySet;

// The acoustic model of a sound system: speakers (groups of radiators placed in the room), DSPs with
// input and output filters, routing, input clip levels and output limiters, connections from DSP
// outputs to DSP or speaker inputs, one excitation signal and the air. Gives the complex field and the
// level at a point and the headroom of every signal path.
//
// Built on one thread, then only queried: every query is constant and builds its chains afresh, so
// worker threads may query one system at the same time. Copies share speakers, DSPs, the input signal
// and the air.
class AudioSystem
{
public:
    struct Speaker;
    struct DSP;

    struct Input
    {
        bool _isSpeaker = false;
        const void *owner = nullptr; // the owner's internal record, an identity only
        std::uint64_t index = 0;

        bool operator==(const Input &other) const;
        bool operator<(const Input &other) const;
        bool belongsTo(const DSP &dsp) const;
        std::string toString() const;
    };

    struct Output
    {
        bool _isSource = false;
        const void *owner = nullptr; // the DSP's internal record
        std::uint64_t index = 0;

        bool operator==(const Output &other) const;
        bool operator<(const Output &other) const;
        std::string toString() const;
    };

    struct Speaker
    {
        struct Internal
        {
            AffineTransformation transformation{0.0, 0.0, 0.0, Point(), false};
            double normalizeGain = 1.0;
        };

        // No radiators, so no inputs: the speaker of a loudspeaker system that is not built.
        Speaker() : Speaker(std::vector<std::shared_ptr<Radiator>>{}) {}
        explicit Speaker(std::vector<std::shared_ptr<Radiator>> radiators);

        void setPosition(Point position);
        // Rotation about the z axis, radians.
        void setPhi(double phi);
        void setNormalizeGain(double gainDb);

        Input input(std::size_t i) const;
        // Radiator i's field at the room point p, with the radiator's internal filter.
        std::vector<std::complex<double>> fieldVectorAt(const std::vector<double> &omegas, Point p,
                                                        std::size_t i) const;
        std::vector<std::complex<double>> fieldVectorLFS(const LogFrequencySet &set, Point p, std::size_t i) const;

        std::vector<std::shared_ptr<Radiator>> radiators;
        std::shared_ptr<Internal> internal;
    };

    struct DSP
    {
        using FilterList = std::vector<std::shared_ptr<const Filter>>;

        struct Internal
        {
            FilterList inFilters;
            FilterList outFilters;
            std::vector<std::vector<std::size_t>> routing;
            std::vector<std::vector<BandLimiter>> limiters;
            std::vector<double> inputClips;
        };

        // One routing list (input indices) per output filter.
        DSP(FilterList inFilters, FilterList outFilters, std::vector<std::vector<std::size_t>> routing);

        void setInputClips_dB(std::vector<double> clips);
        void setOutFilters(FilterList filters);
        std::size_t nInputs() const { return _itl->inFilters.size(); }
        Input input(std::size_t i) const;
        Output output(std::size_t i) const;

        std::shared_ptr<Internal> _itl;
    };

    enum class GainLimitSource { DspOutput = 0, Speaker = 1, DspInput = 2 };

    struct GainLimit
    {
        double gain;
        GainLimitSource source;
    };

    using OnInput = std::function<void(const Input &, const SerialFilter *)>;
    using OnOutput = std::function<void(const Output &, const SerialFilter *)>;

    AudioSystem();

    void addSpeaker(Speaker speaker);
    void addDsp(DSP dsp);
    // Puts newDsp in oldDsp's place and redirects the connections from oldDsp's outputs. Only a DSP whose
    // inputs are fed by nothing inside the system can be replaced.
    void replaceDsp(const DSP &oldDsp, DSP newDsp);
    const std::vector<Speaker> &speakers() const { return _speakers; }
    const std::vector<DSP> &dsps() const { return _dsps; }

    // Not owned; null switches the excitation off.
    void setInputSignal(const ExcitationSpectrum *spectrum);
    void setInputVoltage(double volts);
    double inputVoltage() const;
    bool isInputExcitationOn() const;
    SamplingMetaData inputMeta() const;
    const std::shared_ptr<RadiatorEnvironment> &environment() const { return m_environment; }

    const Speaker &speakerForInput(const Input &input) const;
    const DSP &dspForInput(const Input &input) const;
    const DSP &dspForOutput(const Output &output) const;
    // The radiator fed by a speaker input; null for a DSP input.
    const Radiator *radiatorForInput(const Input &input) const;
    std::vector<Input> inputsConnectedFromOutput(const Output &output) const;

    // The whole chain from the source to the input. A routing loop throws AudioSystemInconsistency.
    std::unique_ptr<SerialFilter> signalForInput(const Input &input, bool withExcitation) const;
    // Calls back at every DSP input, DSP output and the speaker input on the way, each with the signal
    // as it arrives there, excitation included.
    void traverseSignalFlowToInput(const Input &input, const OnInput &onInput, const OnOutput &onOutput) const;

    std::vector<std::complex<double>> responseAtInput(const std::vector<double> &omegas, const Point &p,
                                                      const Input &input) const;
    std::vector<std::complex<double>> complexFieldForSpeaker(const std::vector<double> &omegas, const Point &p,
                                                             const Speaker &speaker, bool withExcitation) const;
    std::vector<std::complex<double>> complexFieldForSpeakerLFS(const LogFrequencySet &set, const Point &p,
                                                                const Speaker &speaker, bool withExcitation) const;
    // Squared magnitudes of all speakers' fields, coherent up to coherentThresholdOmg, energetic above.
    std::vector<double> normFieldAt(const std::vector<double> &omegas, const Point &p) const;
    std::vector<double> absFieldAt(const std::vector<double> &omegas, const Point &p) const;
    std::vector<double> dBVectorAt(const std::vector<double> &omegas, const Point &p) const;
    double dBAtFreqBand(const std::vector<double> &omegas, const Point &p) const;
    double dBAtFreqBandForSpeakerLFS(const LogFrequencySet &set, const Point &p, const Speaker &speaker) const;
    std::vector<double> sumFieldsForOmgs(const std::vector<std::vector<std::complex<double>>> &fields,
                                         const std::vector<double> &omegas) const;
    // The same over nFields fields stored one after another, omegas.size() values each, into out.
    void sumFieldsForOmgs(const std::complex<double> *fields, std::size_t nFields, const std::vector<double> &omegas,
                          double *out) const;
    // The same with field i at fields + i fieldStride.
    void sumFieldsForOmgs(const std::complex<double> *fields, std::size_t nFields, std::size_t fieldStride,
                          const std::vector<double> &omegas, double *out) const;
    // Band energy (with excitation) or mean squared field (without) by the trapezoidal rule; 0 for a
    // single frequency.
    double integrateOverOmgs(const std::vector<double> &ws, const std::vector<double> &values) const;

    // With shared, the signal at the speaker input is sampled once for every input it reaches (see
    // HeadroomCache); the limit is the same.
    GainLimit maxGainForSignalToSpeakerInput(const Input &input, HeadroomCache *shared = nullptr) const;
    // What one input's maxGainForSignalToSpeakerInput gave: its limit, or what it threw.
    struct GainLimitFound
    {
        GainLimit limit{0.0, GainLimitSource::Speaker};
        std::exception_ptr error;
    };
    // maxGainForSignalToSpeakerInput of every input with one cache, found at once on the global thread
    // pool: the chains the inputs share made first in a walk that refuses loops and indices beyond the
    // lists as the traversal does, then the inputs by the output feeding them. Each limit or error is
    // the input's own query's, bit for bit.
    // With cache, what it already holds is taken from it (see sampleStagesAhead).
    std::vector<GainLimitFound> maxGainsForSignalsToSpeakerInputs(const std::vector<Input> &inputs,
                                                                  std::shared_ptr<HeadroomCache> cache = nullptr) const;
    // The DSPs' input and output stages sampled and their limiters' bands weighed into cache on the
    // global pool, as the headrooms sample and weigh them: all a system's headrooms need that neither
    // the wiring nor the speakers decide, made while the system is wired. Blocks until done; the
    // filters must not change meanwhile.
    static void sampleStagesAhead(const std::vector<DSP> &dsps, HeadroomCache &cache);
    double maxGainForDspInput(const Input &input, const Filter *signal) const;
    double maxGainForDspOutput(const Output &output, const Filter *signal) const;

    // Level in dB re 20 uPa of a squared pressure; NaN and 0 give the floor of about -3076.53 dB.
    static double levelDb(double squaredPressure);

    // Which output feeds an input; inserted directly by the system's owner.
    std::map<Input, Output> connections;
    double coherentThresholdOmg = 1570.7963267948965;

private:
    void addFiltersForInput(const Input &input, SerialFilter &chain, const OnInput &onInput,
                            const OnOutput &onOutput, std::vector<Output> &path) const;
    void addFiltersForOutput(const Output &output, SerialFilter &chain, const OnInput &onInput,
                             const OnOutput &onOutput, std::vector<Output> &path) const;

    std::shared_ptr<ExcitationSpectrumFilter> m_inputSignal;
    std::shared_ptr<RadiatorEnvironment> m_environment;
    std::vector<Speaker> _speakers;
    std::vector<DSP> _dsps;
};

} // namespace Zan
