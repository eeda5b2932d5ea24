/*
 * Sets the warning pixmap at IconSize; if there is no global style, no pixmap is set here.
 */
#include "app/devices/cuscon/overflowwarninglabel.h"

#include "zangui/style/globalstyleparams.h"

OverflowWarningLabel::OverflowWarningLabel(QWidget *parent) : ZanGui::PopUpExplicationIcon(parent)
{
    if (auto *style = ZanGui::GlobalStyleParams::instance())
        setPixmap(style->icon(QStringLiteral("warning32"), Zan::IconColourScheme::Table).pixmap(IconSize, IconSize));
}
