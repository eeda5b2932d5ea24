/*
 * Builds one channel's processing as a serial chain in which the FIR and the gain/delay/phase
 * stage are replaced by slot index, while IIR and EQ filters are only appended. Gain, delay,
 * latency, polarity and mute changes all end in setStage, which puts a new stage in the old one's
 * slot, so each caller passes on the values it wants kept. The getters work channel gain and delay
 * back out of that stage, so it has to change together with the stored latency and gain-structure
 * figures.
 */
#include "qel/beam/channelfilterstack.h"

#include "qel/beam/momtypes.h"
#include "zan/common/decibel.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <cmath>

namespace Qel {

namespace {

constexpr double kPi = 3.141592653589793;
// 0 dBu in V rms.
constexpr double kDbuReference_V = 0.7746;

template<typename T, typename Owned>
std::vector<T *> borrowed(const std::vector<std::shared_ptr<Owned>> &owned)
{
    std::vector<T *> result;
    result.reserve(owned.size());
    for (const auto &filter : owned)
        result.push_back(filter.get());
    return result;
}

} // namespace

// The gain/delay/phase stage lives on the acoustic simulation's standard grid, whatever grid the
// rest of the stack has.
ChannelFilterStack::ChannelFilterStack(const Zan::SamplingMetaData &grid)
    : Zan::SerialFilter(grid)
    , m_gainDelayPhase(std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, 0.0, 1.0, 0.0))
{
    addFilter(m_gainDelayPhase);
    // The index stays valid because this class appends or replaces stages and removes none.
    m_gainDelayPhaseSlot = stages().size() - 1;
}

ChannelFilterStack::ChannelFilterStack(const ChannelFilterStack &other)
    : Zan::SerialFilter(other)
    , m_fir(other.m_fir)
    , m_firSlot(other.m_firSlot)
    , m_iirList(other.m_iirList)
    , m_eqList(other.m_eqList)
    , m_gainDelayPhaseSlot(other.m_gainDelayPhaseSlot)
    , m_latency(other.m_latency)
    , m_dacOut_dBu(other.m_dacOut_dBu)
    , m_adcIn_dBu(other.m_adcIn_dBu)
    , m_ampGain_dB(other.m_ampGain_dB)
{
    // The base copy still holds the source's stage and this object's own pointer is null here, so
    // the values come from other; setStage then installs a separate stage.
    const auto &stage = *other.m_gainDelayPhase;
    setStage(stage.delay(), stage.gain(), stage.phase());
}

ChannelFilterStack::~ChannelFilterStack() = default;

void ChannelFilterStack::setFirFilter(std::shared_ptr<Zan::FirFilter> fir)
{
    // Goes first and gets a copy of the pointer: setFirSubstitute clears m_fir, which the next
    // line sets again.
    setFirSubstitute(fir);
    m_fir = std::move(fir);
}

void ChannelFilterStack::setFirSubstitute(std::shared_ptr<const Zan::Filter> substitute)
{
    m_fir.reset();
    // The first filter is appended behind the existing stages; later ones take over its slot.
    if (m_firSlot) {
        replaceFilter(*m_firSlot, std::move(substitute));
    } else {
        addFilter(std::move(substitute));
        m_firSlot = stages().size() - 1;
    }
}

const Zan::Filter *ChannelFilterStack::firOrSubstitute() const
{
    return m_firSlot ? stages().at(*m_firSlot).get() : nullptr;
}

void ChannelFilterStack::addIirFilter(std::shared_ptr<Zan::IirFilter> iir)
{
    addFilter(iir);
    m_iirList.push_back(std::move(iir));
}

std::vector<const Zan::IirFilter *> ChannelFilterStack::iirFilters() const
{
    return borrowed<const Zan::IirFilter>(m_iirList);
}

void ChannelFilterStack::addEq(std::shared_ptr<Zan::BiquadFilter> eq)
{
    addFilter(eq);
    m_eqList.push_back(std::move(eq));
}

std::vector<const Zan::BiquadFilter *> ChannelFilterStack::eqs() const
{
    return borrowed<const Zan::BiquadFilter>(m_eqList);
}

double ChannelFilterStack::structureGain_dB() const
{
    // DAC 18 dBu, ADC 12 dBu and amplifier 30 dB give 36 dB; a channel gain of -6 dB is then
    // stored as the factor for 30 dB.
    return m_dacOut_dBu - m_adcIn_dBu + m_ampGain_dB;
}

void ChannelFilterStack::setStage(double delay, double gain, double phase)
{
    // Filters are immutable once shared; a changed stage is a new object in the same slot.
    m_gainDelayPhase = std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, delay, gain, phase);
    replaceFilter(m_gainDelayPhaseSlot, m_gainDelayPhase);
}

void ChannelFilterStack::setGainInternal(double gain_dB)
{
    setStage(m_gainDelayPhase->delay(), Zan::gainFactorFor_dB(gain_dB + structureGain_dB()), m_gainDelayPhase->phase());
}

double ChannelFilterStack::gain_dB() const
{
    return 20.0 * std::log10(m_gainDelayPhase->gain()) - structureGain_dB();
}

double ChannelFilterStack::gainFactor() const
{
    return m_gainDelayPhase->gain();
}

void ChannelFilterStack::mute()
{
    // The previous factor is lost, so lifting the mute takes a new gain.
    setStage(m_gainDelayPhase->delay(), m_gainDelayPhase->gain() * 0.0, m_gainDelayPhase->phase());
}

void ChannelFilterStack::setDacOut(double dBu)
{
    // Read before the field changes, because gain_dB() subtracts the structure gain that the
    // present stage was built with.
    const double g = gain_dB();
    m_dacOut_dBu = dBu;
    setGainInternal(g);
}

void ChannelFilterStack::setAdcIn(double dBu)
{
    const double g = gain_dB();
    m_adcIn_dBu = dBu;
    setGainInternal(g);
}

void ChannelFilterStack::setAmpGain(double dB)
{
    const double g = gain_dB();
    m_ampGain_dB = dB;
    setGainInternal(g);
}

double ChannelFilterStack::dacOut_V() const
{
    return kDbuReference_V * Zan::gainFactorFor_dB(m_dacOut_dBu);
}

void ChannelFilterStack::setDelay(double delay)
{
    setStage(delay + m_latency, m_gainDelayPhase->gain(), m_gainDelayPhase->phase());
}

double ChannelFilterStack::delay() const
{
    return m_gainDelayPhase->delay() - m_latency;
}

void ChannelFilterStack::setLatency(double latency)
{
    // Needs the old latency, so the field is updated afterwards. A 5 ms stage with 2 ms latency
    // becomes 6 ms for a new latency of 3 ms, and delay() stays at 3 ms.
    setStage(m_gainDelayPhase->delay() - m_latency + latency, m_gainDelayPhase->gain(), m_gainDelayPhase->phase());
    m_latency = latency;
}

void ChannelFilterStack::setInverted(bool inverted)
{
    setStage(m_gainDelayPhase->delay(), m_gainDelayPhase->gain(), inverted ? kPi : 0.0);
}

bool ChannelFilterStack::isInverted() const
{
    // The exact comparison relies on setInverted storing this same constant.
    return m_gainDelayPhase->phase() == kPi;
}

} // namespace Qel
