/*
 * Computes each region's start in a global preset image as a running sum, so an offset depends on
 * the sizes and counts of the regions before it.
 */
#include "zan/binary/daglobal/addressschemer.h"

#include "zan/preset/presetdescription.h"
#include "zan/preset/treetags.h"

namespace DAGlobalBin {

AddressSchemer::AddressSchemer(const Zan::PresetDescription *description, quint8 nInputSlots, quint8 nOutputs)
    : m_nInputs(nInputSlots)
    , m_nOutputs(nOutputs)
{
    m_nAmps = quint8(description->nMaxChildren(Zan::DeviceTag, Zan::AmpTag));
    m_nBiquads = quint8(description->nMaxChildren(Zan::InputTag, Zan::EqTag));
    m_eqBytesPerInput = quint32(BiquadSize) * m_nBiquads;

    // Each line needs the offset set just above it. With 4 input slots the outputs begin 40 + 4 *
    // 36 = 184 bytes after the header.
    m_posDevice = Zan::FileBlock::HeaderSize;
    m_posInputs = m_posDevice + DeviceSize;
    m_posOutputs = m_posInputs + quint32(InputSize) * m_nInputs;
    m_posAmps = m_posOutputs + quint32(OutputSize) * m_nOutputs;
    m_posRefs = m_posAmps + quint32(AmpSize) * m_nAmps;
    m_posEq = m_posRefs + quint32(SpeakerPresetRefSize) * m_nInputs;
    m_posNames = m_posEq + m_eqBytesPerInput * m_nInputs;
    m_size = m_posNames + quint32(NameSize) * (m_nInputs + 1U);
}

} // namespace DAGlobalBin
