#include "qel/preset/fileencryptionpw.h"

#include <QSettings>

// The build configuration supplies the default (qel/CMakeLists.txt).
#ifndef CORVANA_FILE_ENCRYPTION_PW
#error "CORVANA_FILE_ENCRYPTION_PW must be defined by the build"
#endif

namespace Qel {
namespace FileEncryptionPw {

const char SettingsKey[] = "files/encryptionPassword";

QByteArray value()
{
    return QSettings().value(QLatin1String(SettingsKey), QByteArray(CORVANA_FILE_ENCRYPTION_PW)).toByteArray();
}

} // namespace FileEncryptionPw
} // namespace Qel
