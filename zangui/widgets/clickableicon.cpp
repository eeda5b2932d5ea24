/*
 * Tints one source image into two pixmaps, normal and hovered, and swaps them as the mouse enters
 * and leaves. A colour change rebuilds both from the untouched source, so tints do not pile up.
 */
#include "zangui/widgets/clickableicon.h"

#include <QPainter>

namespace ZanGui {

namespace {

// Keeps the image's alpha; every visible pixel takes the colour.
QPixmap tinted(const QImage &image, const QColor &colour)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // SourceIn scales the fill by the alpha already there: with an opaque colour, a pixel at alpha
    // 128 ends up as that colour at about half opacity, and a transparent one stays transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), colour);
    painter.end();
    return QPixmap::fromImage(result);
}

} // namespace

ClickableIcon::ClickableIcon(const QImage &image, QWidget *parent) : QLabel(parent), m_image(image)
{
    rebuildPixmaps();
    setCursor(Qt::ArrowCursor);
}

void ClickableIcon::setColour(const QColor &colour)
{
    m_colour = colour;
    rebuildPixmaps();
}

void ClickableIcon::setColourHover(const QColor &colour)
{
    m_colourHover = colour;
    rebuildPixmaps();
}

void ClickableIcon::rebuildPixmaps()
{
    m_normal = tinted(m_image, m_colour);
    m_hover = tinted(m_image, m_colourHover);
    // A colour changed while the mouse is over the icon shows at once.
    setPixmap(m_hovered ? m_hover : m_normal);
}

void ClickableIcon::mousePressEvent(QMouseEvent *)
{
    // Reported on press, not on release; the base handler is not called, so the event stays
    // accepted and does not go on to the parent.
    emit clicked();
}

void ClickableIcon::enterEvent(QEvent *)
{
    m_hovered = true;
    setPixmap(m_hover);
}

void ClickableIcon::leaveEvent(QEvent *)
{
    m_hovered = false;
    setPixmap(m_normal);
}

} // namespace ZanGui
