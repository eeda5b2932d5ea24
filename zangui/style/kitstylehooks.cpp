/*
 * Answers qel's requests for colours, icons and sizes from the widget kit. The icon method and
 * most colour methods fetch the style object through style() on each call and use the base class's
 * answer when it is null. The others need no such object: the listener series is derived from the
 * base colours, and the rest goes to a static function, free functions or a Scaler.
 */
#include "zangui/style/kitstylehooks.h"

#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/contrast.h"
#include "zangui/style/globalstyleparams.h"

namespace ZanGui {

namespace {

// The style object, or null before start-up and after exit.
const GlobalStyleParams *style()
{
    // The flag is tested first, so instance() is not called while it is false.
    return GlobalStyleParams::isInitialized ? GlobalStyleParams::instance() : nullptr;
}

} // namespace

QIcon KitStyleHooks::icon(const QString &name, Zan::IconColourScheme scheme, const QString &extra) const
{
    const GlobalStyleParams *s = style();
    return s ? s->icon(name, scheme, extra) : StyleHooks::icon(name, scheme, extra);
}

QColor KitStyleHooks::primaryCurveColour() const
{
    const GlobalStyleParams *s = style();
    return s ? s->primaryCurveColour() : StyleHooks::primaryCurveColour();
}

QColor KitStyleHooks::drawOnButtonColour() const
{
    const GlobalStyleParams *s = style();
    return s ? s->drawOnButtonColour() : StyleHooks::drawOnButtonColour();
}

QColor KitStyleHooks::listenerObjectBorder() const
{
    const GlobalStyleParams *s = style();
    return s ? s->listenerObjectBorder() : StyleHooks::listenerObjectBorder();
}

QColor KitStyleHooks::listenerObjectBorderActive() const
{
    const GlobalStyleParams *s = style();
    return s ? s->listenerObjectBorderActive() : StyleHooks::listenerObjectBorderActive();
}

QColor KitStyleHooks::listenerColour(int k) const
{
    // Paler, not darker or of another hue, so that the series keeps its order of hues.
    return lineColourOnDarkCanvas(StyleHooks::listenerColour(k));
}

QColor KitStyleHooks::eqCurveColourForListener(const QColor &listenerColour) const
{
    return GlobalStyleParams::eqCurveColourForListener(listenerColour);
}

QPixmap KitStyleHooks::padPixmapToSize(const QPixmap &pixmap, const QSize &size) const
{
    // The qualifier is needed: the bare name would find this member and recurse without end.
    return ZanGui::padPixmapToSize(pixmap, size);
}

QColor KitStyleHooks::alertFontColour() const
{
    const GlobalStyleParams *s = style();
    return s ? s->alertFontColor() : StyleHooks::alertFontColour();
}

QColor KitStyleHooks::semiAlertFontColour() const
{
    const GlobalStyleParams *s = style();
    return s ? s->semiAlertFontColor() : StyleHooks::semiAlertFontColour();
}

QColor KitStyleHooks::tableFontColourWeak() const
{
    const GlobalStyleParams *s = style();
    return s ? s->tableFontColourWeak() : StyleHooks::tableFontColourWeak();
}

QSize KitStyleHooks::tableCellSizeForTextOfLength(int n) const
{
    // Qualified for the same reason as in padPixmapToSize.
    return ZanGui::tableCellSizeForTextOfLength(n);
}

int KitStyleHooks::px(int designPx) const
{
    return Scaler().px(designPx);
}

void installKitStyleHooks()
{
    // Static because qel is given its address, which must stay valid after this function returns;
    // a second call passes the same object.
    static const KitStyleHooks hooks;
    Qel::setStyleHooks(&hooks);
}

} // namespace ZanGui
