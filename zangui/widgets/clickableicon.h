/*
 * Declares an image label whose two tints are Qt properties, so a style sheet can set them with
 * "qproperty-"; hover events choose which of two ready-made pixmaps shows.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace ZanGui {

// An icon tinted in one colour, another while hovered, that reports clicks.
class ClickableIcon : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor colour READ colour WRITE setColour)
    Q_PROPERTY(QColor colourHover READ colourHover WRITE setColourHover)

public:
    explicit ClickableIcon(const QImage &image, QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    QColor colourHover() const { return m_colourHover; }
    void setColourHover(const QColor &colour);
    // The source image's size in pixels; its device pixel ratio is not taken into account.
    QSize sizeHint() const override { return m_image.size(); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void rebuildPixmaps();

    // Kept untinted, as both pixmaps are made again from it after a colour change.
    QImage m_image;
    QColor m_colour{0xa0, 0xa0, 0xa4};
    QColor m_colourHover{Qt::white};
    QPixmap m_normal;
    QPixmap m_hover;
    // Tells a rebuild which pixmap to show; changed only by the enter and leave events.
    bool m_hovered = false;
};

} // namespace ZanGui
