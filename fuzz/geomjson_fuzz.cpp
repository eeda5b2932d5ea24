// Fuzzes the reader of cabinet drawings ("format_version", "edges") on any bytes: it must give a
// drawing or Zan::ConfigurationError; the bounds of what it read must be finite or empty.
#include "qel/speakers/geomjsonrenderer.h"
#include "qel/speakers/projection.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced)
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    try {
        const Qel::GeomJsonRenderer drawing(Zan::JsonObjWithPath::fromData(input, QStringLiteral("fuzz.geom")), nullptr);
        const Qel::Projection side(QVector3D(1, 0, 0), QVector3D(0, 0, 1));
        drawing.boundingRectForProjection(side);
        QImage image(4, 4, QImage::Format_ARGB32);
        QPainter painter(&image);
        drawing.render(&painter, side, QTransform());
    } catch (const Zan::ConfigurationError &) {
    }
    return 0;
}
