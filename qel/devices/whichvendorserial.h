#pragma once

#include <QString>
#include <QtGlobal>

namespace Zan {
class DeviceData;
class DeviceDataExtension;
} // namespace Zan

namespace Qel {

// Which vendor serial a component carries, from its model identity record (tag 4): none, the short
// number, or (for devices that use long serials) the text.
struct WhichVendorSerial
{
    enum Kind { None = 0, Number = 1, Text = 2 };

    Kind kind = None;
    quint16 number = 0;
    QString text;

    static WhichVendorSerial fromData(const Zan::DeviceData &data, const Zan::DeviceDataExtension &extension,
                                      int component);
};

bool operator==(const WhichVendorSerial &a, const WhichVendorSerial &b);
inline bool operator!=(const WhichVendorSerial &a, const WhichVendorSerial &b) { return !(a == b); }

} // namespace Qel
