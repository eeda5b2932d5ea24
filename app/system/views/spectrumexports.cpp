/*
 * Turns finished curves into files. exportableCurves reduces a set of curves to those sharing one
 * list of frequencies, which the table needs for its single frequency column; spkChannel resamples
 * one curve onto a linear bin grid for writeSpk. Both writers replace the target only on commit.
 */
#include "app/system/views/spectrumexports.h"

#include "app/logging.h"

#include "zan/common/csvcurvewriter.h"
#include "zan/common/exception.h"
#include "zan/measurement/spkwriter.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <sstream>

const Zan::SamplingMetaData SpectrumSpkGrid = Zan::StandardGrid;

namespace {

QVector<double> xs(const QVector<QPointF> &points)
{
    QVector<double> values;
    values.reserve(points.size());
    for (const QPointF &p : points)
        values.append(p.x());
    return values;
}

QVector<double> ys(const QVector<QPointF> &points)
{
    QVector<double> values;
    values.reserve(points.size());
    for (const QPointF &p : points)
        values.append(p.y());
    return values;
}

bool writeAtomically(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QVector<ExportCurve> exportableCurves(const QVector<ExportCurve> &finished)
{
    QVector<ExportCurve> kept;
    for (const ExportCurve &curve : finished) {
        // The first curve with points sets the reference. Frequencies are compared exactly, so a
        // curve must have the same number of points and identical values.
        if (curve.points.isEmpty() || (!kept.isEmpty() && xs(curve.points) != xs(kept.first().points))) {
            qCDebug(lcApp) << "Spectrum export leaves out" << curve.name << "(" << curve.points.size()
                           << "points on other frequencies)";
            continue;
        }
        kept.append(curve);
    }
    return kept;
}

std::vector<std::complex<float>> spkChannel(const QVector<QPointF> &points, const Zan::SamplingMetaData &grid)
{
    Q_ASSERT(!points.isEmpty());
    std::vector<std::complex<float>> channel;
    channel.reserve(grid.nSamples());
    // The last bin lies at half the sample rate: 5 bins at 48 kHz would be 6000 Hz apart.
    const double stepHz = grid.sampleRate() / 2.0 / double(grid.nSamples() - 1);
    // Never moves back as f rises, so one pass serves all bins; this needs points sorted by
    // ascending frequency.
    int upper = 0;
    for (std::uint64_t k = 0; k < grid.nSamples(); ++k) {
        const double f = double(k) * stepHz;
        while (upper < points.size() && points[upper].x() < f)
            ++upper;
        int nearest = std::min(upper, int(points.size()) - 1);
        // With points at 100 and 200 Hz, a bin at 140 Hz takes the lower one (40 < 60), while 150
        // Hz is a tie and keeps the upper.
        if (upper > 0 && upper < points.size() && f - points[upper - 1].x() < points[upper].x() - f)
            nearest = upper - 1;
        // 20 dB becomes magnitude 10, 0 dB becomes 1; the imaginary part is zero, so no phase is
        // exported.
        channel.emplace_back(float(std::pow(10.0, points[nearest].y() / 20.0)), 0.0f);
    }
    return channel;
}

bool writeSpectraCsv(const QString &fileName, const QVector<ExportCurve> &curves)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    Zan::CsvCurveWriter writer(curves.isEmpty() ? QVector<double>() : xs(curves.first().points));
    for (const ExportCurve &curve : curves)
        writer.addCurve(curve.name, ys(curve.points));
    writer.write(&file);
    return file.commit();
}

bool writeSpk(const QString &fileName, const Zan::SamplingMetaData &grid,
              const std::vector<std::vector<std::complex<float>>> &channels)
{
    Q_ASSERT(channels.size() <= 255);
    // The whole file is built in memory first, so an exception from the writer ends the export
    // before the target is opened.
    auto stream = std::make_shared<std::ostringstream>();
    try {
        Zan::SpkWriter writer(stream, grid, std::uint8_t(channels.size()));
        for (const auto &channel : channels)
            writer.write(channel);
        writer.commit();
    } catch (const Zan::Exception &e) {
        qCWarning(lcApp) << "SPK export failed:" << e.what();
        return false;
    }
    const std::string bytes = stream->str();
    return writeAtomically(fileName, QByteArray(bytes.data(), int(bytes.size())));
}
