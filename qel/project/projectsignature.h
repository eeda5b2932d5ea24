#pragma once

#include <QByteArray>
#include <QSqlDatabase>

#include <optional>

namespace Qel {

// The signature of an exported definition file: HMAC-SHA-256 over the device identity and the
// presets. It detects damage and casual edits; it proves nothing about who wrote the file, since the
// key ships with the program, which must sign its own exports.
//
// Signed bytes: "CVDDD1", then fields each as a u32 little-endian length and the value (integers as
// int64 little-endian, text as UTF-8, blobs as they are): vendor_id, device_type_id, model_id,
// model_name, revision, is_standalone, required_hw_features, device_configuration; the number of
// preset rows and each as (pos, name, xml) by (pos, id); the number of binary preset rows and each as
// (pos, name, data) by (pos, id). The ranges and the signature itself are left out.
//
// Nothing when the main database of db lacks a table or column it needs.
std::optional<QByteArray> computeProjectSignature(const QSqlDatabase &db, const QByteArray &key);

// The key: the setting "projectDatabase/dddSignatureKey", else the built-in one.
QByteArray projectSignatureKey();

// Compares in time independent of where the two differ.
bool signaturesEqual(const QByteArray &a, const QByteArray &b);

} // namespace Qel
