/*
 * Implements the lookups of mount angles and texts and the set-up of the address table in a new
 * image. Each access takes an address from the device record and resolves it in the image, so in a
 * new image init has to run before the others.
 */
#include "zan/binary/vyk/deviceblock.h"

#include "zan/binary/textfield.h"

namespace VykBin {

quint16 DeviceBlock::mountAngle(int i) const
{
    // Reading through a void pointer needs no 2 byte alignment, and the conversion gives the same
    // value on hosts of either byte order.
    return qFromLittleEndian<quint16>(static_cast<const void *>(pointer<quint16>(mountAnglesAddress(), i)));
}

void DeviceBlock::setMountAngle(int i, quint16 code)
{
    qToLittleEndian<quint16>(code, static_cast<void *>(pointer<quint16>(mountAnglesAddress(), i)));
}

QString DeviceBlock::name() const
{
    const int n = AddressSchemer::NameLength;
    return Zan::readZeroTerminatedName(arrayPointer<char>(nameAddress(), n), n, true);
}

void DeviceBlock::setName(const QString &name)
{
    const int n = AddressSchemer::NameLength;
    Zan::writeZeroTerminatedName(arrayPointer<char>(nameAddress(), n), n, name);
}

QString DeviceBlock::beamBlob() const
{
    const int n = AddressSchemer::BeamBlobLength;
    return Zan::readZeroTerminatedName(arrayPointer<char>(beamsAddress(), n), n, true);
}

// The text shares its start with the beam records, so it may be written only while nBeams() is 0;
// otherwise it would overwrite them.
void DeviceBlock::setBeamBlob(const QString &blob)
{
    const int n = AddressSchemer::BeamBlobLength;
    Zan::writeZeroTerminatedName(arrayPointer<char>(beamsAddress(), n), n, blob);
}

void DeviceBlock::init(const AddressSchemer &schemer)
{
    Zan::Rec::set<quint32, 0>(m_record, schemer.posMountAngles());
    Zan::Rec::set<quint32, 4>(m_record, schemer.posNameBlock());
    Zan::Rec::set<quint32, 8>(m_record, schemer.posInputs());
    Zan::Rec::set<quint32, 12>(m_record, schemer.posOutputs());
    Zan::Rec::set<quint32, 16>(m_record, schemer.posBeams());
    Zan::Rec::set<quint32, 20>(m_record, schemer.posPowerLimiter());
    Zan::Rec::set<quint32, 24>(m_record, schemer.posHardwareInputs());
    Zan::Rec::set<quint8, 31>(m_record, schemer.nBeams());
    Zan::Rec::set<quint8, 33>(m_record, schemer.nHardwareInputs());
    Zan::Rec::set<quint8, 34>(m_record, AddressSchemer::BiquadsPerBandLimiter);
    // Must follow the calls above: input(i) and output(o) find their records through the addresses
    // just stored at offsets 8 and 12.
    for (quint8 i = 0; i < schemer.nInputs(); ++i)
        input(i).init(schemer, i);
    for (int o = 0; o < schemer.nOutputs(); ++o)
        output(o).init(schemer, o);
}

} // namespace VykBin
