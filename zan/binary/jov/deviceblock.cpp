/*
 * Lays out a device record by storing the schemer's addresses and letting each input and output
 * block do the same, and moves the name between a QString and its fixed-length field.
 */
#include "zan/binary/jov/deviceblock.h"

#include "zan/binary/textfield.h"

namespace JovBin {

QString DeviceBlock::name() const
{
    const char *field = arrayPointer<char>(nameAddress(), AddressSchemer::NameLength);
    return Zan::readZeroTerminatedName(field, AddressSchemer::NameLength, true);
}

void DeviceBlock::setName(const QString &name)
{
    Zan::writeZeroTerminatedName(arrayPointer<char>(nameAddress(), AddressSchemer::NameLength),
                                 AddressSchemer::NameLength, name);
}

void DeviceBlock::init(const AddressSchemer &schemer)
{
    // The table address must be stored before the loop below it, because input(i) finds its record
    // through this field. The same holds for the outputs.
    Zan::Rec::set<quint32, 4>(m_record, schemer.posInputs());
    for (int i = 0; i < schemer.nInputs(); ++i)
        input(i).init(schemer, quint8(i));
    Zan::Rec::set<quint32, 8>(m_record, schemer.posOutputs());
    for (int o = 0; o < schemer.nOutputs(); ++o)
        output(o).init(schemer, quint8(o));
    Zan::Rec::set<quint32, 12>(m_record, schemer.posPowerlimiter());
    Zan::Rec::set<quint32, 20>(m_record, schemer.posDeviceHardwareoutputBlock());
    Zan::Rec::set<quint32, 0>(m_record, schemer.posNameBlock());
    Zan::Rec::set<quint32, 16>(m_record, schemer.posFirArea());
    Zan::Rec::set<quint16, 44>(m_record, schemer.completeFirLength());
}

} // namespace JovBin
