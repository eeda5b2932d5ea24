#pragma once

#include <QByteArray>
#include <QVector>

#include <optional>

namespace Zan {

// The extension blocks of a device, one per component in the order of the device records; block 0
// stands for the device. A block is a chain of records: tag byte, length byte counting the whole
// record, value.
class DeviceDataExtension : public QVector<QByteArray>
{
public:
    // Tags of the known extension records.
    enum Tag : quint8 {
        TagActiveInput = 1,
        TagVendorData = 2,
        TagMasterGain = 3,
        TagModelIdentity = 4,
        TagResourceState = 5,
        TagMacAddress = 6,
        TagExtendedInputSelection = 8,
        TagLockState = 10,
    };

    DeviceDataExtension() = default;
    DeviceDataExtension(QVector<QByteArray> blocks);

    // An extension holding only block i.
    DeviceDataExtension componentData(int i) const;

    // The largest record a decoder takes for a known tag; 0 for an unknown one.
    static int recordSize(quint8 tag);

    // The last complete record with that tag in block, copied into a zeroed buffer of recordSize
    // bytes (starting with the tag byte); nothing when the block has none.
    static std::optional<QByteArray> readRecord(const QByteArray &block, quint8 tag, int recordSize);
    // readRecord on the given component's block with the tag's known size; nothing for a missing block.
    std::optional<QByteArray> record(int component, quint8 tag) const;
    // Whether block 0 holds a complete record with that tag (the first one found decides).
    bool hasRecord(quint8 tag) const;
};

} // namespace Zan
