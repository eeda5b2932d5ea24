/*
 * Declares a slider with an optional second value and exposes the marker's sizes and colour as Qt
 * properties, so a style sheet can set them with "qproperty-". Their setters store the value and
 * ask for a repaint, which reads them again.
 */
#pragma once

#include <QColor>
#include <QSlider>
#include <QStyle>

#include <optional>

namespace ZanGui {

// A slider that marks a second value across its groove, optionally with an arrow and a sum sign.
class FancySlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(int markerWidth READ markerWidth WRITE setMarkerWidth)
    Q_PROPERTY(QColor markerColor READ markerColor WRITE setMarkerColor NOTIFY markerColorChanged)
    Q_PROPERTY(int arrowHeight READ arrowHeight WRITE setArrowHeight)
    Q_PROPERTY(int arrowWidth READ arrowWidth WRITE setArrowWidth)
    Q_PROPERTY(int arrowPad READ arrowPad WRITE setArrowPad)
    Q_PROPERTY(int textPad READ textPad WRITE setTextPad)

public:
    explicit FancySlider(QWidget *parent = nullptr);

    std::optional<int> markerValue() const { return m_markerValue; }
    void setMarkerValue(std::optional<int> value);
    // Has a visible effect only while a marker value is set, as painting stops early without one.
    void setExtraFancy(bool on);
    // The free space right of the groove, where the sum sign goes.
    int rightPadding() const;

    // The strip's extent in px along the direction the handle travels; across it the strip is as
    // thick as the groove.
    int markerWidth() const { return m_markerWidth; }
    void setMarkerWidth(int px) { m_markerWidth = px; update(); }
    QColor markerColor() const { return m_markerColor; }
    void setMarkerColor(const QColor &colour) { m_markerColor = colour; update(); }
    int arrowHeight() const { return m_arrowHeight; }
    void setArrowHeight(int px) { m_arrowHeight = px; update(); }
    int arrowWidth() const { return m_arrowWidth; }
    void setArrowWidth(int px) { m_arrowWidth = px; update(); }
    // The gap in px from the groove's left edge to the arrow's upright edge.
    int arrowPad() const { return m_arrowPad; }
    void setArrowPad(int px) { m_arrowPad = px; update(); }
    // Added to the groove's right edge to give the x at which the sum sign starts.
    int textPad() const { return m_textPad; }
    void setTextPad(int px) { m_textPad = px; update(); }

signals:
    void markerColorChanged(const QColor &colour);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the style would put a part of the slider if the handle stood at position.
    QRect subControlRect(QStyle::SubControl control, int position) const;

    // Empty means no marker: no strip, arrow or sign.
    std::optional<int> m_markerValue;
    int m_arrowHeight = 6;
    int m_arrowWidth = 4;
    int m_arrowPad = 2;
    int m_textPad = 2;
    int m_markerWidth = 5;
    QColor m_markerColor{Qt::black};
    bool m_extraFancy = false;
};

} // namespace ZanGui
