#pragma once

#include <QString>
#include <QtGlobal>

namespace Zan {

class JsonObjWithPath;

// The integer member key when it lies in 0 .. 65535; otherwise Zan::ConfigurationErrorJP
// "Value %1 outside allowed range." at the member's path (after parseInt's own errors).
quint16 parseUInt16(const JsonObjWithPath &json, const QString &key);

} // namespace Zan
