/*
 * Gives byte offsets and element counts of a Vyk image through the general schemer interface and
 * some accessors of its own. The getters return what the constructor computed, and a few constants
 * answer for things this layout lacks, such as groups and input limiters. DeviceBlock::init and
 * the init methods of the input and output blocks copy the offsets into the records; from then on
 * lookups follow the records and no longer need the schemer.
 */
#pragma once

#include "zan/binary/abstractaddressschemer.h"

namespace Zan {
class PresetDescription;
}

namespace VykBin {

// The layout of a Vyk image: header, device record, input and output records, power limiter,
// hardware inputs, EQ biquads, band limiters, beam area, mount angles, FIR blocks and names, in this
// order without gaps. Computed once from the description's child maxima and the output count.
class AddressSchemer : public Zan::AbstractAddressSchemer
{
public:
    // Bytes including the closing NUL, so 23 characters remain for the text.
    static constexpr int NameLength = 24;
    // Bytes of the text field that fills the beam area when nBeams() is 0.
    static constexpr int BeamBlobLength = 256;
    // FIR lengths count coefficients, not bytes: 1024 float32 values take 4096 bytes per input,
    // 512 take 2048 per output.
    static constexpr int InputFirLength = 1024;
    static constexpr int OutputFirLength = 512;
    static constexpr quint8 BandLimitersPerOutput = 4;
    static constexpr quint8 BiquadsPerBandLimiter = 1;

    // The description is read during construction only and no pointer to it is kept.
    AddressSchemer(const Zan::PresetDescription *description, quint8 nOutputs);

    quint8 nInputs() const override { return m_nInputs; }
    quint8 nOutputs() const override { return m_nOutputs; }
    quint8 nGroupItems() const override { return 0; }
    quint8 nHardwareoutputs() const override { return 0; }
    quint8 nBiquadsInput() const override { return m_nBiquadsInput; }
    quint8 nBiquadsOutput() const override { return m_nBiquadsOutput; }
    quint8 nLimiterInput() const override { return 0; }
    quint8 nLimiterOutput() const override { return BandLimitersPerOutput; }
    quint32 posDeviceBlock() const override { return 60; }
    quint32 posNameBlock() const override { return m_posNames; }
    quint32 posGroupBlock() const override { return 0; }
    quint32 posInputBiquadBlock(quint8 input) const override;
    // The same address for every input, and the output band limiters begin there, so nothing may
    // be stored through it as an input limiter.
    quint32 posInputLimiterBlock(quint8) const override { return m_posInputLimiters; }
    quint32 posInputName(quint8 input) const override;
    quint32 posInputFirBlock(quint8 input) const override;
    quint32 partialCrcLength() const override { return 0; }

    quint8 nHardwareInputs() const { return m_nHardwareInputs; }
    quint8 nBeams() const { return m_nBeams; }
    quint8 nMountAngles() const { return m_nMountAngles; }

    quint32 posInputs() const { return m_posInputs; }
    quint32 posOutputs() const { return m_posOutputs; }
    quint32 posPowerLimiter() const { return m_posPowerLimiter; }
    quint32 posHardwareInputs() const { return m_posHardwareInputs; }
    quint32 posInputBiquads() const { return m_posInputBiquads; }
    quint32 posOutputBiquads() const { return m_posOutputBiquads; }
    quint32 posBandLimiterBiquads() const { return m_posBandLimiterBiquads; }
    quint32 posBandLimiters() const { return m_posBandLimiters; }
    quint32 posBeams() const { return m_posBeams; }
    quint32 posMountAngles() const { return m_posMountAngles; }
    quint32 posInputFirs() const { return m_posInputFirs; }
    quint32 posOutputFirs() const { return m_posOutputFirs; }

    quint32 posOutputBiquadBlock(quint8 output) const;
    quint32 posOutputLimiterBlock(quint8 output) const;
    quint32 posOutputLimiterBiquadBlock(quint8 output, quint8 band) const;
    quint32 posOutputName(quint8 output) const;
    quint32 posOutputFirBlock(quint8 output) const;

private:
    quint8 m_nInputs;
    // Chosen by the caller, while the other counts come from the description; the Ixo mapper
    // passes 8 whatever the preset holds.
    quint8 m_nOutputs;
    quint8 m_nBeams;
    quint8 m_nHardwareInputs;
    quint8 m_nBiquadsInput;
    quint8 m_nBiquadsOutput;
    quint8 m_nMountAngles;
    // Starts are byte offsets within the image; the constructor replaces the zeros.
    quint32 m_posInputs = 0;
    quint32 m_posOutputs = 0;
    quint32 m_posPowerLimiter = 0;
    quint32 m_posHardwareInputs = 0;
    quint32 m_posInputBiquads = 0;
    quint32 m_posOutputBiquads = 0;
    quint32 m_posBandLimiterBiquads = 0;
    quint32 m_posInputLimiters = 0;
    quint32 m_posBandLimiters = 0;
    quint32 m_posBeams = 0;
    quint32 m_posMountAngles = 0;
    quint32 m_posInputFirs = 0;
    quint32 m_posOutputFirs = 0;
    // One slot for the device, then one per input, then one per output.
    quint32 m_posNames = 0;
};

} // namespace VykBin
