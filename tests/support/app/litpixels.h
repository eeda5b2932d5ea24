#pragma once

// Where a grabbed widget draws light pixels (text, icons, arrows) on the program's dark backgrounds.

#include <QImage>
#include <QRect>

#include <algorithm>

namespace LitPixels {

// Lighter than every background and frame of the dark look, darker than its weakest text.
constexpr int Threshold = 90;

inline bool isLit(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) > Threshold;
}

// The last column left of `before` that draws a light pixel; -1 if none.
inline int lastLitColumn(const QImage &image, int before)
{
    for (int x = std::min(before, image.width()) - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (isLit(image, x, y))
                return x;
    return -1;
}

// The light pixels' bounds, the outer `inset` pixels (the frame) aside.
inline QRect litRect(const QImage &image, int inset)
{
    QRect lit;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            if (isLit(image, x, y))
                lit |= QRect(x, y, 1, 1);
    return lit;
}

} // namespace LitPixels
