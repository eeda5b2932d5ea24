// Fuzzes the MLSSA .frq reader: any file gives channels of the header's bin count or
// Zan::MlssaReadError, never a crash, another exception or an allocation beyond the file.
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/mlssafrqreader.h"

#include "measurementfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        Zan::MlssaFrqReader reader(MeasurementFuzz::writeInput(data, size));
        MeasurementFuzz::readChannels(reader, reader.meta().nSamples(), 2);
    } catch (const Zan::MlssaReadError &) {
    }
    return 0;
}
