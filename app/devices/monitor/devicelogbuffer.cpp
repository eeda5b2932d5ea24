/*
 * Folds monitoring packets into one running record and writes it as JSON; until a reset,
 * temperatures only rise and flags only get set.
 */
#include "app/devices/monitor/devicelogbuffer.h"

#include "zan/protocol/monitoringdata.h"

#include <QJsonArray>

#include <algorithm>

void DeviceLogBuffer::update(const Zan::MonitoringData &data)
{
    using Bit = Zan::tSystemStatusExtensionHeader::StatusBit;
    for (int i = 0; i < 4; ++i) {
        // Starting from -1000 lets a first reading of -5 count, which a start of 0 would hide.
        temperatureMax[i] = std::max(temperatureMax[i], data.temperature_degC(i));
        // Later packets never clear a flag, so a brief protection event still reaches the next
        // entry.
        if (data.systemStatusFlag(Bit(Bit::ProtectionTemp0 + i)))
            protectionFlags.set(i);
    }
}

QJsonObject DeviceLogBuffer::toJson() const
{
    QJsonArray temperatures;
    for (int t : temperatureMax)
        temperatures.append(t);
    // std::bitset writes its highest bit first: flag 9 leads.
    return {{QStringLiteral("temperatures"), temperatures},
            {QStringLiteral("protected"), QString::fromStdString(protectionFlags.to_string())}};
}
