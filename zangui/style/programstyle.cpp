#include "zangui/style/programstyle.h"

#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QDialogButtonBox>
#include <QStyleFactory>

namespace ZanGui {

namespace {

// The design size of a button's icon, as Fusion draws it at scale 1.
constexpr int ButtonIconPx = 16;

bool dialogButtonIconsAssumed = false;

// The light mono icon that stands for a standard icon Fusion draws dark; null for the others.
const char *lightIconName(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_DialogCloseButton: return "remove";
    default: return nullptr;
    }
}

} // namespace

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion")))
{
    // Callers that keep the application's style by name (and make it anew from it) keep Fusion.
    setObjectName(QStringLiteral("fusion"));
}

int ProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric == PM_ButtonIconSize && widget && qobject_cast<const QDialogButtonBox *>(widget->parentWidget()))
        return qMax(base, Scaler().px(ButtonIconPx));
    return base;
}

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons && dialogButtonIconsAssumed)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    if (const char *name = lightIconName(standardIcon); name && GlobalStyleParams::isInitialized) {
        const QIcon light = GlobalStyleParams::instance()->icon(QLatin1String(name), Zan::IconColourScheme::Button);
        if (!light.isNull())
            return light;
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void ProgramStyle::assumeDialogButtonIcons(bool on)
{
    dialogButtonIconsAssumed = on;
}

} // namespace ZanGui
