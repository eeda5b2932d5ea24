// Reads arbitrary bytes as Tqro preset images (type 252): every address, count and length comes from
// the input, so any read outside the buffer is a finding. A preset that reads is written back, so
// that trees built from odd images also pass the writer. Only Zan::Exception may leave them.

#include "zan/binary/tqro/presetbinaryfilemapper.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/exception.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

const Zan::PresetDescription *tqroDescription()
{
    qInstallMessageHandler(quiet);
    Zan::PresetDescriptionXmlReader reader;
    reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
    auto *d = new Zan::PresetDescription(nullptr);
    reader.readDescription(QStringLiteral(":/fax/tqro.fax"), d);
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "tqromapper_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app)
    static const TqroBin::PresetBinaryFileMapper *mapper = new TqroBin::PresetBinaryFileMapper(tqroDescription());
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    try {
        const std::unique_ptr<Zan::DPreset> preset = mapper->binaryToPreset(bytes);
        mapper->presetToBinary(preset.get());
    } catch (const Zan::Exception &) {
    }
    // Trees drop replaced items with deleteLater; without an event loop they would pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
