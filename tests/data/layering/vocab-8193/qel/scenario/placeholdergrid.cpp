namespace Qel {

// Not the grid: a longer number, a fraction.
constexpr double Scale = 81930.0 * 0.8193;

// The fault: the grid's size spelled again.
constexpr Zan::SamplingMetaData PlaceholderGrid(48000.0, 8193);

} // namespace Qel
