#pragma once

namespace Zan {

// Which colouring an icon is drawn in: the same mono icon looks different on a button and in a table.
enum class IconColourScheme : int {
    Button = 0,
    Table = 1,
};

} // namespace Zan
