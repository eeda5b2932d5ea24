// Fuzzes the reader of auto-EQ parameter files (".aeq", JSON through cereal) on any bytes: it must give
// a configuration or Qel::AutoEqParamFileError, and a configuration it gives keeps to the file's
// bounds (at most MaxBands bands) and holds only values a subsystem and the device store.
#include "qel/autoeq/autoeqparamfile.h"
#include "zan/filters/autoeqconfig.h"
#include "zan/filters/autoeqranges.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > size_t(Qel::AutoEqParamFile::MaxFileBytes))
        return -1; // the file reader refuses it unread
    try {
        const Zan::AutoEqConfig config =
            Qel::AutoEqParamFile::fromJson(QByteArray(reinterpret_cast<const char *>(data), int(size)));
        if (config.biquads.size() > Qel::AutoEqParamFile::MaxBands)
            std::abort();
        if (!Zan::autoEqConfigRefusal(config, Qel::AutoEqParamFile::MaxBands).isEmpty())
            std::abort();
    } catch (const Qel::AutoEqParamFileError &) {
    }
    return 0;
}
