/*
 * Reads and writes the device record at fixed byte offsets and follows the addresses in it to the
 * other blocks. The lookups hand out pointers or small wrappers into the image, so a write through
 * them changes the image itself. init fills in addresses and counts, while the setters take the
 * setting codes.
 */
#pragma once

#include "zan/binary/structwrapperbase.h"
#include "zan/binary/vyk/addressschemer.h"
#include "zan/binary/vyk/inputblock.h"
#include "zan/binary/vyk/outputblock.h"
#include "zan/binary/vyk/vykrecords.h"

#include <QString>

namespace VykBin {

// Accessor of the device record, the root of every lookup in a Vyk image.
class DeviceBlock : public Zan::StructWrapperBase<tDeviceSetup>
{
public:
    using Record = tDeviceSetup;
    using StructWrapperBase::StructWrapperBase;

    // The address fields have no setters: in this class only init writes them, which keeps them in
    // step with the schemer.
    quint32 mountAnglesAddress() const { return Zan::Rec::get<quint32, 0>(m_record); }
    quint32 nameAddress() const { return Zan::Rec::get<quint32, 4>(m_record); }
    quint32 inputsAddress() const { return Zan::Rec::get<quint32, 8>(m_record); }
    quint32 outputsAddress() const { return Zan::Rec::get<quint32, 12>(m_record); }
    quint32 beamsAddress() const { return Zan::Rec::get<quint32, 16>(m_record); }
    quint32 powerLimiterAddress() const { return Zan::Rec::get<quint32, 20>(m_record); }
    quint32 hardwareInputsAddress() const { return Zan::Rec::get<quint32, 24>(m_record); }

    // A raw code; the Ixo mapper passes it to the tree's binary import.
    quint8 sampleRate() const { return Zan::Rec::get<quint8, 29>(m_record); }
    void setSampleRate(quint8 code) { Zan::Rec::set<quint8, 29>(m_record, code); }
    quint8 algorithmId() const { return Zan::Rec::get<quint8, 30>(m_record); }
    void setAlgorithmId(quint8 code) { Zan::Rec::set<quint8, 30>(m_record, code); }
    // 0 means that the beam area holds the text of beamBlob() instead of records.
    quint8 nBeams() const { return Zan::Rec::get<quint8, 31>(m_record); }
    quint8 slsType() const { return Zan::Rec::get<quint8, 32>(m_record); }
    void setSlsType(quint8 code) { Zan::Rec::set<quint8, 32>(m_record, code); }
    quint8 nHardwareInputs() const { return Zan::Rec::get<quint8, 33>(m_record); }
    quint8 nBiquadsBandLimiterOutput() const { return Zan::Rec::get<quint8, 34>(m_record); }
    quint8 algorithmVersion() const { return Zan::Rec::get<quint8, 35>(m_record); }
    void setAlgorithmVersion(quint8 code) { Zan::Rec::set<quint8, 35>(m_record, code); }

    // Lookups through the record's addresses; each throws TreeImportFailure outside the image.
    quint16 mountAngle(int i) const;
    // The index is tested against the image, not against the number of angles, so one that is too
    // high can land in the next region. Callers check the count first, as the Ixo mapper does.
    void setMountAngle(int i, quint16 code);
    tInput *rawInput(int i) const { return pointer<tInput>(inputsAddress(), i); }
    // Returned by value but still pointing at the record, so a setter called on the temporary
    // changes the image; init relies on this.
    InputBlock input(int i) const { return InputBlock(rawInput(i), m_correction); }
    tOutput *rawOutput(int i) const { return pointer<tOutput>(outputsAddress(), i); }
    OutputBlock output(int i) const { return OutputBlock(rawOutput(i), m_correction); }
    Zan::tBeamParameter *beamParameter(int i) const { return pointer<Zan::tBeamParameter>(beamsAddress(), i); }
    Zan::tHardwareInput *hardwareInput(int i) const { return pointer<Zan::tHardwareInput>(hardwareInputsAddress(), i); }
    // One limiter serves the whole device, hence no index.
    Zan::tLimiter *rawLimiter() const { return pointer<Zan::tLimiter>(powerLimiterAddress()); }

    // Texts: reading throws TreeImportFailure "Name misses 0 termination" without a NUL in the field;
    // writing stores Latin-1 cut so that a NUL always follows.
    QString name() const;
    void setName(const QString &name);
    QString beamBlob() const;
    void setBeamBlob(const QString &blob);

    // Leaves the setting codes as they are. The schemer must be the one this image was laid out
    // with, or the addresses will miss their blocks.
    void init(const AddressSchemer &schemer);
};

} // namespace VykBin
