/*
 * Links a device record to the blocks the schemer has laid out and moves its texts in and out of
 * the image. Texts are found through stored addresses, so init() has to run before they are
 * written to a new image.
 */
#include "zan/binary/tqro/deviceblock.h"

#include "zan/binary/textfield.h"

namespace TqroBin {

QString DeviceBlock::text(quint32 address, int length) const
{
    return Zan::readZeroTerminatedName(arrayPointer<char>(address, length), length, true);
}

void DeviceBlock::setText(quint32 address, int length, const QString &text)
{
    Zan::writeZeroTerminatedName(arrayPointer<char>(address, length), length, text);
}

void DeviceBlock::init(const AddressSchemer &schemer)
{
    // Must precede input(), which finds its record through this address; the same holds for the
    // outputs below.
    Zan::Rec::set<quint32, 4>(m_record, schemer.posInput());
    input().init(schemer);
    Zan::Rec::set<quint32, 8>(m_record, schemer.posOutputs());
    for (int o = 0; o < schemer.nOutputs(); ++o)
        output(o).init(schemer, quint8(o));
    Zan::Rec::set<quint32, 12>(m_record, schemer.posPowerlimiter());
    Zan::Rec::set<quint32, 20>(m_record, schemer.posDeviceHardwareoutputBlock());
    Zan::Rec::set<quint32, 0>(m_record, schemer.posNameBlock());
    Zan::Rec::set<quint32, 24>(m_record, schemer.posBeamBlobBlock());
    // The length bounds later reads and writes of the blob, so it has to match the space the
    // schemer reserved.
    setBeamBlobLength_(schemer.beamBlobLength());
    Zan::Rec::set<quint32, 28>(m_record, schemer.posFiltersetIdBlock());
    Zan::Rec::set<quint32, 16>(m_record, schemer.posFirBlock());
    Zan::Rec::set<quint32, 32>(m_record, schemer.posComponentSpecMiniBlock());
    Zan::Rec::set<quint16, 48>(m_record, schemer.completeFirLength());
}

} // namespace TqroBin
