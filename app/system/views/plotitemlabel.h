#pragma once

#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <qwt_plot_item.h>
#include <qwt_text.h>

class QVector3D;

// The text box the scenario plot items use for names and values; drawn above everything else (z 100).
class PlotItemLabel : public QwtPlotItem
{
public:
    enum Placement {
        AboveSymbol = 0,  // rect in pixels relative to anchor (the owner's symbol rectangle)
        AboveRect = 1,    // rect in plot coordinates
        CentredInRect = 2 // rect in plot coordinates
    };

    explicit PlotItemLabel(Placement placement);
    ~PlotItemLabel() override;

    void setText(const QString &text, QwtText::TextFormat format);
    // The name in bold over the lines, which are rich text already.
    void setNamedText(const QString &name, const QStringList &lines = {});
    Placement placement() const { return m_placement; }
    const QwtText &text() const { return m_text; }
    // The box the text goes into, in canvas pixels.
    QRectF boxFor(const QwtScaleMap &xMap, const QwtScaleMap &yMap) const;
    // The text as a canvas that many pixels wide shows it: a line wider than the canvas goes onto a line
    // for each of its " | " parts (the position at 192 DPI beside the colour bar).
    QwtText textWithin(double canvasWidthPx) const;
    // That box moved inside the canvas, so that a label near an edge is read whole, and below the
    // canvas's floating tool strips it would lie under; a box larger than the canvas (after textWithin)
    // keeps its top left corner inside.
    QRectF boxWithin(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect) const;

    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
              const QRectF &canvasRect) const override;

    // Written by the owners directly.
    QRectF rect;
    QPointF anchor;

private:
    QRectF boxFor(const QwtText &text, const QwtScaleMap &xMap, const QwtScaleMap &yMap) const;

    const Placement m_placement;
    QwtText m_text;
    QwtText::TextFormat m_format = QwtText::AutoText;
};

// "x = 1.50 m | y = -2.25 m | z = 0.80 m", in the user's locale.
QString positionLine(const QVector3D &posM);
