// Fuzzes the preset description file reader: any byte string must either fill a description or
// throw PresetDescriptionError (or another Zan::Exception), never crash or leak.
#include "zan/common/exception.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/tiaddr.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// A reader that knows the built-in base, so that "inherit" paths are reached too.
Zan::PresetDescriptionXmlReader &reader()
{
    static Zan::PresetDescriptionXmlReader *instance = [] {
        qInstallMessageHandler(quiet);
        auto *r = new Zan::PresetDescriptionXmlReader;
        r->addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        return r;
    }();
    return *instance;
}

// Uses what was read the way presets do, without building a tree (cyclic or huge families are
// the description author's business, not the reader's).
void exercise(const Zan::PresetDescription &description)
{
    description.hasAddress(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0});
    for (const auto &kind : description.itemDescriptions()) {
        description.hardRangeForTag(kind->xmlTag());
        kind->defaultChildren();
        try {
            kind->defaultValue();
        } catch (const Zan::IllegalItemData &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer buffer;
    buffer.setData(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    buffer.open(QIODevice::ReadOnly);
    Zan::PresetDescription description;
    try {
        reader().read(&buffer, &description);
        exercise(description);
    } catch (const Zan::Exception &) {
    }
    return 0;
}
