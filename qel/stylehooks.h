#pragma once

// The colours, icons and pixmap helpers that qel's models show. qel stands below the widget kit, so
// it asks through this interface; the kit registers its style object at start-up, and until then
// (and in tests) the plain defaults below answer.

#include "zan/common/iconcolourscheme.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace Qel {

class StyleHooks
{
public:
    virtual ~StyleHooks();

    // The themed icon of that name; the defaults have no icons and answer a null icon.
    virtual QIcon icon(const QString &name, Zan::IconColourScheme scheme, const QString &extra) const;
    // The colour of primary curves (the auto-EQ every new scenario gets).
    virtual QColor primaryCurveColour() const;
    // The pen of drawings on buttons (outlines of colour swatches); black by default.
    virtual QColor drawOnButtonColour() const;
    // Colour k of the series new listener objects take, one after the other.
    virtual QColor listenerColour(int k) const;
    // The outline of listener-object icons, normal and active (selected).
    virtual QColor listenerObjectBorder() const;
    virtual QColor listenerObjectBorderActive() const;
    // The EQ curve colour of a subsystem made for a listener object of that colour.
    virtual QColor eqCurveColourForListener(const QColor &listenerColour) const;
    // A transparent pixmap of the size with the pixmap drawn centred on it.
    virtual QPixmap padPixmapToSize(const QPixmap &pixmap, const QSize &size) const;
    // Text colours of table cells: an alert, a warning short of an alert, and a weak (inactive) one.
    virtual QColor alertFontColour() const;
    virtual QColor semiAlertFontColour() const;
    virtual QColor tableFontColourWeak() const;
    // The size of a table cell that shows n characters.
    virtual QSize tableCellSizeForTextOfLength(int n) const;
    // Design pixels in screen pixels at the program's scale; one to one by default.
    virtual int px(int designPx) const;
};

// The registered hooks, or the defaults when none are registered.
const StyleHooks &styleHooks();
// The icon of a list cell: drawn from its largest drawing to fit a square of the design side at the
// program's scale, centred on it, so that it grows with the text beside it.
QPixmap listIconPixmap(const QIcon &icon, int designSidePx);
// Registers hooks that outlive every caller (not owned); null goes back to the defaults.
void setStyleHooks(const StyleHooks *hooks);

} // namespace Qel
