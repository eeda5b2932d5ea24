#pragma once

#include <QString>

namespace Zan {

// The span [a, a + length) corresponds to the span [b, b + length).
struct Range
{
    qint32 a = 0;
    qint32 b = 0;
    qint32 length = 0;

    QString toString() const;
};

} // namespace Zan
