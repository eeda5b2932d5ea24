#pragma once

// Shared by the seed generators that write images with the program's own writers: the descriptions,
// item values, and a main that writes the images into the folder it is given.

#include "zan/common/exception.h"
#include "zan/common/savefile.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace SeedWriter {

inline const Zan::TIAddr Device{Zan::DeviceTag};

// A built-in description over the built-in base.
inline std::unique_ptr<Zan::PresetDescription> description(const QString &file)
{
    Zan::PresetDescriptionXmlReader reader;
    reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
    auto d = std::make_unique<Zan::PresetDescription>(nullptr);
    reader.readDescription(QStringLiteral(":/fax/") + file, d.get());
    return d;
}

inline void set(Zan::TreeItem *item, const char *tag, const QVariant &value)
{
    item->child(QString::fromLatin1(tag), 0)->setData(value);
}

using Seeds = std::vector<std::pair<QString, QByteArray>>;

// The generator's main: writes the seeds that make() returns into the folder named by the only argument.
inline int run(int argc, char **argv, const std::function<Seeds()> &make)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    try {
        for (const auto &[name, bytes] : make()) {
            if (!Zan::saveWholeFile(dir.filePath(name), bytes)) {
                std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
                return 1;
            }
        }
    } catch (const Zan::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace SeedWriter
