#pragma once

#include <qwt_symbol.h>

// A pixmap symbol drawn with an opacity.
class SemiTransparentPixmapSymbol : public QwtSymbol
{
public:
    SemiTransparentPixmapSymbol();
    ~SemiTransparentPixmapSymbol() override;

    double opacity = 1.0;

protected:
    void renderSymbols(QPainter *painter, const QPointF *points, int numPoints) const override;
};
