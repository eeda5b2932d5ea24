#pragma once

namespace Zan {

// How beam-steering filters interpolate their per-frequency values over the log of the angular frequency.
enum class Interpolation : int {
    MonotoneCubic = 0,       // piecewise cubic after Steffen, never overshooting the nodes
    BarycentricRational = 1, // order 3, through all nodes, extrapolating beyond them
    Linear = 2,
};

// The text the beam-steering dialog shows; an empty text for a value outside the enumeration.
inline const char *interpolationText(Interpolation itp)
{
    switch (itp) {
    case Interpolation::MonotoneCubic:
        return "Monotone Cubic";
    case Interpolation::BarycentricRational:
        return "Barycentric Rational";
    case Interpolation::Linear:
        return "Linear";
    }
    return "";
}

} // namespace Zan
