#pragma once

#include "zan/binary/genericbinaryfile.h"

namespace Zan {

// The image of one family: fixes its schemer type and the accessor of its device block.
// DeviceBlock provides a Record type, a constructor (Record *, const PointerCorrection &),
// init(const Schemer &) and setName(const QString &).
template <typename Schemer, typename DeviceBlockType>
class ExtendedBinaryFile : public GenericBinaryFile
{
public:
    using AddressSchemer = Schemer;
    using DeviceBlock = DeviceBlockType;

    explicit ExtendedBinaryFile(const QByteArray &bytes)
        : GenericBinaryFile(bytes)
    {
    }

    // A new image laid out by the schemer: zero bytes, the header filled, the device block initialised.
    explicit ExtendedBinaryFile(const Schemer &schemer)
        : GenericBinaryFile(int(schemer.size()))
    {
        fileBlock().init(schemer);
        deviceBlock().init(schemer);
    }

    // The device record at the header's address; throws unless the whole record lies in the image.
    DeviceBlock deviceBlock() const
    {
        const FileBlock header = fileBlock();
        return DeviceBlock(header.template deviceBlock<typename DeviceBlock::Record>(), header.correction());
    }
};

} // namespace Zan
