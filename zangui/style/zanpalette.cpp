/*
 * Builds the one shared palette on the first instance() call.
 */
#include "zangui/style/zanpalette.h"

namespace ZanGui {

ZanPalette &ZanPalette::instance()
{
    static ZanPalette palette;
    return palette;
}

} // namespace ZanGui
