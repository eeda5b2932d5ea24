#include "zan/device/devicedataextension.h"

#include "zan/common/exception.h"

namespace Zan {

namespace {

struct TagSize
{
    quint8 tag;
    int size;
};

constexpr TagSize KnownSizes[] = {
    {DeviceDataExtension::TagActiveInput, 4},
    {DeviceDataExtension::TagVendorData, 18},
    {DeviceDataExtension::TagMasterGain, 6},
    {DeviceDataExtension::TagModelIdentity, 50},
    {DeviceDataExtension::TagResourceState, 66},
    {DeviceDataExtension::TagMacAddress, 8},
    {DeviceDataExtension::TagExtendedInputSelection, 66},
    {DeviceDataExtension::TagLockState, 14},
};

// Walks the records of block, calling visit(offset, length, next) for each one with the tag;
// visit returns false to stop. Offsets stay below the block size, so tag and length are in range.
template <typename Visit>
void walkRecords(const QByteArray &block, quint8 tag, Visit visit)
{
    const qint64 size = block.size();
    if (size < 3)
        return;
    qint64 offset = 0;
    for (;;) {
        const quint8 recordTag = quint8(block.at(int(offset)));
        const qint64 length = quint8(block.at(int(offset) + 1));
        const qint64 next = offset + length;
        if (recordTag == tag && !visit(offset, length, next))
            return;
        if (length == 0 || next >= size - 2)
            return;
        offset = next;
    }
}

} // namespace

DeviceDataExtension::DeviceDataExtension(QVector<QByteArray> blocks)
    : QVector<QByteArray>(std::move(blocks))
{
}

DeviceDataExtension DeviceDataExtension::componentData(int i) const
{
    if (i < 0 || i >= size())
        throw Exception(QStringLiteral("Device data extension has no component %1.").arg(i));
    return DeviceDataExtension(QVector<QByteArray>{at(i)});
}

int DeviceDataExtension::recordSize(quint8 tag)
{
    for (const TagSize &t : KnownSizes) {
        if (t.tag == tag)
            return t.size;
    }
    return 0;
}

std::optional<QByteArray> DeviceDataExtension::readRecord(const QByteArray &block, quint8 tag, int recordSize)
{
    std::optional<QByteArray> found;
    walkRecords(block, tag, [&](qint64 offset, qint64 length, qint64 next) {
        if (next > block.size())
            return false;
        QByteArray buffer(qMax(recordSize, 0), '\0');
        const int n = int(qMin<qint64>(length, buffer.size()));
        std::copy_n(block.constData() + offset, n, buffer.data());
        found = buffer;
        return true;
    });
    return found;
}

std::optional<QByteArray> DeviceDataExtension::record(int component, quint8 tag) const
{
    if (component < 0 || component >= size())
        return std::nullopt;
    return readRecord(at(component), tag, recordSize(tag));
}

bool DeviceDataExtension::hasRecord(quint8 tag) const
{
    if (isEmpty())
        return false;
    bool present = false;
    walkRecords(first(), tag, [&](qint64, qint64, qint64 next) {
        present = next <= first().size();
        return false;
    });
    return present;
}

} // namespace Zan
