/*
 * Builds one fixed-length gradient brush; items reaching beyond it continue in the end colours.
 */
#include "app/designer/widgets/verticalgradientbrush.h"

#include <QLinearGradient>

QBrush verticalGradientBrush(const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(QPointF(0, -20), QPointF(0, 20));
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return QBrush(gradient);
}
