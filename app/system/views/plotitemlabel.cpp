/*
 * Sizes a text box for a plot item, places it in canvas pixels and paints it. Both draw and
 * boxWithin take the text through textWithin with the canvas width, so the box is measured on the
 * same folded text that is painted. boxFor derives the box from the placement; boxWithin then
 * shifts it into the canvas and below the tool strips. No box is cached, so values the owners
 * write into rect and anchor count from the next draw.
 */
#include "app/system/views/plotitemlabel.h"

#include "zangui/scaling/scaler.h"
#include "zangui/widgets/plotcontrol.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <QPainter>
#include <QVector3D>

#include <algorithm>

#include <qwt_plot.h>
#include <qwt_scale_map.h>

namespace {

// Room around the text, in pixels, and the gap between the box and what it labels.
// Design pixels, grown with the program's scale.
constexpr int PaddingPx = 10;
constexpr int GapPx = 3;
// Between the parts of a value line ("x = … | y = … | z = …").
const QString PartSeparator = QStringLiteral(" | ");

QPointF toPixels(const QPointF &p, const QwtScaleMap &xMap, const QwtScaleMap &yMap)
{
    return {xMap.transform(p.x()), yMap.transform(p.y())};
}

} // namespace

PlotItemLabel::PlotItemLabel(Placement placement)
    : m_placement(placement)
{
    setZ(100.0);
}

PlotItemLabel::~PlotItemLabel() = default;

void PlotItemLabel::setText(const QString &text, QwtText::TextFormat format)
{
    m_text = QwtText(text, format);
    // Kept beside the text because textWithin picks its line break by it.
    m_format = format;
}

void PlotItemLabel::setNamedText(const QString &name, const QStringList &lines)
{
    // The name is escaped since the whole text is read as rich text: a "<" in it would otherwise
    // start a tag.
    QString text = QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b>");
    for (const QString &line : lines)
        text += QStringLiteral("<br/>") + line;
    setText(text, QwtText::RichText);
}

QString positionLine(const QVector3D &posM)
{
    const QLocale locale;
    // The bars must match PartSeparator exactly, as textWithin folds the line at that string.
    return QStringLiteral("x = %1 m | y = %2 m | z = %3 m")
        .arg(locale.toString(double(posM.x()), 'f', 2), locale.toString(double(posM.y()), 'f', 2),
             locale.toString(double(posM.z()), 'f', 2));
}

QwtText PlotItemLabel::textWithin(double canvasWidthPx) const
{
    // With 295 px of text and 10 px of padding, a 300 px canvas folds the text; without a
    // separator it stays too wide.
    if (m_text.textSize().width() + ZanGui::Scaler().pxF(PaddingPx) <= canvasWidthPx || !m_text.text().contains(PartSeparator))
        return m_text;
    QwtText folded = m_text;
    // HTML reads a newline as a space, so rich text needs a tag to break.
    const QString lineBreak = m_format == QwtText::RichText ? QStringLiteral("<br/>") : QStringLiteral("\n");
    folded.setText(QString(m_text.text()).replace(PartSeparator, lineBreak), m_format);
    return folded;
}

QRectF PlotItemLabel::boxFor(const QwtScaleMap &xMap, const QwtScaleMap &yMap) const
{
    return boxFor(m_text, xMap, yMap);
}

QRectF PlotItemLabel::boxFor(const QwtText &text, const QwtScaleMap &xMap, const QwtScaleMap &yMap) const
{
    const QSizeF size = text.textSize() + QSizeF(ZanGui::Scaler().pxF(PaddingPx), ZanGui::Scaler().pxF(PaddingPx));
    switch (m_placement) {
    case AboveSymbol: {
        const QPointF p = toPixels(anchor, xMap, yMap);
        // Example at scale 1: a symbol rect (-11, -32, 23 x 32), its anchor at pixel (200, 100)
        // and a 63 x 30 box give the corner (169, 35). The box ends at 65, 3 px above the symbol's
        // top at 68.
        return {QPointF(rect.x() + p.x() + (rect.width() - size.width()) / 2.0,
                        rect.y() + p.y() - (size.height() + ZanGui::Scaler().pxF(GapPx))),
                size};
    }
    case AboveRect: {
        // Plot y usually grows upwards and pixel y downwards, so the mapped corners can come out
        // swapped; normalized makes r.y() the upper edge on screen.
        const QRectF r = QRectF(toPixels(rect.topLeft(), xMap, yMap), toPixels(rect.bottomRight(), xMap, yMap))
                             .normalized();
        return {QPointF(r.x() + (r.width() - size.width()) / 2.0, r.y() - (size.height() + ZanGui::Scaler().pxF(GapPx))), size};
    }
    case CentredInRect: {
        const QPointF c = toPixels(rect.center(), xMap, yMap);
        return {c - QPointF(size.width() / 2.0, size.height() / 2.0), size};
    }
    }
    return {};
}

QRectF PlotItemLabel::boxWithin(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect) const
{
    QRectF box = boxFor(textWithin(canvasRect.width()), xMap, yMap);
    if (!box.isValid() || !canvasRect.isValid())
        return box;
    // The left limit is applied last and wins: on a canvas from 0 to 100, a 120 px box gets
    // min(left, -20), then max(0, -20) = 0.
    box.moveLeft(std::max(canvasRect.left(), std::min(box.left(), canvasRect.right() - box.width())));
    box.moveTop(std::max(canvasRect.top(), std::min(box.top(), canvasRect.bottom() - box.height())));
    // Not under the floating tool strips of the canvas's corners: below them where the canvas has room.
    const QwtPlot *p = plot();
    if (!p || !p->canvas())
        return box;
    const QWidget *canvas = p->canvas();
    const auto controls = canvas->findChildren<const ZanGui::PlotControl *>(QString(), Qt::FindDirectChildrenOnly);
    // Moving below one strip can bring the box under another one already tested, so the strips are
    // gone through again until nothing moves, at most once per strip.
    for (int pass = 0; pass < controls.size(); ++pass) {
        bool moved = false;
        for (const ZanGui::PlotControl *control : controls) {
            const QRectF covered(control->geometry());
            // A strip is passed over when hidden, when clear of the box, or when the box would not
            // fit between it and the canvas's bottom; in that last case the overlap stays.
            if (!control->isVisibleTo(canvas) || !box.intersects(covered)
                || covered.bottom() + 1 + box.height() > canvasRect.bottom())
                continue;
            box.moveTop(covered.bottom() + 1);
            moved = true;
        }
        if (!moved)
            break;
    }
    return box;
}

void PlotItemLabel::draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                         const QRectF &canvasRect) const
{
    QwtText text = textWithin(canvasRect.width());
    if (const QwtPlot *p = plot()) {
        text.setColor(p->property("fontColor").value<QColor>());
        const QVariant background = p->property("fontBackground");
        text.setBackgroundBrush(background.canConvert<QBrush>() ? background.value<QBrush>() : QBrush());
    }
    const QRectF box = boxWithin(xMap, yMap, canvasRect);
    if (box.isValid())
        text.draw(painter, box);
}
