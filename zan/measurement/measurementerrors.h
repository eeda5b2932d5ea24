#pragma once

#include <stdexcept>
#include <string>

// The errors of the measurement readers and writers and of the measured directivity. They derive
// from the standard runtime error, not from Zan::Exception: callers catch each kind by its own type.
namespace Zan {

#define ZAN_MEASUREMENT_ERROR(Name)                                                                     \
    class Name : public std::runtime_error                                                              \
    {                                                                                                   \
    public:                                                                                             \
        explicit Name(const std::string &message) : std::runtime_error(message) {}                     \
    };

ZAN_MEASUREMENT_ERROR(SpkReadError)
// A .spk file or stream that could not be written completely.
ZAN_MEASUREMENT_ERROR(SpkWriteError)
ZAN_MEASUREMENT_ERROR(MlssaReadError)
ZAN_MEASUREMENT_ERROR(ClioMlsReadError)
ZAN_MEASUREMENT_ERROR(ClioCrpReadError)

#undef ZAN_MEASUREMENT_ERROR

// A directivity measurement whose files do not fit together; what() is "MeasurementInconsistency:"
// followed directly by the text.
class MeasurementInconsistency : public std::runtime_error
{
public:
    explicit MeasurementInconsistency(const std::string &text)
        : std::runtime_error("MeasurementInconsistency:" + text)
    {
    }
};

} // namespace Zan
