#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QRectF>

#include <qwt_interval.h>
#include <qwt_scale_map.h>

#include <functional>
#include <memory>

class QPainter;
class QwtMatrixRasterData;

// An SPL map's picture made on the pool for the canvas as it stands, so that no paint on the GUI thread
// colours 40,000 values: after a new matrix the view paints the picture it has until the new one is
// ready. A paint for other scales or another canvas size finds no picture and draws the map itself,
// unless a picture for those is on its way (awaits): then it draws none until that one is ready.
class MapImage : public QObject
{
public:
    // ready follows each finished picture (on the GUI thread).
    MapImage(std::function<void()> ready, QObject *parent = nullptr);
    ~MapImage() override;

    // The data's matrix, intervals and resample mode are copied: the data may change meanwhile. A picture
    // under way is finished and shown first; of the renders asked meanwhile only the last is kept.
    void render(const QwtMatrixRasterData &data, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                const QRectF &canvasRect, const QSize &canvasSize, qreal devicePixelRatio);
    // The picture goes (new limits, a moved area); the renders under way or kept are dropped.
    void invalidate();
    // A picture is being painted, or waits to be, for the last render.
    bool isRendering() const;
    // How many pictures have been finished and taken up.
    int picturesMade() const { return m_made; }
    // Draws the picture made for these maps; false when there is none.
    bool draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect) const;
    // A picture for these maps is being painted or waits to be: a paint that finds none (the first map,
    // say) leaves the map out rather than colour it on the GUI thread; the picture replots when ready.
    bool awaits(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect) const;

    struct Frame
    {
        QwtScaleMap xMap;
        QwtScaleMap yMap;
        QRectF canvasRect;
        bool matches(const QwtScaleMap &x, const QwtScaleMap &y, const QRectF &rect) const;
    };

private:
    struct Request;
    void start(std::unique_ptr<Request> request);

    std::function<void()> m_ready;
    QFutureWatcher<QImage> *m_watcher;
    std::unique_ptr<Request> m_queued;
    Frame m_rendering;
    // The picture under way will be taken up (invalidate drops it).
    bool m_renderingWanted = false;
    Frame m_frame;
    QImage m_image;
    int m_made = 0;
};
