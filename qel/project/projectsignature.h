#pragma once

#include <QByteArray>
#include <QSqlDatabase>

#include <optional>

namespace Qel {

// Files of this version and later are signed with the second layout.
constexpr int SignatureVersion9 = 9;

// The signature of an exported definition file: HMAC-SHA-256 over the device identity, the presets
// and, from file version 9 on, the measurements and the demo device. It detects damage and casual
// edits; it proves nothing about who wrote the file, since the key ships with the program, which must
// sign its own exports. The signed bytes of both layouts are written out in projectschema.h.
//
// Nothing when the main database of db lacks a table or column it needs.
std::optional<QByteArray> computeProjectSignature(const QSqlDatabase &db, const QByteArray &key);

// The key: the setting "projectDatabase/dddSignatureKey", else the built-in one.
QByteArray projectSignatureKey();

// Compares in time independent of where the two differ.
bool signaturesEqual(const QByteArray &a, const QByteArray &b);

} // namespace Qel
