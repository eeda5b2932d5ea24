/*
 * Sets the painter's opacity, replacing rather than multiplying the one it had, and then leaves
 * the drawing to Qwt's own pixmap rendering.
 */
#include "app/system/views/semitransparentpixmapsymbol.h"

#include <QPainter>

SemiTransparentPixmapSymbol::SemiTransparentPixmapSymbol()
    : QwtSymbol(QwtSymbol::Pixmap)
{
}

SemiTransparentPixmapSymbol::~SemiTransparentPixmapSymbol() = default;

void SemiTransparentPixmapSymbol::renderSymbols(QPainter *painter, const QPointF *points, int numPoints) const
{
    painter->setOpacity(opacity);
    QwtSymbol::renderSymbols(painter, points, numPoints);
}
