// Fuzzes the CLIO Pocket .crp reader, its windows and the transform behind it: any file gives
// channels of size/2 + 1 bins or Zan::ClioCrpReadError, never a crash, another exception or an
// allocation beyond the file.
#include "zan/measurement/cliocrpreader.h"
#include "zan/measurement/measurementerrors.h"

#include "measurementfuzz.h"

#include <QtGlobal>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced)
    try {
        Zan::ClioCrpReader reader(MeasurementFuzz::writeInput(data, size));
        MeasurementFuzz::readChannels(reader, reader.header().meta().nSamples(), 2);
    } catch (const Zan::ClioCrpReadError &) {
    }
    return 0;
}
