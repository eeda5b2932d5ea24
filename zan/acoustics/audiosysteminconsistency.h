#pragma once

#include <stdexcept>
#include <string>

namespace Zan {

// An acoustic system whose parts do not fit together; what() is "AudioSystemInconsistency:" followed
// directly by the reason.
class AudioSystemInconsistency : public std::runtime_error
{
public:
    explicit AudioSystemInconsistency(const std::string &reason)
        : std::runtime_error("AudioSystemInconsistency:" + reason)
    {
    }
};

} // namespace Zan
