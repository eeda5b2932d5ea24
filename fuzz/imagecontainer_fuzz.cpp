// Header and block accessor reads over arbitrary images: every address and count comes from the
// input, so any read outside the buffer is a finding; only Zan::Exception may leave a lookup.

#include "zan/binary/bandlimiterblock.h"
#include "zan/binary/genericbinaryfile.h"
#include "zan/binary/inputselectplus.h"
#include "zan/binary/textfield.h"
#include "zan/common/exception.h"
#include "zan/device/devicedataextension.h"

#include <cstddef>
#include <cstdint>

namespace {

// Feeds one input to two readers: first as an image whose header, blocks and address lookups are
// read, then as a device data extension. What the lookups find is read and summed into the
// volatile sink, whose writes the compiler must keep, so the reads really happen and a sanitizer
// can see a bad one. The lookups are guarded one at a time, so a refused one does not stop the
// next.
volatile unsigned sink;

// The count must not be negative: the cast to std::size_t would turn -1 into a huge bound. A count
// of 0 reads nothing.
template <typename R>
void touch(const R *record, int count = 1)
{
    unsigned sum = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(record);
    for (std::size_t i = 0; i < std::size_t(count) * sizeof(R); ++i)
        sum += bytes[i];
    sink = sum;
}

template <typename F>
void guarded(F &&f)
{
    try {
        f();
    } catch (const Zan::Exception &) {
    }
}

void readHeaderAndBlocks(const QByteArray &data)
{
    Zan::GenericBinaryFile file(data);
    const Zan::FileBlock header = file.fileBlock();
    sink = header.size() + header.fileVersion() + header.firmwareVersion() + quint32(header.presetTypeId())
           + header.partialCrc() + header.flags() + header.nInputs() + header.nOutputs() + header.nUnits();
    // The outcome is not used: the lookups below run even on an image refused here, so each
    // depends on its own bounds check.
    guarded([&] { header.validatePointers(data.size()); });
    guarded([&] { touch(header.deviceBlockPointer()); });
    guarded([&] { touch(header.groupBlock()); });
    guarded([&] {
        const char *name = header.arrayPointer<char>(header.nameBlockAddress(), 24);
        sink = unsigned(Zan::readZeroTerminatedName(name, 24, true).size());
    });
    guarded([&] {
        Zan::BandLimiterBlock limiter(header.deviceBlock<Zan::tBandLimiter>(), header.correction());
        sink = limiter.timeconstant() + limiter.releaseRate() + limiter.powerThreshold() + limiter.flags();
        for (int i = 0; i < header.nBiquadsOutput(); ++i)
            touch(limiter.rawBiquad(i));
    });
    // The bytes behind the header as (address, index) pairs for element and array lookups.
    for (int offset = Zan::FileBlock::HeaderSize; offset + 8 <= data.size() && offset < 60 + 8 * 32; offset += 8) {
        // The loop condition keeps offset + 8 within the data, so both reads stay inside it. Bytes
        // 10 00 00 00 FF FF FF FF give address 16 and index -1.
        const quint32 address = qFromLittleEndian<quint32>(data.constData() + offset);
        const qint32 index = qFromLittleEndian<qint32>(data.constData() + offset + 4);
        guarded([&] { touch(header.pointer<Zan::tBiquad>(address, index)); });
        guarded([&] { touch(header.pointer<quint32>(address, index)); });
        // The lookup is evaluated before touch() starts, so when it throws for a count, no byte is
        // walked.
        guarded([&] { touch(header.arrayPointer<Zan::tFilter>(address, index), index); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    guarded([&] { readHeaderAndBlocks(bytes); });
    guarded([&] {
        Zan::DeviceDataExtension extension;
        extension.append(bytes);
        sink = unsigned(Zan::InputSelectPlus::fromDeviceDataExtension(extension).buildDeviceDataExt().size());
    });
    return 0;
}
