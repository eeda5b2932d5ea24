/*
 * Weights each value by the iirAutoEqWeights factor at its own frequency, sums the products and
 * divides by the number of values, not by the sum of weights.
 */
#include "app/system/beam/cweightedmean.h"

#include "zan/autoeq/iirautoeq.h"

double cWeightedMean(const QVector<double> &freqsHz, const QVector<double> &values)
{
    Q_ASSERT(freqsHz.size() == values.size());
    if (values.isEmpty())
        return 0.0;
    const arma::Col<double> weights = Zan::iirAutoEqWeights(arma::Col<double>(freqsHz.constData(), arma::uword(freqsHz.size())));
    double sum = 0.0;
    for (int k = 0; k < values.size(); ++k)
        sum += weights(arma::uword(k)) * values[k];
    return sum / values.size();
}
