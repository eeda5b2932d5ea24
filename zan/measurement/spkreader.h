#pragma once

#include "zan/response/samplingmetadata.h"

#include <complex>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zan {

// A stream of .spk data and, when its container tells it (an archive member's header, a file's size),
// the bytes it holds: such a stream must hold exactly what its header announces.
struct SpkSource
{
    SpkSource(std::unique_ptr<std::istream> stream) // NOLINT: a bare stream is a source of unknown size
        : stream(std::move(stream))
    {
    }
    SpkSource(std::unique_ptr<std::istream> stream, std::uint64_t bytes)
        : stream(std::move(stream))
        , bytes(bytes)
    {
    }

    std::unique_ptr<std::istream> stream;
    std::optional<std::uint64_t> bytes;
};

// Reads the channels of a .spk file one after the other. Errors are Zan::SpkReadError.
class SpkReader
{
public:
    // Throws "Could not open <path>." when the file cannot be opened, and the header errors of init().
    explicit SpkReader(const std::string &path);
    // Takes over a stream positioned at the start of the file data (a blob, an archive member, a resource).
    explicit SpkReader(std::unique_ptr<std::istream> stream);
    // As above; a source of known size that is not the size its header announces throws before a
    // channel is read, so that a member far larger than its bins is never inflated.
    explicit SpkReader(SpkSource source);
    ~SpkReader();

    SpkReader(const SpkReader &) = delete;
    SpkReader &operator=(const SpkReader &) = delete;

    SamplingMetaData meta() const { return m_grid; }
    std::uint8_t nChannels() const { return m_channelCount; }

    // The next channel block in file order. The call count is not checked against nChannels(): a
    // block the file does not hold throws "Could not read channel.".
    std::vector<std::complex<float>> readNextChannel();

private:
    void init(std::optional<std::uint64_t> bytes);

    std::unique_ptr<std::istream> m_stream;
    SamplingMetaData m_grid;
    std::uint8_t m_channelCount = 0;
};

} // namespace Zan
