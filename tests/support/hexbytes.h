#pragma once

#include <QByteArray>

#include <string_view>

// The bytes that the hexadecimal text spells; other characters (spaces between groups) are skipped.
inline QByteArray hex(std::string_view text)
{
    return QByteArray::fromHex(QByteArray(text.data(), int(text.size())));
}
