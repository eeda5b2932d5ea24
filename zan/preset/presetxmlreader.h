#pragma once

#include "zan/common/presettypeid.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QXmlStreamReader>

#include <memory>

class QIODevice;
class QObject;

namespace Zan {

class DeviceConfigRepo;
class DPreset;
class PresetDescription;
class TreeItem;
class TreeItemDescription;
struct TreeItemConnection;

// Reads preset XML (see PresetXmlWriter) into a preset built on the description that the
// document's preset type id selects.
//
// Malformed item values are logged and leave their items as they were; anything else that is
// wrong (XML syntax, unknown top-level elements, counts the description does not allow, texts
// outside a value list, a routing number that does not convert, a number that its item does not take
// (see Source)) makes the read give no tree, and
// the preset keeps its previous content. So do documents beyond the reader's bounds: more bytes than
// the setting MaxXmlBytesSettingsKey allows or, without the setting, than the largest document the
// preset's description allows with half again as margin (at least DefaultMaxXmlBytes, and never more
// than MaxXmlBytesCeiling), or an element with more than MaxAttributesPerElement
// attributes (the format uses one; Qt's reader takes quadratic time in their number), or with a
// document type declaration (the format needs no DTD, and its entities and attribute defaults would
// expand past the other bounds), all refused before the document is parsed.
class PresetXmlReader
{
public:
    // The size limit of a document in bytes, a setting; when absent or not positive the bound follows
    // from the description (presetXmlBoundBytes), at least DefaultMaxXmlBytes; no document above
    // MaxXmlBytesCeiling is read at all.
    static constexpr char MaxXmlBytesSettingsKey[] = "presets/maxXmlBytes";
    static constexpr qint64 DefaultMaxXmlBytes = 1024 * 1024;
    static constexpr qint64 MaxXmlBytesCeiling = 64 * 1024 * 1024;
    static constexpr int MaxAttributesPerElement = 16;

    // Where a document comes from, which decides what becomes of a number outside its item's limits.
    // A file from outside (a preset file the user opens or imports) is refused for it: the device would
    // be sent a value it does not take. A copy the program stored (a project's, a scenario's, the
    // clipboard's) keeps it, and the preset's range check reports it. A number no device stores is
    // refused in both. FIR taps that are no finite numbers or a count of them no FIR takes are treated
    // alike: refused from a file, kept in a stored copy for the range check and its repair.
    enum class Source { StoredCopy, File };

    // Opens the device (read-only; callers hand over a device that is not open yet) and positions
    // the reader on the document element "configuration" or "subtree".
    explicit PresetXmlReader(QIODevice *device, Source source = Source::StoredCopy);
    ~PresetXmlReader();

    PresetXmlReader(const PresetXmlReader &) = delete;
    PresetXmlReader &operator=(const PresetXmlReader &) = delete;

    // PresetTypeIdNotSet when the device did not open, PresetTypeIdNoDocument without document
    // element, PresetTypeIdMissingAttribute without a numeric "preset-type-id".
    PresetTypeId presetTypeId() const { return m_presetTypeId; }

    // Replaces the preset's device item and routing cells by the document's; false, and the preset
    // untouched, when the document gives no tree.
    bool readPreset(DPreset *preset);
    // Why the last read gave no tree, in the user's words; empty when it gave one or before any.
    QString errorString() const { return m_error; }

    // Null for a preset type the repository has no description for, or when the read fails (why in
    // reason, unless null). A file is read as one from outside (Source::File).
    static std::unique_ptr<DPreset> buildPresetUP(QIODevice *device, const DeviceConfigRepo *repository,
                                                  Source source = Source::StoredCopy, QString *reason = nullptr);
    static std::unique_ptr<DPreset> buildPresetUP(const QString &fileName, const DeviceConfigRepo *repository,
                                                  QString *reason = nullptr);
    // As buildPresetUP; the preset is given to parent.
    static DPreset *buildPreset(QIODevice *device, const DeviceConfigRepo *repository, QObject *parent);
    static DPreset *buildPreset(const QString &fileName, const DeviceConfigRepo *repository, QObject *parent);

    // What a check of a stored text finds: whether it loads (why not in error, as buildPresetUP's
    // reason), its type, and of its tree only the items a caller named, on the root they stand below.
    // When the check cannot tell without building the preset (a text that does not load, or one whose
    // tree the reader must complete), the preset is built as buildPresetUP builds it and kept in
    // preset, with the same verdict and reason.
    struct Check
    {
        bool loads = false;
        QString error;
        PresetTypeId presetTypeId = PresetTypeIdNotSet;
        std::unique_ptr<TreeItem> root; // "configuration" holding the device and below it only the kept items
        std::unique_ptr<DPreset> preset;
        Check();
        Check(Check &&) noexcept;
        Check &operator=(Check &&) noexcept;
        ~Check();
    };
    // Reads the text with the same parse and rules as buildPresetUP but builds of its tree only the
    // subtrees at keptBelowDevice (paths of tags below the device item, each kept whole with its
    // defaults, e.g. {"output", "speaker-channel-meta"}) and the items on their way (without their
    // other children). Throws what buildPresetUP throws.
    static Check checkPreset(const QByteArray &xml, const DeviceConfigRepo *repository, Source source,
                             const QList<QStringList> &keptBelowDevice);

    // One "routing-connection" as read; numbers count from 1, -1 when absent.
    struct RoutingConnection
    {
        int input = -1;
        int output = -1;
        bool active = false;
        bool exclude = false;
        double gain = 0.0;
        double delay = 0.0;
    };

private:
    struct RoutingField;
    struct CheckNode;
    struct KeptTag;
    struct Scratch;
    static const RoutingField RoutingFields[6];

    void readOpeningTag();
    // Why no description may read the document: its bounds, no document element, no type or an unknown one.
    QString typeRefusal() const;
    // The bound the document exceeds, 0 when it does not.
    qint64 exceededBound(const PresetDescription *description) const;
    // Reads on to the next child element whose tag the description knows, passing over the others; its
    // tag, and the first of the connections with it (-1 for a tag the item does not take).
    bool nextKnownElement(const QVector<TreeItemConnection> &connections, const PresetDescription *description,
                          QString *tag, int *connection);
    // Reads on to the next element below the document element, reading the routing connections on the
    // way; its tag and kind (null for a tag the description does not know).
    bool nextDocumentElement(const PresetDescription *description, QString *tag, const TreeItemDescription **kind);
    std::unique_ptr<TreeItem> readTree(const PresetDescription *description);
    std::unique_ptr<TreeItem> read(const PresetDescription *description);
    void parseChildren(TreeItem *item, const PresetDescription *description);
    void readRoutingConnection();
    void readData(TreeItem *item);
    // Throws TreeImportFailure naming the number, its line and the range when the item does not take it.
    void checkNumber(const TreeItemDescription *description, double number, qint64 line) const;
    // The same for FIR taps or a tap count no FIR takes (firValueProblem), in a file from outside.
    void checkFir(const TreeItemDescription *description, const QVariant &value, qint64 line) const;
    void applyRoutingConnections(DPreset *preset);
    // The check's read of the document and of an item's children; they throw Undecided where only
    // building the preset tells.
    std::unique_ptr<TreeItem> checkTree(const PresetDescription *description, const QVector<KeptTag> &kept);
    void checkChildren(CheckNode &node, const PresetDescription *description, const QVector<KeptTag> *kept,
                       Scratch &scratch);

    QIODevice *m_device; // not owned; opened here
    QXmlStreamReader m_xml;
    Source m_source;
    QString m_refusal; // why the document is beyond the bounds; empty when it is not
    QString m_error;
    qint64 m_contentBytes = 0;
    PresetTypeId m_presetTypeId = PresetTypeIdNotSet;
    QList<RoutingConnection> m_connections;
};

} // namespace Zan
