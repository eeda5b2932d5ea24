#include "zangui/widgets/verticallabel.h"

#include <QPainter>

namespace ZanGui {

void VerticalLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.translate(0, height() - 1);
    painter.rotate(270);
    painter.drawText(QRect(0, 0, height(), width()), int(alignment()), text());
}

} // namespace ZanGui
