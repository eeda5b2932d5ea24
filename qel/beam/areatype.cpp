/*
 * Turns a role into fixed, untranslated text; a number cast to the enumeration without matching an
 * enumerator reaches the empty string.
 */
#include "qel/beam/areatype.h"

namespace Qel {
namespace Mom {

QString areaTypeText(AreaType type)
{
    switch (type) {
    case Sound:
        return QStringLiteral("Sound");
    case Silence:
        return QStringLiteral("Silence");
    case Ignore:
        return QStringLiteral("Ignored");
    }
    return QString();
}

} // namespace Mom
} // namespace Qel
