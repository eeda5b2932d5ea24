#include "app/system/views/mapimage.h"

#include "app/system/views/mapcolours.h"

#include "zangui/style/globalstyleparams.h"

#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <qwt_color_map.h>
#include <qwt_matrix_raster_data.h>
#include <qwt_plot_spectrogram.h>

namespace {

constexpr int MaxRenderThreads = 8;
constexpr int RowsPerTile = 32;

// The pictures are painted on a pool of their own: the map's levels keep the global pool busy, and a
// picture waiting there behind them would be late by a whole map.
QThreadPool *renderPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, MaxRenderThreads));
        return p;
    }();
    return pool;
}

// Where a pixel column (or row) samples a bilinear matrix: the two cells and the weight of the first,
// found from the plot coordinate exactly as QwtMatrixRasterData::value finds them, so that each pixel
// gets that function's very value; outside the interval the value is NaN.
struct BilinearAxis
{
    int first = 0;
    int second = 0;
    double weight = 0.0;
    bool inside = false;
};

BilinearAxis bilinearAxis(double at, const QwtInterval &interval, double cellSize, int cells)
{
    BilinearAxis a;
    // A map without width (an area whose edge the user drags onto the opposite one) or without finite
    // bounds has no cell to sample.
    const double position = (at - interval.minValue()) / cellSize;
    a.inside = interval.contains(at) && std::isfinite(position);
    if (!a.inside)
        return a;
    a.first = qRound(position) - 1;
    a.second = a.first + 1;
    if (a.first < 0)
        a.first = a.second;
    else if (a.second >= cells)
        a.second = a.first;
    const double far = interval.minValue() + (a.second + 0.5) * cellSize;
    a.weight = (far - at) / cellSize;
    return a;
}

// A bilinear matrix sampled at the image's pixels: the columns' and rows' cells found once per picture
// instead of once per pixel (the interpolation and the colours are the spectrogram's own).
class BilinearPicture
{
public:
    // Null unless the data is a matrix resampled bilinearly.
    static std::unique_ptr<BilinearPicture> of(const QwtRasterData *data, const QwtScaleMap &xMap,
                                               const QwtScaleMap &yMap, const QSize &imageSize)
    {
        const auto *matrix = dynamic_cast<const QwtMatrixRasterData *>(data);
        if (!matrix || matrix->resampleMode() != QwtMatrixRasterData::BilinearInterpolation || matrix->numColumns() <= 0)
            return nullptr;
        auto picture = std::unique_ptr<BilinearPicture>(new BilinearPicture);
        picture->values = matrix->valueMatrix();
        picture->columns = matrix->numColumns();
        const int rows = picture->values.size() / picture->columns;
        if (rows <= 0)
            return nullptr;
        const QwtInterval xs = matrix->interval(Qt::XAxis);
        const QwtInterval ys = matrix->interval(Qt::YAxis);
        const double dx = xs.isValid() ? xs.width() / picture->columns : 0.0;
        const double dy = ys.isValid() ? ys.width() / rows : 0.0;
        picture->xs.reserve(std::size_t(imageSize.width()));
        for (int x = 0; x < imageSize.width(); ++x)
            picture->xs.push_back(bilinearAxis(xMap.invTransform(x), xs, dx, int(picture->columns)));
        picture->ys.reserve(std::size_t(imageSize.height()));
        for (int y = 0; y < imageSize.height(); ++y)
            picture->ys.push_back(bilinearAxis(yMap.invTransform(y), ys, dy, rows));
        return picture;
    }

    void fill(const MapColours &table, const QwtColorMap &colours, const QRect &tile, QImage *image) const
    {
        const double *v = values.constData();
        for (int y = tile.top(); y <= tile.bottom(); ++y) {
            const BilinearAxis &row = ys[std::size_t(y)];
            QRgb *line = reinterpret_cast<QRgb *>(image->scanLine(y)) + tile.left();
            const double *row1 = v + std::size_t(row.first) * columns;
            const double *row2 = v + std::size_t(row.second) * columns;
            for (int x = tile.left(); x <= tile.right(); ++x) {
                const BilinearAxis &col = xs[std::size_t(x)];
                if (!(col.inside && row.inside)) {
                    *line++ = table.rgb(colours, qQNaN());
                    continue;
                }
                const double vr1 = col.weight * row1[col.first] + (1.0 - col.weight) * row1[col.second];
                const double vr2 = col.weight * row2[col.first] + (1.0 - col.weight) * row2[col.second];
                *line++ = table.rgb(colours, row.weight * vr1 + (1.0 - row.weight) * vr2);
            }
        }
    }

private:
    BilinearPicture() = default;
    QVector<double> values;
    std::size_t columns = 0;
    std::vector<BilinearAxis> xs;
    std::vector<BilinearAxis> ys;
};

// The spectrogram's picture in tiles of rows over the render pool, as Qwt's own threaded rendering does
// (each pixel the value and colour renderTile would give it), without waiting for a thread of the pool:
// the thread that renders takes tiles itself, and helpers that start late find none left.
class TiledSpectrogram : public QwtPlotSpectrogram
{
protected:
    QImage renderImage(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &area,
                       const QSize &imageSize) const override
    {
        if (imageSize.isEmpty() || !data() || !colorMap())
            return QImage();
        const QwtInterval range = data()->interval(Qt::ZAxis);
        if (!range.isValid())
            return QImage();
        const bool rgb = colorMap()->format() == QwtColorMap::RGB;
        QImage image(imageSize, rgb ? QImage::Format_ARGB32 : QImage::Format_Indexed8);
        if (!rgb)
            image.setColorTable(colorMap()->colorTable(range));
        auto *raster = const_cast<QwtRasterData *>(data());
        raster->initRaster(area, image.size());

        struct Tiles
        {
            std::atomic<int> next{0};
            int count = 0;
            int done = 0; // under the mutex
            std::mutex mutex;
            std::condition_variable allDone;
        };
        auto tiles = std::make_shared<Tiles>();
        tiles->count = (image.height() + RowsPerTile - 1) / RowsPerTile;
        const std::shared_ptr<const BilinearPicture> bilinear =
            rgb ? BilinearPicture::of(data(), xMap, yMap, image.size()) : nullptr;
        const std::shared_ptr<const MapColours> table = bilinear ? MapColours::shared(*colorMap(), range) : nullptr;
        const auto work = [this, tiles, bilinear, table, xMap, yMap, target = &image] {
            int done = 0;
            for (int t = tiles->next++; t < tiles->count; t = tiles->next++) {
                const int top = t * RowsPerTile;
                const QRect tile(0, top, target->width(), std::min(RowsPerTile, target->height() - top));
                if (bilinear)
                    bilinear->fill(*table, *colorMap(), tile, target);
                else
                    renderTile(xMap, yMap, tile, target);
                ++done;
            }
            if (done == 0)
                return;
            std::lock_guard<std::mutex> lock(tiles->mutex);
            tiles->done += done;
            if (tiles->done == tiles->count)
                tiles->allDone.notify_all();
        };
        // A helper started after the last tile was taken returns at once, before touching the picture.
        for (int k = 1; k < std::min(tiles->count, renderPool()->maxThreadCount()); ++k) {
            if (!renderPool()->tryStart(work))
                break;
        }
        work();
        {
            std::unique_lock<std::mutex> lock(tiles->mutex);
            tiles->allDone.wait(lock, [&] { return tiles->done == tiles->count; });
        }
        raster->discardRaster();
        return image;
    }
};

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
    TiledSpectrogram spectrogram;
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

// What a render needs, copied when it is asked for.
struct MapImage::Request
{
    std::shared_ptr<Job> job;
    Frame frame;
    QSize canvasSize;
    qreal devicePixelRatio = 1.0;
};

MapImage::MapImage(std::function<void()> ready, QObject *parent)
    : QObject(parent)
    , m_ready(std::move(ready))
    , m_watcher(new QFutureWatcher<QImage>(this))
{
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<QImage> f = m_watcher->future();
        const bool painted = m_renderingWanted && !f.isCanceled() && f.resultCount() > 0;
        m_renderingWanted = false;
        if (painted) {
            m_image = f.result();
            m_frame = m_rendering;
            ++m_made;
        }
        if (m_queued)
            start(std::exchange(m_queued, nullptr));
        if (painted)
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
    auto request = std::make_unique<Request>();
    request->job = std::make_shared<Job>();
    Job &job = *request->job;
    job.data = std::make_unique<QwtMatrixRasterData>();
    job.data->setResampleMode(data.resampleMode());
    for (Qt::Axis axis : {Qt::XAxis, Qt::YAxis, Qt::ZAxis})
        job.data->setInterval(axis, data.interval(axis));
    job.data->setValueMatrix(data.valueMatrix(), data.numColumns());
    // Colour maps are not shared between threads: the job gets one of its own.
    job.colours.reset(ZanGui::GlobalStyleParams::instance()->buildMappingColorMap());
    request->frame = Frame{xMap, yMap, canvasRect};
    request->canvasSize = canvasSize;
    request->devicePixelRatio = devicePixelRatio;
    // The picture under way is still shown when it is done (a map a moment old beats none); of those
    // asked meanwhile only the newest is painted after it.
    if (!m_watcher->isFinished()) {
        m_queued = std::move(request);
        return;
    }
    start(std::move(request));
}

void MapImage::start(std::unique_ptr<Request> request)
{
    m_rendering = request->frame;
    m_renderingWanted = true;
    m_watcher->setFuture(QtConcurrent::run(renderPool(), paintMap, std::move(request->job), request->frame,
                                           request->canvasSize, request->devicePixelRatio));
}

void MapImage::invalidate()
{
    m_watcher->cancel();
    m_renderingWanted = false;
    m_queued.reset();
    m_image = QImage();
}

bool MapImage::isRendering() const
{
    return !m_watcher->isFinished() || m_queued;
}

bool MapImage::awaits(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect) const
{
    return (m_queued && m_queued->frame.matches(xMap, yMap, canvasRect))
           || (m_renderingWanted && !m_watcher->isFinished() && m_rendering.matches(xMap, yMap, canvasRect));
}

bool MapImage::draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect) const
{
    if (m_image.isNull() || !m_frame.matches(xMap, yMap, canvasRect))
        return false;
    painter->drawImage(QPointF(0.0, 0.0), m_image);
    return true;
}
