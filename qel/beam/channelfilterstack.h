#pragma once

#include "zan/response/serialfilter.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace Zan {
class BiquadFilter;
class FirFilter;
class GainDelayPhaseFilter;
class IirFilter;
} // namespace Zan

namespace Qel {

// The whole processing of one DSP channel as the acoustic model sees it: FIR (or a filter standing in
// for it), IIR crossovers, EQ biquads and one gain/delay/phase stage carrying channel gain, delay,
// latency, polarity, mute and the device's gain structure. Copies share every filter but own their
// gain/delay/phase stage, so per-copy gain or delay changes never reach the source.
class ChannelFilterStack : public Zan::SerialFilter
{
public:
    explicit ChannelFilterStack(const Zan::SamplingMetaData &grid);
    ChannelFilterStack(const ChannelFilterStack &other);
    ChannelFilterStack &operator=(const ChannelFilterStack &) = delete;
    ~ChannelFilterStack() override;

    void setFirFilter(std::shared_ptr<Zan::FirFilter> fir);
    // Puts a filter in the FIR's place and forgets the FIR.
    void setFirSubstitute(std::shared_ptr<const Zan::Filter> substitute);
    const std::shared_ptr<Zan::FirFilter> &firFilter() const { return m_fir; }
    // The FIR or its substitute; null until one of them is set.
    const Zan::Filter *firOrSubstitute() const;
    // Its index among stages(); empty until one of them is set.
    const std::optional<std::size_t> &firSlot() const { return m_firSlot; }

    void addIirFilter(std::shared_ptr<Zan::IirFilter> iir);
    std::vector<const Zan::IirFilter *> iirFilters() const;
    void addEq(std::shared_ptr<Zan::BiquadFilter> eq);
    std::vector<const Zan::BiquadFilter *> eqs() const;

    // Sets the channel gain and lifts a mute.
    void setGainInternal(double gain_dB);
    // The channel gain; minus infinity while muted.
    double gain_dB() const;
    double gainFactor() const;
    void mute();

    // The gain-structure setters keep the channel gain in dB.
    void setDacOut(double dBu);
    void setAdcIn(double dBu);
    void setAmpGain(double dB);
    double dacOut_dBu() const { return m_dacOut_dBu; }
    double adcIn_dBu() const { return m_adcIn_dBu; }
    double ampGain_dB() const { return m_ampGain_dB; }
    // The DAC's full-scale output in V rms.
    double dacOut_V() const;

    // Channel delay in s, without the latency.
    void setDelay(double delay);
    double delay() const;
    void setLatency(double latency);
    double latency() const { return m_latency; }

    void setInverted(bool inverted);
    bool isInverted() const;

private:
    double structureGain_dB() const;
    void setStage(double delay, double gain, double phase);

    std::shared_ptr<Zan::FirFilter> m_fir;
    std::optional<std::size_t> m_firSlot;
    std::vector<std::shared_ptr<Zan::IirFilter>> m_iirList;
    std::vector<std::shared_ptr<Zan::BiquadFilter>> m_eqList;
    std::shared_ptr<const Zan::GainDelayPhaseFilter> m_gainDelayPhase;
    std::size_t m_gainDelayPhaseSlot = 0;
    double m_latency = 0.0;
    double m_dacOut_dBu = 0.0;
    double m_adcIn_dBu = 0.0;
    double m_ampGain_dB = 0.0;
};

} // namespace Qel
