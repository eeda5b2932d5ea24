/*
 * Reads, replaces and builds tagged records in the byte blocks of a device data extension, one
 * block per component. A record starts with its tag and a length byte that counts the whole
 * record, so the lengths chain the records together. Reading and replacing both find their record
 * through locate(), and the named functions at the end only fix tag and size. Reading forgives a
 * missing record, while replacing throws unless a complete record of the exact size is there.
 */
#include "qel/devices/extensionrecords.h"

#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedataextension.h"

#include <algorithm>

namespace Qel {

namespace {

using Ext = Zan::DeviceDataExtension;

// The sizes include the two header bytes, tag and length.
constexpr int InputSize = 4;
constexpr int MasterGainSize = 6;
constexpr int ModelIdentSize = 50;
constexpr int ResourceStateSize = 66;
constexpr int InputSelectPlusSize = 66;
constexpr int LockStateSize = 14;
constexpr int IdentitySize = 18;

// Offsets count from the tag byte: name 2 to 25, id 26 to 27, flags 28, short serial 30 to 31,
// serial text 32 to 49, which fills the 50 bytes.
constexpr int ModelNameOffset = 2;
constexpr int ModelNameLength = 24;
constexpr int ModelIdOffset = 26;
constexpr int ModelFlagsOffset = 28;
constexpr int ShortSerialOffset = 30;
constexpr int SerialTextOffset = 32;
constexpr int SerialTextLength = 18;

struct Located
{
    qint64 offset = -1; // of the last complete record with the tag, -1 when none
    qint64 length = 0;
    qint64 incompleteLength = -1; // length byte of a record cut off by the block end, -1 when none
};

// Walks the chain of block: record at offset p has its length at p + 1; the walk ends at a zero length
// or once the next offset leaves fewer than three bytes. A record running past the end ends it too.
Located locate(const QByteArray &block, quint8 tag)
{
    Located found;
    const qint64 size = block.size();
    if (size < 3)
        return found;
    qint64 offset = 0;
    for (;;) {
        const quint8 recordTag = quint8(block.at(int(offset)));
        const qint64 length = quint8(block.at(int(offset) + 1));
        const qint64 next = offset + length;
        if (recordTag == tag) {
            if (next > size) {
                // An earlier complete record with the tag stays in offset, so both can be set.
                found.incompleteLength = length;
                return found;
            }
            found.offset = offset;
            found.length = length;
        }
        // A zero length would hold the walk at the same offset for ever, and the bound keeps both
        // header bytes of the next record readable. In a block of 10 with records of 4 and 6, next
        // is 4 (below 8, go on), then 10 (stop).
        if (length == 0 || next >= size - 2)
            return found;
        offset = next;
    }
}

bool hasComponent(const Ext &extension, int component)
{
    return component >= 0 && component < extension.size();
}

} // namespace

// The result has recordSize bytes whatever is found: a missing record gives zeros, a stored record
// of 4 read at size 6 gets two zeros appended, a longer one is cut.
QByteArray readExtensionRecord(const Ext &extension, int component, quint8 tag, int recordSize)
{
    QByteArray result(qMax(recordSize, 0), '\0');
    if (!hasComponent(extension, component))
        return result;
    const QByteArray &block = extension.at(component);
    const Located found = locate(block, tag);
    if (found.offset >= 0)
        std::copy_n(block.constData() + found.offset, std::min<qint64>(found.length, result.size()), result.data());
    return result;
}

bool hasExtensionRecord(const Ext &extension, int component, quint8 tag)
{
    return hasComponent(extension, component) && locate(extension.at(component), tag).offset >= 0;
}

void replaceExtensionRecord(Ext &extension, int component, quint8 tag, int recordSize, const QByteArray &record)
{
    Q_ASSERT(recordSize >= 2 && recordSize <= 255);
    if (!hasComponent(extension, component))
        throw Zan::ExtensionReplaceFailed(QStringLiteral("not available"));
    const Located found = locate(extension.at(component), tag);
    // Tells three cases apart for the message: no such record, one cut off by the block end with
    // another length, and one cut off with the right length.
    if (found.offset < 0) {
        if (found.incompleteLength < 0)
            throw Zan::ExtensionReplaceFailed(QStringLiteral("not available"));
        if (found.incompleteLength != recordSize)
            throw Zan::ExtensionReplaceFailed(QStringLiteral("size mismatch"));
        throw Zan::ExtensionReplaceFailed(QStringLiteral("current value incomplete"));
    }
    if (found.length != recordSize)
        throw Zan::ExtensionReplaceFailed(QStringLiteral("size mismatch"));

    // A record of another length would break the chain after it: store it at the kind's size.
    QByteArray normalised = record.left(recordSize);
    normalised.append(QByteArray(recordSize - normalised.size(), '\0'));
    // The header is written last, so it is right whatever the first two bytes of the given record
    // were.
    normalised[0] = char(tag);
    normalised[1] = char(recordSize);
    QByteArray &block = extension[component]; // detaches this extension and this block only
    std::copy_n(normalised.constData(), recordSize, block.data() + found.offset);
}

QByteArray buildModelIdentBlock(const QString &modelName, int modelId, std::optional<quint16> shortVendorSerial,
                                const QString &serialText)
{
    QByteArray block(ModelIdentSize, '\0');
    block[0] = char(Ext::TagModelIdentity);
    block[1] = char(ModelIdentSize);
    Zan::LeBytes::writeLatin1Field(block.data() + ModelNameOffset, ModelNameLength, modelName);
    // Only the low 16 bits are stored: 0x12345 becomes 0x2345.
    Zan::LeBytes::writeU16(block, ModelIdOffset, quint16(modelId & 0xFFFF));
    // The flag tells a serial of 0 from no serial, since the field is zero in both cases.
    if (shortVendorSerial) {
        Zan::LeBytes::writeU8(block, ModelFlagsOffset, 0x01);
        Zan::LeBytes::writeU16(block, ShortSerialOffset, *shortVendorSerial);
    }
    Zan::LeBytes::writeLatin1Field(block.data() + SerialTextOffset, SerialTextLength, serialText);
    return block;
}

QByteArray buildIdentityBlock(quint32 hardwareFeatures, Zan::DeviceTypeId deviceTypeId, quint16 serial, quint8 vendorId)
{
    QByteArray block(IdentitySize, '\0');
    block[0] = char(Ext::TagVendorData);
    block[1] = char(IdentitySize);
    Zan::LeBytes::writeU32(block, 2, hardwareFeatures);
    Zan::LeBytes::writeU16(block, 6, deviceTypeId.value());
    Zan::LeBytes::writeU16(block, 8, serial);
    Zan::LeBytes::writeU8(block, 10, vendorId);
    return block;
}

QByteArray buildLockFlagsBlock(quint8 flags, const QByteArray &pinDigest)
{
    constexpr int DigestOffset = 6;
    QByteArray block(LockStateSize, '\0');
    block[0] = char(Ext::TagLockState);
    block[1] = char(LockStateSize);
    Zan::LeBytes::writeU8(block, 2, flags);
    // At most 14 - 6 = 8 digest bytes fit; a longer digest is cut and a shorter one leaves zeros
    // behind it.
    std::copy_n(pinDigest.constData(), std::min<int>(pinDigest.size(), LockStateSize - DigestOffset),
                block.data() + DigestOffset);
    return block;
}

void replaceExtensionInput(Ext &extension, const QByteArray &record, int component)
{
    replaceExtensionRecord(extension, component, Ext::TagActiveInput, InputSize, record);
}

void replaceExtensionMasterGain(Ext &extension, const QByteArray &record, int component)
{
    replaceExtensionRecord(extension, component, Ext::TagMasterGain, MasterGainSize, record);
}

void replaceModelIdentBlock(Ext &extension, const QByteArray &record, int component)
{
    replaceExtensionRecord(extension, component, Ext::TagModelIdentity, ModelIdentSize, record);
}

void replaceResourceStateBlock(Ext &extension, const QByteArray &record, int component)
{
    replaceExtensionRecord(extension, component, Ext::TagResourceState, ResourceStateSize, record);
}

void replaceInputSelectPlusBlock(Ext &extension, const QByteArray &record, int component)
{
    replaceExtensionRecord(extension, component, Ext::TagExtendedInputSelection, InputSelectPlusSize, record);
}

// This and the readers below give zeros for a missing record; hasExtensionRecord() answers whether
// there is one.
QByteArray readInputSelectionTlv(const Ext &extension, int component)
{
    return readExtensionRecord(extension, component, Ext::TagActiveInput, InputSize);
}

QByteArray readMasterGainBlock(const Ext &extension, int component)
{
    return readExtensionRecord(extension, component, Ext::TagMasterGain, MasterGainSize);
}

QByteArray readLockStateBlock(const Ext &extension, int component)
{
    return readExtensionRecord(extension, component, Ext::TagLockState, LockStateSize);
}

} // namespace Qel
