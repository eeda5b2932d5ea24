#pragma once

#include "zan/binary/abstractaddressschemer.h"

#include <QVector>

namespace Zan {
class PresetDescription;
}

namespace JovBin {

// The layout of a Jov image: header, device record, input and output records, power limiter,
// hardware outputs, the biquad, filter, crossover and band limiter slots, the name and the FIR area,
// in this order without gaps. Computed once from the description's slot counts and the given counts.
class AddressSchemer : public Zan::AbstractAddressSchemer
{
public:
    static constexpr int NameLength = 24;
    static constexpr quint8 BiquadsPerOutput = 32;

    AddressSchemer(const Zan::PresetDescription *description, quint8 nInputs, quint8 nOutputs, quint8 nHardwareoutputs,
                   const QVector<quint16> &firLengths);

    quint8 nInputs() const override { return m_nInputs; }
    quint8 nOutputs() const override { return m_nOutputs; }
    quint8 nGroupItems() const override { return 0; }
    quint8 nHardwareoutputs() const override { return m_nHardwareoutputs; }
    quint8 nBiquadsInput() const override { return m_nBiquadsInput; }
    quint8 nBiquadsOutput() const override { return m_nBiquadsOutput; }
    quint8 nLimiterInput() const override { return 0; }
    quint8 nLimiterOutput() const override { return quint8(m_nBandPeaklimiters + m_nBandRmslimiters); }
    quint32 posDeviceBlock() const override { return m_posDevice; }
    quint32 posNameBlock() const override { return m_posName; }
    quint32 posGroupBlock() const override { return 0; }
    quint32 posInputBiquadBlock(quint8 input) const override;
    quint32 posInputLimiterBlock(quint8) const override { return 0; }
    quint32 posInputName(quint8) const override { return 0; }
    quint32 posInputFirBlock(quint8) const override { return 0; }
    quint32 partialCrcLength() const override { return m_posFir; }

    quint8 nFilters() const { return m_nFilters; }
    quint8 nBandPeaklimiters() const { return m_nBandPeaklimiters; }
    quint8 nBandRmslimiters() const { return m_nBandRmslimiters; }

    quint32 posInputs() const { return m_posInputs; }
    quint32 posOutputs() const { return m_posOutputs; }
    quint32 posPowerlimiter() const { return m_posPowerlimiter; }
    quint32 posDeviceHardwareoutputBlock() const { return m_posHardwareoutputs; }
    quint32 posOutputBiquadBlock(quint8 output) const;
    quint32 posOutputFilterBlock(quint8 output) const;
    quint32 posOutputCrossoverFirBlock(quint8 output) const;
    quint32 posOutputBandPeaklimiterBlock(quint8 output) const;
    quint32 posOutputBandRmslimiterBlock(quint8 output) const;
    quint32 posBandPeaklimiterBiquadBlock(quint8 k) const;
    quint32 posBandRmslimiterBiquadBlock(quint8 k) const;
    quint32 posFirArea() const { return m_posFir; }
    // Start of the output's coefficients; the offset inside the area does not wrap at 16 bits.
    quint32 posOutputFirBlock(quint8 output) const;
    quint16 outputFirLength(quint8 output) const;
    // The sum of all FIR lengths held in 16 bits, as the device record stores it.
    quint16 completeFirLength() const;

private:
    quint8 m_nInputs;
    quint8 m_nOutputs;
    quint8 m_nHardwareoutputs;
    quint8 m_nBiquadsInput;
    quint8 m_nBiquadsOutput = BiquadsPerOutput;
    quint8 m_nFilters;
    quint8 m_nBandRmslimiters;
    quint8 m_nBandPeaklimiters;
    QVector<quint16> m_firLengths;
    quint32 m_inputEqSize;
    quint32 m_outputEqSize;
    quint32 m_outputFilterSize;
    quint32 m_posDevice = 0;
    quint32 m_posInputs = 0;
    quint32 m_posOutputs = 0;
    quint32 m_posPowerlimiter = 0;
    quint32 m_posHardwareoutputs = 0;
    quint32 m_posInputEq = 0;
    quint32 m_posOutputEq = 0;
    quint32 m_posFilters = 0;
    quint32 m_posCrossoverFir = 0;
    quint32 m_posBandPeaklimiters = 0;
    quint32 m_posBandRmslimiters = 0;
    quint32 m_posBandPeaklimiterBiquads = 0;
    quint32 m_posBandRmslimiterBiquads = 0;
    quint32 m_posName = 0;
    quint32 m_posFir = 0;
};

} // namespace JovBin
