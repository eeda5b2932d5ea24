#pragma once

#include <QString>

#include <map>
#include <memory>

class QIODevice;

namespace Zan {

class PresetDescription;

// Reads preset description files (".fax"): the item kinds of one preset family and how they
// nest. A family file may inherit the kinds of a base file added before with addBaseFile.
// Every error throws PresetDescriptionError; a thrown error leaves the description partly filled.
class PresetDescriptionXmlReader
{
public:
    // Registers "FloatVector" so that description files can name it.
    PresetDescriptionXmlReader();
    ~PresetDescriptionXmlReader();

    PresetDescriptionXmlReader(const PresetDescriptionXmlReader &) = delete;
    PresetDescriptionXmlReader &operator=(const PresetDescriptionXmlReader &) = delete;

    // Reads a base and keeps it under its name; a name already kept keeps the earlier base.
    void addBaseFile(const QString &fileName);
    void readDescription(const QString &fileName, PresetDescription *description) const;
    // Reads from a device that is open for reading.
    void read(QIODevice *device, PresetDescription *description) const;

private:
    std::map<QString, std::unique_ptr<PresetDescription>> m_bases;
};

} // namespace Zan
