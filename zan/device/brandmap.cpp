#include "zan/device/brandmap.h"

#include "zan/common/lebytes.h"

#include <QByteArray>

namespace Zan {

QByteArray serializeBrandMap(const QVector<QPair<DsdId::IdType<DsdId::BrandPhantom>, QString>> &brands)
{
    constexpr int IdField = 10;
    constexpr int NameField = 32;
    QByteArray bytes;
    bytes.append(char(1));
    bytes.append(char(quint8(brands.size())));
    for (const auto &brand : brands) {
        char entry[IdField + NameField];
        // Nine characters at most, so byte 9 always stays zero.
        LeBytes::writeLatin1Field(entry, IdField, brand.first.toString().left(IdField - 1));
        LeBytes::writeLatin1Field(entry + IdField, NameField, brand.second);
        bytes.append(entry, sizeof entry);
    }
    return bytes;
}

} // namespace Zan
