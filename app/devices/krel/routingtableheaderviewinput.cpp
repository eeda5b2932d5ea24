/*
 * Draws each row header section from the vertical header data of the model, fetched anew on every
 * paint. The strip comes first, then the formula, whose measured width decides where the name
 * starts.
 */
#include "app/devices/krel/routingtableheaderviewinput.h"

#include "zangui/style/globalstyleparams.h"

#include <QPainter>

namespace KrelCon {

RoutingTableHeaderViewInput::RoutingTableHeaderViewInput(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

QColor RoutingTableHeaderViewInput::dimmed(const QColor &colour)
{
    // Lightness 151 becomes 101 and white's 255 becomes 153. Greys have hue -1, which fromHsl
    // accepts.
    return QColor::fromHsl(colour.hslHue(), colour.hslSaturation() / 2, (colour.lightness() + 51) / 2);
}

void RoutingTableHeaderViewInput::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!model())
        return;
    const auto header = [&](int role) { return model()->headerData(logicalIndex, Qt::Vertical, role); };
    const QColor background = header(Qt::BackgroundRole).value<QColor>();
    const QString name = header(Qt::DisplayRole).toString();
    const QString formula = header(Qt::UserRole + 2).toString();
    const bool isDimmed = header(Qt::UserRole + 3).toBool();

    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.right();
    const int b = rect.bottom();

    painter->save();
    const QColor fill = isDimmed ? dimmed(background) : background;
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    // Only the left-hand corners stay rounded: the plain rectangle covers the others.
    painter->drawRoundedRect(QRect(l, t + 2, r - l + 1, b - t - 3), 2, 2);
    painter->drawRect(QRect(QPoint(l + 2, t + 2), QPoint(r, b - 2)));

    // Contrast is judged on the undimmed colour, and the chosen black or white is dimmed
    // afterwards, so dimming a row never flips its text colour.
    QColor text = ZanGui::GlobalStyleParams::perceptualBrightness(background) > 150 ? QColor(Qt::black) : QColor(Qt::white);
    if (isDimmed)
        text = dimmed(text);
    painter->setPen(text);

    QFont font;
    font.setWeight(75);
    painter->setFont(font);
    QRect bounds;
    painter->drawText(QRect(QPoint(l + 7, t + 2), QPoint(r, b - 2)), Qt::AlignLeft | Qt::AlignVCenter, formula,
                      &bounds);
    // At least 15 pixels are kept for the formula, so names behind short or empty formulas line
    // up. A formula 22 wide puts the name at l + 31.
    const int w = formula.isEmpty() ? 0 : bounds.width();
    font.setWeight(50);
    painter->setFont(font);
    painter->drawText(QRect(QPoint(l + 9 + qMax(w, 15), t + 2), QPoint(r, b - 2)), Qt::AlignLeft | Qt::AlignVCenter,
                      name);
    painter->restore();
}

} // namespace KrelCon
