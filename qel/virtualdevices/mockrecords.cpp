#include "qel/virtualdevices/mockrecords.h"

#include "zan/common/exception.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <cmath>
#include <cstring>

namespace Qel {

namespace {
constexpr int ResourceStateSize = 66;
constexpr int MaxSetIndex = 64;
} // namespace

QByteArray mockDeviceDataAnswer(const Zan::DeviceData &data, const Zan::DeviceDataExtension &extension)
{
    QByteArray answer(2, '\0');
    answer += data.data().toBytes();
    if (!extension.isEmpty())
        answer += extension.first();
    return answer;
}

QByteArray mockResourceStateRecord(const std::array<quint64, 8> &sets)
{
    QByteArray record(ResourceStateSize, '\0');
    record[0] = char(Zan::DeviceDataExtension::TagResourceState);
    record[1] = char(ResourceStateSize);
    for (size_t s = 0; s < sets.size(); ++s) {
        Zan::LeBytes::writeU32(record, int(2 + 8 * s), quint32(sets[s]));
        Zan::LeBytes::writeU32(record, int(6 + 8 * s), quint32(sets[s] >> 32));
    }
    return record;
}

quint64 mockItemBitSet(const QList<Zan::TreeItem *> &items, const std::function<bool(const Zan::TreeItem *)> &test)
{
    quint64 bits = 0;
    for (int i = 0; i < items.size() && i < MaxSetIndex; ++i) {
        if (test(items.at(i)))
            bits |= quint64(1) << i;
    }
    return bits;
}

QVariant mockChildValue(const Zan::TreeItem *item, const QString &tag)
{
    const Zan::TreeItem *child = item->childOrNull(tag, 0);
    return child ? child->data() : QVariant();
}

bool mockChildOutOfRange(const Zan::TreeItem *item, const QString &tag)
{
    const Zan::TreeItem *child = item->childOrNull(tag, 0);
    return child && !child->hasLegalValue();
}

void mockAddToChild(Zan::TreeItem *item, const QString &tag, double delta)
{
    Zan::TreeItem *child = item->childOrNull(tag, 0);
    if (!child)
        return;
    // Not clamped: a value the channel cannot take shows in the resource state.
    child->setData(child->data().toDouble() + delta);
}

void mockSetChild(Zan::TreeItem *item, const QString &tag, const QVariant &value)
{
    if (Zan::TreeItem *child = item->childOrNull(tag, 0))
        child->setData(value);
}

void mockApplyGainOffset(Zan::TreeItem *item, const QPair<bool, double> &value)
{
    mockAddToChild(item, Zan::Tags::GainTag, value.second);
    if (value.first)
        mockSetChild(item, Zan::Tags::MuteTag, true);
}

QByteArray mockPresetListHead(bool form2, bool withLibVersion, int listValue, quint8 libVersion)
{
    QByteArray head(4, '\0');
    head[0] = char((form2 ? 16 : 0) + (withLibVersion ? 64 : 0));
    head[2] = char(quint8(listValue));
    if (withLibVersion) {
        const char version[4] = {4, char(libVersion), 0, 0};
        head.append(version, 4);
    }
    return head;
}

void appendFloatLe(QByteArray &bytes, float value)
{
    quint32 raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    const int at = bytes.size();
    bytes.resize(at + 4);
    Zan::LeBytes::writeU32(bytes, at, raw);
}

QByteArray mockPresetName(const Zan::DPreset &preset, int size)
{
    const Zan::TIAddr nameAddress{Zan::Tags::DeviceTag, Zan::Tags::NameTag};
    return preset.hasAddress(nameAddress) ? preset.readValue(nameAddress).toString().toLatin1().left(size)
                                          : QByteArray();
}

QByteArray mockSplitOff(QByteArray &data, int n)
{
    if (data.size() < n)
        throw Zan::SplitOffParseFailed(n, data.size());
    const QByteArray front = data.left(n);
    data.remove(0, n);
    return front;
}

QVector<float> mockOutputGains(const Zan::DPreset *preset)
{
    QVector<float> gains;
    if (!preset)
        return gains;
    for (const Zan::TreeItem *output : preset->deviceItem()->childrenByXmlTag(Zan::Tags::OutputTag)) {
        if (mockChildValue(output, Zan::Tags::MuteTag).toBool())
            gains.append(0.0f);
        else
            gains.append(float(std::exp(mockChildValue(output, Zan::Tags::GainTag).toDouble() * 0.115129255)));
    }
    return gains;
}

} // namespace Qel
