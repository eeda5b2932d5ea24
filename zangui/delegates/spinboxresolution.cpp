/*
 * Finds the decimals by starting at the count the logarithm suggests and raising it until the
 * scaled resolution is a whole number.
 */
#include "zangui/delegates/spinboxresolution.h"

#include <QDoubleSpinBox>

#include <algorithm>
#include <cmath>

namespace ZanGui {

namespace {

bool usable(double r)
{
    // The logarithm needs a positive, finite number; NaN fails isfinite.
    return std::isfinite(r) && r > 0.0;
}

} // namespace

int decimalsForResolution(double r)
{
    if (!usable(r))
        return DefaultDecimals;
    // The tolerance keeps 0.1, whose logarithm is a hair above -1, at one decimal.
    const int least = std::clamp(static_cast<int>(std::ceil(-std::log10(r) - 1e-9)), 0, MaximumDecimals);
    // 0.0025 starts at ceil(2.602) = 3, where 2.5 is not whole; at 4 it is 25, so 4 is returned.
    for (int d = least; d <= MaximumDecimals; ++d) {
        const double scaled = r * std::pow(10.0, d);
        if (std::abs(scaled - std::round(scaled)) <= 1e-6)
            return d;
    }
    return least;
}

void applyResolution(QDoubleSpinBox *box, double r)
{
    box->setDecimals(decimalsForResolution(r));
    if (usable(r))
        box->setSingleStep(10.0 * r);
}

} // namespace ZanGui
