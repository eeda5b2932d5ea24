// Reads arbitrary bytes as Vyk preset images (types 250, 251 and 360 share one description) and as
// images of the Ixo variant (over the test description of its items): every address and count comes
// from the input, so any read outside the buffer is a finding. A preset that reads is written back,
// so that trees built from odd images also pass the writers. Only Zan::Exception may leave them.

#include "zan/binary/vyk/ixopresetbinaryfilemapper.h"
#include "zan/binary/vyk/presetbinaryfilemapper.h"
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

const Zan::PresetDescription *description(const QString &file)
{
    static Zan::PresetDescriptionXmlReader *reader = [] {
        qInstallMessageHandler(quiet);
        auto *r = new Zan::PresetDescriptionXmlReader;
        r->addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        return r;
    }();
    auto *d = new Zan::PresetDescription(nullptr);
    reader->readDescription(file, d);
    return d;
}

struct Mappers
{
    VykBin::PresetBinaryFileMapper vyk{description(QStringLiteral(":/fax/vyk.fax"))};
    VykBin::IxoPresetBinaryFileMapper ixo{description(QStringLiteral(CORVANA_TEST_DATA_DIR "/binary/ixo.fax"))};
};

void readAndWriteBack(const Zan::PresetBinaryFileMapperInterface &mapper, const QByteArray &bytes)
{
    try {
        const std::unique_ptr<Zan::DPreset> preset = mapper.binaryToPreset(bytes);
        mapper.presetToBinary(preset.get());
    } catch (const Zan::Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "vykmapper_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app)
    static const Mappers *mappers = new Mappers;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    readAndWriteBack(mappers->vyk, bytes);
    readAndWriteBack(mappers->ixo, bytes);
    // Tree items taken out of a tree are deleted later; without an event loop they would pile up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
