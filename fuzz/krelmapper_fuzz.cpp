// Reads arbitrary bytes as Krel crossover (4000) and global (4001) preset images: every address and
// count comes from the input, so any read outside the buffer is a finding. A preset that reads is
// written back, and the image is renamed, as the program does with images from a device. Only
// Zan::Exception may leave the mappers.

#include "zan/binary/daglobal/presetbinaryfilemapper.h"
#include "zan/binary/daxover/presetbinaryfilemapper.h"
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

const Zan::PresetDescription *description(const char *file)
{
    static Zan::PresetDescriptionXmlReader *reader = [] {
        qInstallMessageHandler(quiet);
        auto *r = new Zan::PresetDescriptionXmlReader;
        r->addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        return r;
    }();
    auto *d = new Zan::PresetDescription(nullptr);
    reader->readDescription(QStringLiteral(":/fax/") + QLatin1String(file), d);
    return d;
}

struct Mappers
{
    DAXoverBin::PresetBinaryFileMapper crossover{description("dsp_amp_xover.fax")};
    DAGlobalBin::PresetBinaryFileMapper global{description("dsp_amp_global.fax")};
};

void exercise(const Zan::PresetBinaryFileMapperInterface &mapper, const QByteArray &bytes)
{
    try {
        const std::unique_ptr<Zan::DPreset> preset = mapper.binaryToPreset(bytes);
        mapper.presetToBinary(preset.get());
    } catch (const Zan::Exception &) {
    }
    try {
        mapper.patchPresetName(bytes, QStringLiteral("Renamed"));
    } catch (const Zan::Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "krelmapper_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app)
    static const Mappers *mappers = new Mappers;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    exercise(mappers->crossover, bytes);
    exercise(mappers->global, bytes);
    // Trees drop replaced items with deleteLater; without an event loop they would pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
