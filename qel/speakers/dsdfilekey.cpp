#include "qel/speakers/speakerlibrary_p.h"

#include "qel/preset/fileencryptionpw.h"

namespace Qel {

QByteArray dsdFileKey()
{
    // The cipher only obscures definition files; the key is the program's file key.
    return FileEncryptionPw::value();
}

} // namespace Qel
