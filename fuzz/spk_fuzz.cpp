// Fuzzes the .spk reader on any byte string: it must give channels of the header's bin count or
// Zan::SpkReadError, never a crash or a read beyond the input. Whatever reads must write back through
// Zan::SpkWriter and read again bit for bit.
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkreader.h"
#include "zan/measurement/spkwriter.h"

#include "measurementfuzz.h"

#include <cstring>
#include <sstream>

using MeasurementFuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::vector<std::vector<std::complex<float>>> channels;
    Zan::SamplingMetaData grid;
    std::uint8_t channelCount = 0;
    try {
        Zan::SpkReader reader(std::make_unique<std::istringstream>(input, std::ios::binary));
        grid = reader.meta();
        // A header that reads names a sample rate a converter can have, and a channel at least.
        check(grid.sampleRate() >= 100.0 && grid.sampleRate() <= 10.0e6);
        channelCount = reader.nChannels();
        check(channelCount >= 1);
        for (int c = 0; c < 4; ++c) {
            channels.push_back(reader.readNextChannel());
            check(channels.back().size() == grid.nSamples());
        }
    } catch (const Zan::SpkReadError &) {
    }
    // Of known size (an archive member), the input reads only when it is exactly what its header
    // announces, and then every channel reads.
    try {
        Zan::SpkReader sized(Zan::SpkSource(std::make_unique<std::istringstream>(input, std::ios::binary), size));
        check(size == 256 + 8 * sized.meta().nSamples() * sized.nChannels());
        for (int c = 0; c < sized.nChannels(); ++c)
            check(sized.readNextChannel().size() == sized.meta().nSamples());
    } catch (const Zan::SpkReadError &) {
    }
    if (channels.empty())
        return 0;

    auto out = std::make_shared<std::ostringstream>();
    {
        Zan::SpkWriter writer(out, grid, channelCount);
        for (const auto &channel : channels)
            writer.write(channel);
        writer.commit();
    }
    Zan::SpkReader again(std::make_unique<std::istringstream>(out->str(), std::ios::binary));
    check(again.nChannels() == channelCount);
    check(again.meta().nSamples() == grid.nSamples());
    const double rate = again.meta().sampleRate();
    const double original = grid.sampleRate();
    check(std::memcmp(&rate, &original, sizeof rate) == 0);
    for (const auto &channel : channels) {
        const auto back = again.readNextChannel();
        check(back.size() == channel.size());
        check(channel.empty() || std::memcmp(back.data(), channel.data(), channel.size() * sizeof(channel[0])) == 0);
    }
    return 0;
}
