#pragma once

class QColor;

namespace ZanGui {

// Relative luminance of a colour (alpha ignored), 0 for black to 1 for white, as the web's
// accessibility rules define it.
double relativeLuminance(const QColor &colour);

// The contrast ratio of two colours, 1 (none) to 21 (black on white); 4.5 is what normal text needs.
double contrastRatio(const QColor &a, const QColor &b);

// The colour paled (of its hue and value, less saturated) until a curve of it, drawn weakened (at 0.8 of
// its opacity) on the dark canvases (rgb 29 to 51), stands out from them by 3:1; a light colour as it is.
QColor lineColourOnDarkCanvas(const QColor &colour);

// The preferred text colour when it reaches 4.5:1 on the background, else black or white, whichever
// contrasts more.
QColor readableTextColour(const QColor &background, const QColor &preferred);

} // namespace ZanGui
