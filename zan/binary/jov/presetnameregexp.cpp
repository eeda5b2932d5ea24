#include "zan/binary/jov/presetnameregexp.h"

namespace Jov {

const QRegularExpression PresetNameRegExp(QStringLiteral("[[:graph:]](?:[[:print:]]{0,20}[[:graph:]])?"));

} // namespace Jov
