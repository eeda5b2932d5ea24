#pragma once

#include <QtGlobal>

#include <ios>
#include <optional>
#include <string>

// The header checks that CLIO MLS and CLIO Pocket files share.
namespace Zan::ClioHeader {

constexpr quint32 MinimumSampleRateHz = 32000;
constexpr quint32 MinimumSize = 16;

// What is wrong with a header, checked in this order: the sample rate, the size (time samples, even),
// the stream state after the header. The text follows the reader's own prefix.
std::optional<std::string> problem(quint32 sampleRateHz, quint32 size, std::ios::iostate state);

} // namespace Zan::ClioHeader
