// Fuzzes the reader of the beam record stored in presets. The first byte chooses the layer: 0 feeds
// the rest as the stored text itself (Base64 and the compressed block's size header), anything else
// compresses the rest and feeds it as the archive, so that the fuzzer works on the record's fields.
// Only a record or a Zan::Exception may come out; anything else escapes and ends the run.
#include "qel/beam/beamblobreader.h"
#include "zan/common/exception.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced)
    if (size == 0 || size > size_t(Qel::Kep::MaxBeamBlobArchiveBytes))
        return 0;

    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    const QString text =
        data[0] == 0 ? QString::fromLatin1(rest) : QString::fromLatin1(qCompress(rest).toBase64());
    try {
        const Qel::Mom::BeamBlob blob = Qel::Kep::decodeMomBeamBlob(text);
        // Everything read came out of the input.
        if (blob.scenarioHash.size() > int(size) || blob.areaTypeMap.size() > int(size))
            std::abort();
    } catch (const Zan::Exception &) {
    }
    return 0;
}
