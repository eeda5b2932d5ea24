#pragma once

#include "zan/binary/abstractaddressschemer.h"
#include "zan/binary/fileblock.h"

#include <QVector>

namespace Zan {
class PresetDescription;
}

namespace DAXoverBin {

// Layout of a crossover preset image: header, device record, output records, speaker metadata,
// channel metadata, name, EQ biquads, filters, band limiter records and their biquads, then all FIR
// coefficients. Every block follows the previous one without gaps.
class AddressSchemer : public Zan::AbstractAddressSchemer
{
public:
    static constexpr int BiquadsPerOutput = 32;
    static constexpr int BiquadsPerBandLimiter = 4;
    static constexpr int DeviceSize = 40;
    static constexpr int OutputSize = 52;
    static constexpr int SpeakerMetaSize = 408;
    static constexpr int ChannelMetaSize = 4;
    static constexpr int NameSize = 24;
    static constexpr int BiquadSize = 12;
    static constexpr int FilterSize = 8;
    static constexpr int BandLimiterSize = 12;

    AddressSchemer(const Zan::PresetDescription *description, const QVector<quint16> &firLengths);

    quint32 posOutputBiquadBlock(quint8 o) const;
    quint32 posOutputFilterBlock(quint8 o) const;
    quint32 posOutputBandPeaklimiterBlock(quint8 o) const;
    quint32 posOutputBandRmslimiterBlock(quint8 o) const;
    quint32 posBandPeaklimiterBiquadBlock(quint8 k) const;
    quint32 posBandRmslimiterBiquadBlock(quint8 k) const;
    quint32 posOutputSpeakerChannelMetaBlock(quint8 o) const;
    quint32 posOutputFirBlock(quint8 o) const;
    quint16 outputFirLength(quint8 o) const;
    quint16 completeFirLength() const;

    quint32 posOutputs() const { return m_posOutputs; }
    quint32 posSpeakerMeta() const { return m_posSpeakerMeta; }
    quint32 posCompleteFir() const { return m_posFir; }
    quint8 nFilters() const { return m_nFilters; }
    quint8 nBandPeaklimiters() const { return m_nPeak; }
    quint8 nBandRmslimiters() const { return m_nRms; }

    quint8 nOutputs() const override { return m_nOutputs; }
    quint8 nBiquadsOutput() const override { return m_nBiquadsOutput; }
    quint8 nLimiterOutput() const override { return quint8(m_nPeak + m_nRms); }
    quint32 posDeviceBlock() const override { return Zan::FileBlock::HeaderSize; }
    quint32 posNameBlock() const override { return m_posName; }
    quint32 partialCrcLength() const override { return m_posFir; }

private:
    quint8 m_nOutputs = 0;
    quint8 m_nBiquadsOutput = BiquadsPerOutput;
    quint8 m_nFilters = 0;
    quint8 m_nRms = 0;
    quint8 m_nPeak = 0;
    QVector<quint16> m_firLengths;
    quint32 m_eqBytesPerOutput = BiquadsPerOutput * BiquadSize;
    quint32 m_filterBytesPerOutput = 0;
    quint32 m_posDevice = 0;
    quint32 m_posOutputs = 0;
    quint32 m_posSpeakerMeta = 0;
    quint32 m_posChannelMeta = 0;
    quint32 m_posName = 0;
    quint32 m_posEq = 0;
    quint32 m_posFilters = 0;
    quint32 m_posPeak = 0;
    quint32 m_posRms = 0;
    quint32 m_posPeakBiquads = 0;
    quint32 m_posRmsBiquads = 0;
    quint32 m_posFir = 0;
};

} // namespace DAXoverBin
