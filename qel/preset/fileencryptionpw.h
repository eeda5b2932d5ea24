#pragma once

#include <QByteArray>

namespace Qel {

// The password under which preset XML is stored in scenario files (Zan::AesCrypt). It is the same
// in every copy of the program, so the encryption only obfuscates: it protects nothing from anyone
// who has the program. A setting so that builds and sites can change it: the text stored under
// SettingsKey, or the build's default when the setting is absent. Never logged.
namespace FileEncryptionPw {
extern const char SettingsKey[];
QByteArray value();
} // namespace FileEncryptionPw

} // namespace Qel
