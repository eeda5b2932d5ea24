#include "app/system/views/mapimage.h"

#include "zangui/style/globalstyleparams.h"

#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent>

#include <memory>

#include <qwt_color_map.h>
#include <qwt_matrix_raster_data.h>
#include <qwt_plot_spectrogram.h>

namespace {

// The pictures are painted on a pool of their own: the spectrogram spreads its tiles over the global pool
// and waits for them, which a task of that pool must not do.
QThreadPool *renderPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return pool;
}

bool sameMap(const QwtScaleMap &a, const QwtScaleMap &b)
{
    return a.s1() == b.s1() && a.s2() == b.s2() && a.p1() == b.p1() && a.p2() == b.p2();
}

// What a picture is painted from; freed with the task, also when it was cancelled before it ran.
struct Job
{
    std::unique_ptr<QwtMatrixRasterData> data;
    std::unique_ptr<QwtColorMap> colours;
};

// The spectrogram's own drawing into a transparent picture of the canvas.
QImage paintMap(const std::shared_ptr<Job> &job, const MapImage::Frame &frame, const QSize &canvasSize,
                qreal devicePixelRatio)
{
    QwtPlotSpectrogram spectrogram;
    spectrogram.setData(job->data.release());
    spectrogram.setColorMap(job->colours.release());
    spectrogram.setDisplayMode(QwtPlotSpectrogram::ImageMode, true);
    QImage image(canvasSize * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    spectrogram.draw(&painter, frame.xMap, frame.yMap, frame.canvasRect);
    return image;
}

} // namespace

bool MapImage::Frame::matches(const QwtScaleMap &x, const QwtScaleMap &y, const QRectF &rect) const
{
    return sameMap(xMap, x) && sameMap(yMap, y) && canvasRect == rect;
}

MapImage::MapImage(std::function<void()> ready, QObject *parent)
    : QObject(parent)
    , m_ready(std::move(ready))
    , m_watcher(new QFutureWatcher<QImage>(this))
{
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<QImage> f = m_watcher->future();
        if (f.isCanceled() || f.resultCount() == 0)
            return;
        m_image = f.result();
        m_frame = m_rendering;
        m_ready();
    });
}

MapImage::~MapImage()
{
    m_watcher->disconnect(this);
}

void MapImage::render(const QwtMatrixRasterData &data, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                      const QRectF &canvasRect, const QSize &canvasSize, qreal devicePixelRatio)
{
    auto job = std::make_shared<Job>();
    job->data = std::make_unique<QwtMatrixRasterData>();
    job->data->setResampleMode(data.resampleMode());
    for (Qt::Axis axis : {Qt::XAxis, Qt::YAxis, Qt::ZAxis})
        job->data->setInterval(axis, data.interval(axis));
    job->data->setValueMatrix(data.valueMatrix(), data.numColumns());
    // Colour maps are not shared between threads: the job gets one of its own.
    job->colours.reset(ZanGui::GlobalStyleParams::instance()->buildMappingColorMap());
    m_rendering = Frame{xMap, yMap, canvasRect};
    m_watcher->setFuture(QtConcurrent::run(renderPool(), paintMap, job, m_rendering, canvasSize, devicePixelRatio));
}

void MapImage::invalidate()
{
    m_watcher->cancel();
    m_image = QImage();
}

bool MapImage::draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect) const
{
    if (m_image.isNull() || !m_frame.matches(xMap, yMap, canvasRect))
        return false;
    painter->drawImage(QPointF(0.0, 0.0), m_image);
    return true;
}
