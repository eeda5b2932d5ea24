#pragma once

#include "zan/device/dsdid.h"

#include <QPair>
#include <QVector>

class QByteArray;

namespace Zan {

// Format byte 1, the entry count (mod 256), then per entry the brand id (9 Latin-1 bytes and a zero)
// and the brand name (32 Latin-1 bytes, zero-filled).
QByteArray serializeBrandMap(const QVector<QPair<DsdId::IdType<DsdId::BrandPhantom>, QString>> &brands);

} // namespace Zan
