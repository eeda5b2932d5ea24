/*
 * Maps a warning level to an icon by using its number as an index, so the order of the names must
 * match the values of the enum.
 */
#include "qel/sync/iconforwarninglevel.h"

#include "qel/stylehooks.h"

#include <array>

namespace Qel::Kep {

QIcon iconForWarningLevel(WarningLevel level)
{
    // Later calls return these same icons without asking the style again.
    static const std::array<QIcon, 3> icons = [] {
        const StyleHooks &style = styleHooks();
        std::array<QIcon, 3> made;
        const char *const names[] = {"check32", "warning32", "block32"};
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = style.icon(QString::fromLatin1(names[i]), Zan::IconColourScheme::Table, QString());
        return made;
    }();
    const int k = int(level);
    return k >= 0 && k < int(icons.size()) ? icons[std::size_t(k)] : QIcon();
}

} // namespace Qel::Kep
