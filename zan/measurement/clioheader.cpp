#include "zan/measurement/clioheader.h"

namespace Zan::ClioHeader {

std::optional<std::string> problem(quint32 sampleRateHz, quint32 size, std::ios::iostate state)
{
    if (sampleRateHz < MinimumSampleRateHz)
        return std::to_string(sampleRateHz) + " is not a valid sampling rate";
    if (size < MinimumSize || size % 2 != 0)
        return std::to_string(size) + " is not a valid size";
    if (state != std::ios::goodbit) {
        // The state as the sum of bad 1, end of file 2 and failure 4, whatever the library's own bit values.
        const unsigned number = ((state & std::ios::badbit) ? 1u : 0u) + ((state & std::ios::eofbit) ? 2u : 0u)
                                + ((state & std::ios::failbit) ? 4u : 0u);
        return "file readstate = " + std::to_string(number);
    }
    return std::nullopt;
}

} // namespace Zan::ClioHeader
