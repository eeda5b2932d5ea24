#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QRectF>

#include <qwt_interval.h>
#include <qwt_scale_map.h>

#include <functional>

class QPainter;
class QwtMatrixRasterData;

// An SPL map's picture made on the pool for the canvas as it stands, so that no paint on the GUI thread
// colours 40,000 values: after a new matrix the view paints the picture it has until the new one is
// ready. A paint for other scales or another canvas size finds no picture and draws the map itself.
class MapImage : public QObject
{
public:
    // ready follows each finished picture (on the GUI thread).
    MapImage(std::function<void()> ready, QObject *parent = nullptr);
    ~MapImage() override;

    // The data's matrix, intervals and resample mode are copied: the data may change meanwhile.
    void render(const QwtMatrixRasterData &data, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                const QRectF &canvasRect, const QSize &canvasSize, qreal devicePixelRatio);
    // The picture goes (new limits, a moved area); a render under way is dropped.
    void invalidate();
    // A picture is being painted for the last render.
    bool isRendering() const { return !m_watcher->isFinished(); }
    // Draws the picture made for these maps; false when there is none.
    bool draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect) const;

    struct Frame
    {
        QwtScaleMap xMap;
        QwtScaleMap yMap;
        QRectF canvasRect;
        bool matches(const QwtScaleMap &x, const QwtScaleMap &y, const QRectF &rect) const;
    };

private:
    std::function<void()> m_ready;
    QFutureWatcher<QImage> *m_watcher;
    Frame m_rendering;
    Frame m_frame;
    QImage m_image;
};
