#include "qel/speakers/speakerlibrary_p.h"

#include <QSettings>

namespace Qel {

QByteArray dsdFileKey()
{
    // Until the program-wide file key lands: the same setting.
    return QSettings().value(QStringLiteral("files/encryptionPassword"), QStringLiteral("corvana-dev-files")).toByteArray();
}

} // namespace Qel
