// Reads arbitrary bytes as Jov developer (6500, 6401) and user (6501) preset images: every address and
// count comes from the input, so any read outside the buffer is a finding. Only Zan::Exception may
// leave the readers.

#include "zan/binary/jov/presetbinaryfilemapper.h"
#include "zan/binary/jov/userpresetbinaryfilemapper.h"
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
    JovBin::PresetBinaryFileMapper developer{description("dsp.fax")};
    JovBin::PresetBinaryFileMapper controller{description("dsp2.fax")};
    JovBin::UserPresetBinaryFileMapper user{description("dsp_user.fax")};
};

void read(const Zan::PresetBinaryFileMapperInterface &mapper, const QByteArray &bytes)
{
    try {
        mapper.binaryToPreset(bytes);
    } catch (const Zan::Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "jovmapper_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app)
    static const Mappers *mappers = new Mappers;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    read(mappers->developer, bytes);
    read(mappers->controller, bytes);
    read(mappers->user, bytes);
    // Trees drop replaced items with deleteLater; without an event loop they would pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
