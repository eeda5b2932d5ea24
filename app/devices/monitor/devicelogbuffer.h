#pragma once

#include <QJsonObject>

#include <array>
#include <bitset>

namespace Zan {
class MonitoringData;
}

// What the device logger keeps of one device between two entries: the highest of four temperatures and
// whether each of the four protection flags was seen.
struct DeviceLogBuffer
{
    static constexpr int NoTemperature = -1000;

    std::array<int, 4> temperatureMax{{NoTemperature, NoTemperature, NoTemperature, NoTemperature}};
    // Bit i: system-status flag 6 + i.
    std::bitset<4> protectionFlags;

    void update(const Zan::MonitoringData &data);
    // {"temperatures": [4 integers], "protected": flags 9, 8, 7, 6 as "0"/"1"}.
    QJsonObject toJson() const;
    void reset() { *this = DeviceLogBuffer(); }
};
