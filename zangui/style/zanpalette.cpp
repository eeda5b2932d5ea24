#include "zangui/style/zanpalette.h"

ZanPalette &ZanPalette::instance()
{
    static ZanPalette palette;
    return palette;
}
