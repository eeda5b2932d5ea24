#include "zan/binary/inputselectplus.h"

#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedataextension.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

namespace Zan {

namespace {

constexpr int GainOffset = 0;
constexpr int FlagsOffset = 2;
constexpr int InputtypeOffset = 4;
constexpr int ThresholdOffset = 6;
constexpr quint8 InUseBit = 0x01;
constexpr quint8 AesSpdifBit = 0x02;

// The description item that codes the gain of an input type.
QString gainTagOf(int inputtype)
{
    switch (inputtype) {
    case InputAes1: case InputAes2: case InputAesSum: case InputAes3: case InputAes4: case InputAesSum34:
        return AesGainTag;
    case InputUltimo1: case InputUltimo2: case InputUltimo3: case InputUltimo4: case InputUltimoSum12: case InputUltimoSum34:
        return UltimoGainTag;
    default:
        return AnalogGainTag;
    }
}

const TreeItemDescription &itemOf(const PresetDescription *description, const QString &tag)
{
    const TreeItemDescription *item = description ? description->itemDescriptionByXmlTag(tag) : nullptr;
    if (!item)
        throw PresetDescriptionError(QStringLiteral("input priority levels"), QStringLiteral("no item \"%1\"").arg(tag));
    return *item;
}

} // namespace

InputSelectPlus::InputSelectPlus(const QByteArray &record)
{
    QByteArray padded = record.left(RecordSize);
    padded.append(QByteArray(RecordSize - padded.size(), '\0'));
    for (int i = 0; i < MaxLevels; ++i) {
        const QByteArray entry = padded.mid(2 + i * EntrySize, EntrySize);
        if (LeBytes::readU8(entry, FlagsOffset) & InUseBit)
            m_entries.append(entry);
    }
}

InputSelectPlus InputSelectPlus::fromDeviceDataExtension(const DeviceDataExtension &extension)
{
    const QByteArray data = extension.isEmpty() ? QByteArray() : extension.first();
    QByteArray record(RecordSize, '\0');
    int position = 0;
    while (data.size() - position >= 3) {
        const quint8 tag = LeBytes::readU8(data, position);
        const int length = LeBytes::readU8(data, position + 1);
        if (tag == RecordTag) {
            if (length > data.size() - position)
                break;
            const int n = qMin(length, RecordSize);
            record.replace(0, n, data.mid(position, n));
        }
        if (length == 0)
            break;
        position += length;
    }
    return InputSelectPlus(record);
}

double InputSelectPlus::gain(const PresetDescription *description, int level) const
{
    const QByteArray &entry = m_entries.at(level);
    return itemOf(description, gainTagOf(LeBytes::readU8(entry, InputtypeOffset)))
        .variantFromBinaryValue(LeBytes::readU16(entry, GainOffset))
        .toDouble();
}

double InputSelectPlus::threshold(const PresetDescription *description, int level) const
{
    return itemOf(description, FallbackThresholdTag).variantFromBinaryValue(LeBytes::readU16(m_entries.at(level), ThresholdOffset)).toDouble();
}

Inputtype InputSelectPlus::inputtype(int level) const
{
    return Inputtype(LeBytes::readU8(m_entries.at(level), InputtypeOffset));
}

quint8 InputSelectPlus::aesSpdifSwitch(int level) const
{
    return (LeBytes::readU8(m_entries.at(level), FlagsOffset) & AesSpdifBit) ? 1 : 0;
}

QVector<Inputtype> InputSelectPlus::inputtypes() const
{
    QVector<Inputtype> types;
    types.reserve(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i)
        types.append(inputtype(i));
    return types;
}

void InputSelectPlus::addPrioLevel(Inputtype type, double gain, double threshold, const PresetDescription *description,
                                   AesSpdifSwitch aesSpdifSwitch)
{
    const int gainCode = itemOf(description, gainTagOf(type)).binaryValueFromVariant(gain);
    const int thresholdCode = itemOf(description, FallbackThresholdTag).binaryValueFromVariant(threshold);
    QByteArray entry(EntrySize, '\0');
    LeBytes::writeU16(entry, GainOffset, quint16(gainCode));
    LeBytes::writeU8(entry, FlagsOffset, quint8(InUseBit | (aesSpdifSwitch == SwitchOn ? AesSpdifBit : 0)));
    LeBytes::writeU8(entry, InputtypeOffset, quint8(type));
    LeBytes::writeU16(entry, ThresholdOffset, quint16(thresholdCode));
    m_entries.append(entry);
}

QByteArray InputSelectPlus::buildDeviceDataExt() const
{
    QByteArray record(RecordSize, '\0');
    LeBytes::writeU8(record, 0, RecordTag);
    LeBytes::writeU8(record, 1, RecordSize);
    for (int i = 0; i < qMin(int(m_entries.size()), MaxLevels); ++i)
        record.replace(2 + i * EntrySize, EntrySize, m_entries.at(i));
    return record;
}

} // namespace Zan
