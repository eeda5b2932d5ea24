/*
 * Builds the text by putting the id's number after "PTI".
 */
#include "zan/preset/printpresettypeid.h"

namespace Zan {

QString printPresetTypeId(PresetTypeId id)
{
    return QStringLiteral("PTI%1").arg(id);
}

} // namespace Zan
