#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

class QIODevice;

namespace Zan {

class DPreset;
class TreeItem;

// Writes a preset as preset XML: the document element "configuration" with the preset type id,
// the device tree, and one "routing-connection" per routing cell when the preset's family keeps a
// routing matrix. A subtree document ("subtree") holds one item and its descendants.
class PresetXmlWriter
{
public:
    explicit PresetXmlWriter(const DPreset *preset);

    // The whole-preset document, to a device that is open for writing.
    void write(QIODevice *device);
    // A subtree document of item; opens the device for reading and writing, writes and closes it.
    void writeSubTree(QIODevice *device, const TreeItem *item);
    // The whole preset (item null) or the subtree of item. The file is replaced only once the
    // whole document is written, so a failed save keeps the previous file. False on failure, logged
    // with the system's reason, which errorString (when given) receives.
    bool writeFile(const QString &fileName, const TreeItem *item = nullptr, QString *errorString = nullptr);

    static QByteArray presetToXml(const DPreset *preset);

private:
    void writeItem(const TreeItem *item);
    void writeRoutingConnections();

    QXmlStreamWriter m_xml;
    const DPreset *m_preset; // not owned
    int m_indentation = 0;
};

} // namespace Zan
