// Fuzzes the index of factory preset libraries (a changelog of versions that add, remove and replace
// presets) on any bytes: it must give an index or Zan::ConfigurationError. A read index never lists
// more presets than its changelog added.
#include "qel/speakers/amp2presetlibmetaindex.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <QByteArray>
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
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    try {
        const Qel::Amp2PresetLibMetaIndex index(Zan::JsonObjWithPath::fromData(input, QStringLiteral("index.json")));
        int added = 0;
        for (const auto &changeset : index.changelog()) {
            for (const auto &entry : changeset.entries)
                added += entry.changeType == Qel::Amp2PresetLibMetaIndex::Add ? 1 : 0;
        }
        if (index.currentIndex().size() > added)
            std::abort();
        index.changesPerVersion();
        index.finalVersion();
    } catch (const Zan::ConfigurationError &) {
    }
    return 0;
}
