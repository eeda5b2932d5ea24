#pragma once

// Colours chosen for a light look, made to read on the program's dark one: a text colour keeps its hue and
// is lightened (or darkened) until its contrast on the background reaches the ratio.

#include <QColor>
#include <QList>

class QWidget;

namespace ReadableColour {

// Text reads at 4.5:1 as drawn; a glyph's antialiased stems come out a little paler than its colour, so the
// colour itself is taken with some room above that.
constexpr double TextRatio = 5.0;

// The colour, its hue kept, at the least change of lightness that reads on every background at the ratio.
QColor on(const QColor &colour, const QList<QColor> &backgrounds, double ratio = TextRatio);

// As text of the widget: on its field, button and window backgrounds.
QColor asTextOf(const QColor &colour, const QWidget *widget, double ratio = TextRatio);

} // namespace ReadableColour
