#pragma once

#include <functional>

class QwtPlot;

// Runs release, which destroys many of the plot's items at once, without each item that leaves telling
// the plot's legends on its own (Qwt walks every item of the plot for each one: quadratic when a scenario
// of thousands of positions goes); then the legends drop the entries of the items gone in one pass.
// Returns what release returned.
bool releasePlotItems(QwtPlot *plot, const std::function<bool()> &release);
