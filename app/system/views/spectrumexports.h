#pragma once

// The spectrum plot's exports: finished curves as a tab-separated table and as .spk channels, each
// written through a save file so that a failure leaves the previous file.

#include "zan/response/samplingmetadata.h"

#include <QPointF>
#include <QString>
#include <QVector>

#include <complex>
#include <vector>

struct ExportCurve
{
    QString name;
    // (Hz, dB), one point per band.
    QVector<QPointF> points;
};

// The standard grid: 48 kHz, bins from 0 to 24 kHz.
extern const Zan::SamplingMetaData SpectrumSpkGrid;

// The curves that fit the first one's frequencies; the others (no points, other frequencies) are left out
// with a debug line naming them.
QVector<ExportCurve> exportableCurves(const QVector<ExportCurve> &finished);

// One channel: for each bin the level of the curve point nearest in frequency (the upper one on a tie;
// the first below the first point, the last above the last), as the magnitude 10^(L/20). Needs points.
std::vector<std::complex<float>> spkChannel(const QVector<QPointF> &points, const Zan::SamplingMetaData &grid);

// False when the file could not be written.
bool writeSpectraCsv(const QString &fileName, const QVector<ExportCurve> &curves);
bool writeSpk(const QString &fileName, const Zan::SamplingMetaData &grid,
              const std::vector<std::vector<std::complex<float>>> &channels);
