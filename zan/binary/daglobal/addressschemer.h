/*
 * Turns the input and output counts and the preset description's limits into byte offsets within a
 * global preset image. The offsets are fixed at construction; the block classes then copy them
 * into the address fields of the records, and accessors follow those stored addresses.
 */
#pragma once

#include "zan/binary/abstractaddressschemer.h"
#include "zan/binary/fileblock.h"

namespace Zan {
class PresetDescription;
}

namespace DAGlobalBin {

// Layout of a global preset image: header, device record, input slots, outputs, amplifier entries,
// speaker preset references, input EQ biquads, then the names. The partial CRC covers all of it.
class AddressSchemer : public Zan::AbstractAddressSchemer
{
public:
    // The first five sizes equal the record sizes asserted in daglobalrecords.h and must change
    // with them, since the regions are laid out by these numbers but indexed by record type.
    static constexpr int DeviceSize = 40;
    static constexpr int InputSize = 36;
    static constexpr int OutputSize = 20;
    static constexpr int AmpSize = 36;
    static constexpr int SpeakerPresetRefSize = 52;
    static constexpr int BiquadSize = 12;
    static constexpr int NameSize = 24;

    AddressSchemer(const Zan::PresetDescription *description, quint8 nInputSlots, quint8 nOutputs);

    // Expects i below nInputs(); a larger index gives a position in the EQ region that follows.
    quint32 posInputSpeakerPresetRefBlock(quint8 i) const { return m_posRefs + quint32(SpeakerPresetRefSize) * i; }
    quint32 posInputs() const { return m_posInputs; }
    quint32 posOutputs() const { return m_posOutputs; }
    quint32 posAmps() const { return m_posAmps; }
    quint8 nAmps() const { return m_nAmps; }

    quint8 nInputs() const override { return m_nInputs; }
    quint8 nOutputs() const override { return m_nOutputs; }
    quint8 nBiquadsInput() const override { return m_nBiquads; }
    quint32 posDeviceBlock() const override { return Zan::FileBlock::HeaderSize; }
    quint32 posNameBlock() const override { return m_posNames; }
    quint32 posInputBiquadBlock(quint8 i) const override { return m_posEq + m_eqBytesPerInput * i; }
    // The device name takes the first 24 bytes of the name region, so input 0 starts at offset 24
    // and input 2 at 72.
    quint32 posInputName(quint8 i) const override { return m_posNames + NameSize + quint32(NameSize) * i; }
    quint32 partialCrcLength() const override { return m_size; }

private:
    quint8 m_nInputs = 0;
    quint8 m_nOutputs = 0;
    quint8 m_nAmps = 0;
    quint8 m_nBiquads = 0;
    quint32 m_eqBytesPerInput = 0;
    quint32 m_posDevice = 0;
    quint32 m_posInputs = 0;
    quint32 m_posOutputs = 0;
    quint32 m_posAmps = 0;
    quint32 m_posRefs = 0;
    quint32 m_posEq = 0;
    quint32 m_posNames = 0;
};

} // namespace DAGlobalBin
