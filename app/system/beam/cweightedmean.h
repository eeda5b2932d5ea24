#pragma once

#include <QVector>

// The mean of values[k] times the C-weighting factor at freqsHz[k] (a linear factor, not normalised to
// 1 kHz), over all values; 0 for none. Both vectors have the same length.
double cWeightedMean(const QVector<double> &freqsHz, const QVector<double> &values);
