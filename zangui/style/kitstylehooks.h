#pragma once

#include "qel/stylehooks.h"

namespace ZanGui {

// qel's models asking the widget kit's style object for their colours and icons. While the style
// object does not exist (before start-up, after exit) qel's defaults answer.
class KitStyleHooks : public Qel::StyleHooks
{
public:
    QIcon icon(const QString &name, Zan::IconColourScheme scheme, const QString &extra) const override;
    QColor primaryCurveColour() const override;
    QColor drawOnButtonColour() const override;
    QColor listenerObjectBorder() const override;
    QColor listenerObjectBorderActive() const override;
    // The default series, lightened where its hue is dark (blue, violet, red) for the dark canvas.
    QColor listenerColour(int k) const override;
    QColor eqCurveColourForListener(const QColor &listenerColour) const override;
    QPixmap padPixmapToSize(const QPixmap &pixmap, const QSize &size) const override;
    QColor alertFontColour() const override;
    QColor semiAlertFontColour() const override;
    QColor tableFontColourWeak() const override;
    QSize tableCellSizeForTextOfLength(int n) const override;
    int px(int designPx) const override;
};

// Makes the kit's hooks the ones qel asks; GlobalStyleParams::init calls it.
void installKitStyleHooks();

} // namespace ZanGui
