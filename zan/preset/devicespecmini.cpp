#include "zan/preset/devicespecmini.h"

#include "zan/common/lebytes.h"
#include "zan/common/logging.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"

#include <QDebug>

namespace Zan {

namespace {

// Device types from 256 on are systems configured from several components.
constexpr DeviceTypeId FirstConfigurableSystemType{256};
constexpr quint16 NoModelId = 0xFFFF;
constexpr int ModelNameOffset = 2;
constexpr int ModelNameSize = 24;
constexpr int ModelIdOffset = 26;

} // namespace

quint16 DeviceSpecMini::modelId() const
{
    return modelIds.isEmpty() ? NoModelId : modelIds.first();
}

QString DeviceSpecMini::fullModelId() const
{
    if (modelIds.isEmpty())
        return QStringLiteral("0x??:????:????");
    const quint16 model = deviceTypeId >= FirstConfigurableSystemType ? 0 : modelIds.first();
    return buildFullModelId(vendorId, deviceTypeId, model);
}

QStringList DeviceSpecMini::fullModelIds() const
{
    QStringList ids;
    for (quint16 model : modelIds)
        ids.append(buildFullModelId(vendorId, deviceTypeId, model));
    return ids;
}

bool operator==(const DeviceSpecMini &a, const DeviceSpecMini &b)
{
    return a.vendorId == b.vendorId && a.deviceTypeId == b.deviceTypeId && a.modelIds == b.modelIds;
}

uint qHash(const DeviceSpecMini &spec, uint seed) noexcept
{
    quint32 h = seed;
    for (quint16 model : spec.modelIds)
        h ^= quint32(model) + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h ^ ((quint32(spec.deviceTypeId.value()) << 8) | quint32(spec.vendorId));
}

QString buildFullModelId(VendorId vendorId, DeviceTypeId deviceTypeId, quint16 modelId)
{
    return QStringLiteral("0x%1:%2:%3")
        .arg(uint(vendorId), 2, 16, QLatin1Char('0'))
        .arg(uint(deviceTypeId.value()), 4, 16, QLatin1Char('0'))
        .arg(uint(modelId), 4, 16, QLatin1Char('0'));
}

DeviceSpecMini deviceSpecMini(const DeviceData &data, const DeviceDataExtension &extension)
{
    return DeviceSpecMini{data.vendorId(), data.typeId(), componentModelIds(data, extension)};
}

QVector<quint16> componentModelIds(const DeviceData &data, const DeviceDataExtension &extension)
{
    if (data.typeId() >= FirstConfigurableSystemType && data.nComponentsClaimed() != extension.size()) {
        qCDebug(Zan::lcPreset) << "DDEs incomplete:" << data.nComponentsClaimed() << "claimed, " << extension.size()
                               << "received";
        return {};
    }
    QVector<quint16> ids;
    ids.reserve(extension.size());
    for (int i = 0; i < extension.size(); ++i)
        ids.append(modelId(extension, i));
    return ids;
}

quint16 modelId(const DeviceDataExtension &extension, int component)
{
    const std::optional<QByteArray> record = extension.record(component, DeviceDataExtension::TagModelIdentity);
    return record ? LeBytes::readU16(*record, ModelIdOffset) : NoModelId;
}

QString modelName(const DeviceDataExtension &extension, int component)
{
    const std::optional<QByteArray> record = extension.record(component, DeviceDataExtension::TagModelIdentity);
    return record ? modelNameFromRecord(*record) : QString();
}

QString modelNameFromRecord(const QByteArray &record)
{
    const int available = qBound(0, record.size() - ModelNameOffset, ModelNameSize);
    if (available == 0)
        return QString();
    return LeBytes::latin1UpToNul(record.constData() + ModelNameOffset, available);
}

QString modelNameMulti(const DeviceDataExtension &extension)
{
    const QString name = modelName(extension, 0);
    // Without any block there is nothing to count.
    if (extension.size() <= 1)
        return name;
    for (int i = 1; i < extension.size(); ++i) {
        if (modelName(extension, i) != name)
            return QString();
    }
    return QStringLiteral("%1 (x%2)").arg(name).arg(extension.size());
}

} // namespace Zan
