/*
 * Works out where each block of a Vyk image starts. The constructor lays the regions end to end
 * with a running offset, so each start depends on the sizes placed before it and the order of the
 * calls is the image format. The indexed methods then only add index times stride to a stored
 * start. They do not check the index, so callers must stay below the counts.
 */
#include "zan/binary/vyk/addressschemer.h"

#include "zan/binary/vyk/vykrecords.h"
#include "zan/common/records.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treetags.h"

#include <QString>

namespace VykBin {

namespace {

// Counts are stored in single bytes.
quint8 maxChildren(const Zan::PresetDescription *description, const QString &parent, const QString &child)
{
    // Without the clamp a maximum of 256 would wrap to 0 in the byte and the region would vanish.
    return quint8(qBound(0, description->nMaxChildren(parent, child), 255));
}

constexpr quint32 BiquadSize = Zan::tBiquad::Size;
constexpr quint32 NameSize = AddressSchemer::NameLength;
constexpr quint32 BandLimitersSize = AddressSchemer::BandLimitersPerOutput * Zan::tBandLimiter::Size;
constexpr quint32 InputFirSize = AddressSchemer::InputFirLength * 4;
constexpr quint32 OutputFirSize = AddressSchemer::OutputFirLength * 4;

} // namespace

AddressSchemer::AddressSchemer(const Zan::PresetDescription *description, quint8 nOutputs)
    : m_nInputs(maxChildren(description, Zan::DeviceTag, Zan::InputTag))
    , m_nOutputs(nOutputs)
    , m_nBeams(maxChildren(description, Zan::DeviceTag, Zan::BeamParameterTag))
    , m_nHardwareInputs(maxChildren(description, Zan::DeviceTag, Zan::XHardwareInputTag))
    , m_nBiquadsInput(maxChildren(description, Zan::InputTag, Zan::EqTag))
    , m_nBiquadsOutput(maxChildren(description, Zan::OutputTag, Zan::EqTag))
    , m_nMountAngles(maxChildren(description, Zan::DeviceTag, Zan::MountAngleTag))
{
    // 60 is the start of the device record and must stay equal to what posDeviceBlock() returns.
    quint32 at = 60 + tDeviceSetup::Size;
    // Stores the running offset as the region's start, then moves past it; a size of 0 leaves the
    // next region the same start.
    const auto place = [&at](quint32 &position, quint32 size) {
        position = at;
        at += size;
    };
    place(m_posInputs, tInput::Size * m_nInputs);
    place(m_posOutputs, tOutput::Size * m_nOutputs);
    place(m_posPowerLimiter, Zan::tLimiter::Size);
    place(m_posHardwareInputs, Zan::tHardwareInput::Size * m_nHardwareInputs);
    place(m_posInputBiquads, BiquadSize * m_nBiquadsInput * m_nInputs);
    place(m_posOutputBiquads, BiquadSize * m_nBiquadsOutput * m_nOutputs);
    place(m_posBandLimiterBiquads, BiquadSize * BandLimitersPerOutput * BiquadsPerBandLimiter * m_nOutputs);
    // No input limiters: their empty region shares its start with the output band limiters.
    place(m_posInputLimiters, 0);
    place(m_posBandLimiters, BandLimitersSize * m_nOutputs);
    place(m_posBeams, m_nBeams != 0 ? quint32(Zan::tBeamParameter::Size) * m_nBeams : quint32(BeamBlobLength));
    // Two bytes per angle, rounded up to a multiple of 4 so that an odd count does not shift the
    // float blocks behind it: 7 angles need 14 bytes and get 16.
    place(m_posMountAngles, (2U * m_nMountAngles + 3U) / 4U * 4U);
    place(m_posInputFirs, InputFirSize * m_nInputs);
    place(m_posOutputFirs, OutputFirSize * m_nOutputs);
    place(m_posNames, NameSize * (1U + m_nInputs + m_nOutputs));
    m_size = at;
}

quint32 AddressSchemer::posInputBiquadBlock(quint8 input) const
{
    return m_posInputBiquads + input * BiquadSize * m_nBiquadsInput;
}

quint32 AddressSchemer::posInputName(quint8 input) const
{
    return m_posNames + NameSize + NameSize * input;
}

quint32 AddressSchemer::posInputFirBlock(quint8 input) const
{
    return m_posInputFirs + InputFirSize * input;
}

quint32 AddressSchemer::posOutputBiquadBlock(quint8 output) const
{
    return m_posOutputBiquads + output * BiquadSize * m_nBiquadsOutput;
}

quint32 AddressSchemer::posOutputLimiterBlock(quint8 output) const
{
    return m_posBandLimiters + BandLimitersSize * output;
}

quint32 AddressSchemer::posOutputLimiterBiquadBlock(quint8 output, quint8 band) const
{
    // Output 2, band 3 is biquad 4 * 2 + 3 = 11. The stride is right only while
    // BiquadsPerBandLimiter is 1.
    return m_posBandLimiterBiquads + BiquadSize * (quint32(BandLimitersPerOutput) * output + band);
}

quint32 AddressSchemer::posOutputName(quint8 output) const
{
    // The device name and all input names come first: with 2 inputs, output 0 starts 24 + 24 * 2 =
    // 72 bytes into the names.
    return m_posNames + NameSize + NameSize * (quint32(m_nInputs) + output);
}

quint32 AddressSchemer::posOutputFirBlock(quint8 output) const
{
    return m_posOutputFirs + OutputFirSize * output;
}

} // namespace VykBin
