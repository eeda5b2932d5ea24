// Fuzzes the CLIO .mls reader: any file gives channels of the header's bin count or
// Zan::ClioMlsReadError, never a crash, another exception or an allocation beyond the file.
#include "zan/measurement/cliomlsreader.h"
#include "zan/measurement/measurementerrors.h"

#include "measurementfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        Zan::ClioMlsReader reader(MeasurementFuzz::writeInput(data, size));
        MeasurementFuzz::readChannels(reader, reader.meta().nSamples(), 2);
    } catch (const Zan::ClioMlsReadError &) {
    }
    return 0;
}
