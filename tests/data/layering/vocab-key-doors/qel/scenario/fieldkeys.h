#pragma once

namespace Qel {

namespace LsField {
inline constexpr FieldKey<double> PosX{"ls.pos_x"};
} // namespace LsField

// Made from a typed key inside a key file: at home.
template <class T>
FieldKey<T> memberKey(FieldKey<T> field)
{
    return FieldKey<T>(internedKey(QStringLiteral("mbrs.") + QString(field)));
}

} // namespace Qel
