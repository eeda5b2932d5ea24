#pragma once

#include "zan/binary/abstractaddressschemer.h"

#include <QVector>

namespace Zan {
class PresetDescription;
}

namespace TqroBin {

// The layout of a Tqro image. FIR lengths, band limiter biquad counts and the beam blob length come
// from the preset, so the image is sized to it: header, device, input and output records, power
// limiter, (empty) hardware outputs, biquads, filters, crossover FIR records, band limiter records and
// their biquads, component identity, name, filterset id, beam blob, FIR block and a zero reserve as
// long as the input FIR. Computed once in the constructor.
class AddressSchemer : public Zan::AbstractAddressSchemer
{
public:
    static constexpr int NameLength = 24;
    static constexpr int FiltersetIdLength = 32;

    // Band limiter k of a kind is output k / P's limiter k % P (P = that kind's limiters per output);
    // the count vectors are indexed by k.
    AddressSchemer(const Zan::PresetDescription *description, quint8 nOutputs, const QVector<quint16> &outputFirLengths,
                   quint16 inputFirLength, quint16 beamBlobLength, const QVector<quint8> &bandPeakBiquadCounts,
                   const QVector<quint8> &bandRmsBiquadCounts, quint8 nBiquadsOutput);

    quint8 nInputs() const override { return 1; }
    quint8 nOutputs() const override { return m_nOutputs; }
    quint8 nGroupItems() const override { return 0; }
    quint8 nHardwareoutputs() const override { return 0; }
    quint8 nBiquadsInput() const override { return m_nBiquadsInput; }
    quint8 nBiquadsOutput() const override { return m_nBiquadsOutput; }
    quint8 nLimiterInput() const override { return 0; }
    quint8 nLimiterOutput() const override { return quint8(m_nBandPeaklimiters + m_nBandRmslimiters); }
    quint32 posDeviceBlock() const override { return 60; }
    quint32 posNameBlock() const override { return m_posComponentSpecMini + 72; }
    quint32 posGroupBlock() const override { return 0; }
    quint32 posInputBiquadBlock(quint8 input) const override;
    quint32 posInputLimiterBlock(quint8) const override { return 0; }
    quint32 posInputName(quint8) const override { return 0; }
    quint32 posInputFirBlock(quint8) const override { return m_posFir; }
    quint32 partialCrcLength() const override { return m_posFir; }

    quint8 nFilters() const { return m_nFilters; }
    quint8 nBandPeaklimiters() const { return m_nBandPeaklimiters; }
    quint8 nBandRmslimiters() const { return m_nBandRmslimiters; }
    quint16 inputFirLength() const { return m_inputFirLength; }
    quint16 beamBlobLength() const { return m_beamBlobLength; }
    // Input FIR length plus every output FIR length, modulo 65536.
    quint16 completeFirLength() const { return m_completeFirLength; }
    quint16 outputFirLength(quint8 output) const;
    // Biquads of band limiter k (0 past the vector's end).
    quint8 bandPeakBiquadCount(int k) const;
    quint8 bandRmsBiquadCount(int k) const;

    quint32 posInput() const { return 116; }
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
    quint32 posComponentSpecMiniBlock() const { return m_posComponentSpecMini; }
    quint32 posFiltersetIdBlock() const { return m_posComponentSpecMini + 96; }
    quint32 posBeamBlobBlock() const { return m_posComponentSpecMini + 128; }
    quint32 posFirBlock() const { return m_posFir; }
    quint32 posOutputFirBlock(quint8 output) const;

private:
    quint8 m_nOutputs;
    quint8 m_nBiquadsInput;
    quint8 m_nBiquadsOutput;
    quint8 m_nFilters;
    quint8 m_nBandPeaklimiters;
    quint8 m_nBandRmslimiters;
    quint16 m_inputFirLength;
    quint16 m_beamBlobLength;
    quint16 m_completeFirLength = 0;
    QVector<quint16> m_outputFirLengths;
    // Biquads of all band limiters before limiter k, one entry more than limiters.
    QVector<quint32> m_peakBiquadsBefore;
    QVector<quint32> m_rmsBiquadsBefore;
    QVector<quint8> m_peakCounts;
    QVector<quint8> m_rmsCounts;
    quint32 m_posOutputs = 0;
    quint32 m_posPowerlimiter = 0;
    quint32 m_posHardwareoutputs = 0;
    quint32 m_posInputBiquads = 0;
    quint32 m_posOutputBiquads = 0;
    quint32 m_posFilters = 0;
    quint32 m_posCrossoverFirs = 0;
    quint32 m_posBandPeaklimiters = 0;
    quint32 m_posBandRmslimiters = 0;
    quint32 m_posBandPeakBiquads = 0;
    quint32 m_posBandRmsBiquads = 0;
    quint32 m_posComponentSpecMini = 0;
    quint32 m_posFir = 0;
};

} // namespace TqroBin
