// The preset XML file operations of DPreset, kept with the XML reader and writer they use.
#include "zan/preset/dpreset.h"

#include "zan/common/exception.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"

#include <QFile>

namespace Zan {

DPreset::DPreset(const PresetDescription *description, const QString &fileName, QObject *parent)
    : DPreset(description, parent)
{
    loadFile(fileName);
}

void DPreset::loadFile(const QString &fileName)
{
    QFile file(fileName);
    PresetXmlReader reader(&file, PresetXmlReader::Source::File);
    if (!reader.readPreset(this))
        throw PresetLoadFailed(fileName); // the reader has logged why
}

void DPreset::readDataFromBuffer(QIODevice *device)
{
    if (!PresetXmlReader(device).readPreset(this))
        throw PresetLoadFailed(QStringLiteral("<< attempt to copy from buffer >>"));
}

void DPreset::saveFile(const QString &fileName) const
{
    QString reason;
    if (!PresetXmlWriter(this).writeFile(fileName, nullptr, &reason))
        throw PresetSaveFailed(fileName, reason);
}

} // namespace Zan
