#include "zan/binary/daxover/addressschemer.h"

#include "zan/preset/presetdescription.h"
#include "zan/preset/treetags.h"

namespace DAXoverBin {

AddressSchemer::AddressSchemer(const Zan::PresetDescription *description, const QVector<quint16> &firLengths)
    : m_nOutputs(quint8(firLengths.size()))
    , m_firLengths(firLengths)
{
    m_nFilters = quint8(description->nMaxChildren(Zan::OutputTag, Zan::FilterTag));
    m_nRms = quint8(description->nMaxChildren(Zan::OutputTag, Zan::BandRmsLimiterTag));
    m_nPeak = quint8(description->nMaxChildren(Zan::OutputTag, Zan::BandPeakLimiterTag));
    m_filterBytesPerOutput = quint32(FilterSize) * m_nFilters;

    const quint32 n = m_nOutputs;
    m_posDevice = Zan::FileBlock::HeaderSize;
    m_posOutputs = m_posDevice + DeviceSize;
    m_posSpeakerMeta = m_posOutputs + OutputSize * n;
    m_posChannelMeta = m_posSpeakerMeta + SpeakerMetaSize;
    m_posName = m_posChannelMeta + ChannelMetaSize * n;
    m_posEq = m_posName + NameSize;
    m_posFilters = m_posEq + m_eqBytesPerOutput * n;
    m_posPeak = m_posFilters + m_filterBytesPerOutput * n;
    m_posRms = m_posPeak + quint32(BandLimiterSize) * m_nPeak * n;
    m_posPeakBiquads = m_posRms + quint32(BandLimiterSize) * m_nRms * n;
    m_posRmsBiquads = m_posPeakBiquads + quint32(BiquadsPerBandLimiter * BiquadSize) * m_nPeak * n;
    m_posFir = m_posRmsBiquads + quint32(BiquadsPerBandLimiter * BiquadSize) * m_nRms * n;
    m_size = m_posFir + 4U * completeFirLength();
}

quint32 AddressSchemer::posOutputBiquadBlock(quint8 o) const
{
    return m_posEq + m_eqBytesPerOutput * o;
}

quint32 AddressSchemer::posOutputFilterBlock(quint8 o) const
{
    return m_posFilters + m_filterBytesPerOutput * o;
}

quint32 AddressSchemer::posOutputBandPeaklimiterBlock(quint8 o) const
{
    return m_posPeak + quint32(BandLimiterSize) * m_nPeak * o;
}

quint32 AddressSchemer::posOutputBandRmslimiterBlock(quint8 o) const
{
    return m_posRms + quint32(BandLimiterSize) * m_nRms * o;
}

quint32 AddressSchemer::posBandPeaklimiterBiquadBlock(quint8 k) const
{
    return m_posPeakBiquads + quint32(BiquadsPerBandLimiter * BiquadSize) * k;
}

quint32 AddressSchemer::posBandRmslimiterBiquadBlock(quint8 k) const
{
    return m_posRmsBiquads + quint32(BiquadsPerBandLimiter * BiquadSize) * k;
}

quint32 AddressSchemer::posOutputSpeakerChannelMetaBlock(quint8 o) const
{
    return m_posChannelMeta + quint32(ChannelMetaSize) * o;
}

quint32 AddressSchemer::posOutputFirBlock(quint8 o) const
{
    quint32 before = 0;
    for (int i = 0; i < o && i < m_firLengths.size(); ++i)
        before += m_firLengths.at(i);
    return m_posFir + 4U * before;
}

quint16 AddressSchemer::outputFirLength(quint8 o) const
{
    return o < m_firLengths.size() ? m_firLengths.at(o) : 0;
}

quint16 AddressSchemer::completeFirLength() const
{
    quint32 total = 0;
    for (quint16 length : m_firLengths)
        total += length;
    return quint16(total);
}

} // namespace DAXoverBin
