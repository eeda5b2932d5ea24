#pragma once

// Shared by the preset image fuzz targets: a quiet application, the descriptions the mappers are
// built over, the choice of mapper by the image's type, one pass of reading an image and writing back
// what it gave, and the step of one input.

#include "qel/preset/dcruniversal.h"
#include "zan/binary/genericbinaryfile.h"
#include "zan/common/exception.h"
#include "zan/common/presettypeid.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetbinaryfilemapperinterface.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"

#include "familypresettypes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

namespace MapperFuzz {

// A core application (tree items are QObjects) whose log output is dropped: damaged images are
// reported line by line, which would drown libFuzzer's own output.
inline void startQuietApplication()
{
    static int argc = 1;
    static char name[] = "mapper_fuzz";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    new QCoreApplication(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// A description file over the built-in base; kept for the life of the process.
inline const Zan::PresetDescription *description(const QString &path)
{
    static Zan::PresetDescriptionXmlReader *reader = [] {
        auto *r = new Zan::PresetDescriptionXmlReader;
        r->addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        return r;
    }();
    auto *d = new Zan::PresetDescription(nullptr);
    reader->readDescription(path, d);
    return d;
}

// The description the program reads a built-in family file into, so that images of developer
// presets are imported under the write rules, as they are in the program.
inline const Zan::PresetDescription *builtInDescription(const char *file)
{
    static const Qel::DCRUniversal *repo =
        new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    for (const auto &[name, type] : FamilyPresetTypes) {
        if (qstrcmp(name, file) == 0)
            return repo->configByPresetTypeId(type);
    }
    return description(QStringLiteral(":/fax/") + QLatin1String(file));
}

// The mapper the program reads an image with, picked by the preset type in the image's header; an image
// of any other type, or too short to have one, goes to `other`: the program refuses those before any
// mapper reads them, but each mapper must cope with any bytes, and this way every input is read once.
inline const Zan::PresetBinaryFileMapperInterface &
mapperForType(const QByteArray &bytes,
              std::initializer_list<std::pair<Zan::PresetTypeId, const Zan::PresetBinaryFileMapperInterface *>> byType,
              const Zan::PresetBinaryFileMapperInterface &other)
{
    try {
        const Zan::PresetTypeId type = Zan::GenericBinaryFile(bytes).fileBlock().presetTypeId();
        for (const auto &[id, mapper] : byType) {
            if (id == type)
                return *mapper;
        }
    } catch (const Zan::Exception &) {
    }
    return other;
}

// Reads the bytes as an image and writes back a preset that reads, so that trees built from odd
// images pass the writers too. Only Zan::Exception may leave the mapper.
inline void readAndWriteBack(const Zan::PresetBinaryFileMapperInterface &mapper, const QByteArray &bytes)
{
    try {
        const std::unique_ptr<Zan::DPreset> preset = mapper.binaryToPreset(bytes);
        mapper.presetToBinary(preset.get());
    } catch (const Zan::Exception &) {
    }
}

// Reads and writes back as above, and renames the image, as the program does with images from a device.
inline void readWriteBackAndRename(const Zan::PresetBinaryFileMapperInterface &mapper, const QByteArray &bytes)
{
    readAndWriteBack(mapper, bytes);
    try {
        mapper.patchPresetName(bytes, QStringLiteral("Renamed"));
    } catch (const Zan::Exception &) {
    }
}

// Trees drop replaced items with deleteLater; without an event loop they would pile up.
inline void deleteDroppedItems()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One input of a target: Mappers, built on the first input and kept, hands the bytes to its mappers in
// exercise(); the items dropped meanwhile are deleted, so that every input starts from the same state.
template <typename Mappers>
int testOneInput(const uint8_t *data, size_t size)
{
    startQuietApplication();
    static const Mappers *mappers = new Mappers;
    mappers->exercise(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    deleteDroppedItems();
    return 0;
}

} // namespace MapperFuzz
