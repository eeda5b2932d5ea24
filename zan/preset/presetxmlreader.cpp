#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlreader_p.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/common/threadsettings.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/firtaps.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetxmlbound.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitem_p.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QBuffer>
#include <QColor>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QSettings>
#include <QTextCodec>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace Zan {

namespace {

// Leaf texts by value type: no value means a text that does not convert; an invalid QVariant
// means a kind without value.
using ParsedValue = std::optional<QVariant>;

ParsedValue parseInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? ParsedValue(value) : std::nullopt;
}

// Only finite numbers: a NaN or an infinity has no binary value and no meaning in a preset.
std::optional<double> finiteDouble(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

ParsedValue parseDouble(const QString &text)
{
    const std::optional<double> value = finiteDouble(text);
    return value ? ParsedValue(*value) : std::nullopt;
}

ParsedValue parseString(const QString &text)
{
    return QVariant(text.trimmed());
}

ParsedValue parseBool(const QString &text)
{
    return QVariant(text.contains(QLatin1String("true")));
}

ParsedValue parseColour(const QString &text)
{
    const QColor colour(text.trimmed());
    return colour.isValid() ? ParsedValue(colour) : std::nullopt;
}

// Beyond a float's range a tap has no value either ("1e39"): it becomes an infinity, which the checks
// refuse, rather than being narrowed, which is undefined.
float tapOf(double number)
{
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    if (std::isnan(number) || std::fabs(number) <= double(std::numeric_limits<float>::max()))
        return float(number);
    return number < 0.0 ? -Infinity : Infinity;
}

ParsedValue parseFloatVector(const QString &text)
{
    FloatVector vector;
    for (const QString &part : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double element = part.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        vector.append(tapOf(element));
    }
    return variantFromFloatVector(vector);
}

ParsedValue parseVoid(const QString &)
{
    return QVariant();
}

using Parser = ParsedValue (*)(const QString &);

// Null for a type the format does not know.
Parser parserFor(const TreeItemDescription *description)
{
    if (description->isEnumeration())
        return parseString;
    static const QHash<int, Parser> parsers = {
        {QMetaType::Bool, parseBool},       {QMetaType::Int, parseInt},       {QMetaType::Double, parseDouble},
        {QMetaType::QString, parseString},  {QMetaType::QColor, parseColour}, {QMetaType::Void, parseVoid},
        {registerFloatVectorMetaType(), parseFloatVector},
    };
    return parsers.value(description->qType(), nullptr);
}

// The first of the connections to a kind with the tag, as TreeItemDescription::childDescriptionByXmlTag
// finds it; -1 when none has it.
int firstConnectionWithTag(const QVector<TreeItemConnection> &connections, const QString &tag)
{
    for (int j = 0; j < connections.size(); ++j) {
        if (connections.at(j).child && connections.at(j).child->xmlTag() == tag)
            return j;
    }
    return -1;
}

std::optional<int> routingInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Non-zero means true.
std::optional<bool> routingFlag(const QString &text)
{
    const std::optional<int> value = routingInt(text);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

// Stores a converted routing text; false when it did not convert.
template<typename Field, typename Value>
bool assign(Field &field, const std::optional<Value> &value)
{
    if (value)
        field = *value;
    return value.has_value();
}

// The setting's size limit; 0 when absent or not positive.
qint64 maxXmlBytesSetting()
{
    const qint64 limit = Zan::threadSettings().value(QLatin1String(PresetXmlReader::MaxXmlBytesSettingsKey)).toLongLong();
    return std::max<qint64>(limit, 0);
}

QString documentTypeRefusal()
{
    return QStringLiteral("Preset XML with a document type declaration (DOCTYPE); presets take none");
}

QString tooLarge(qint64 limit)
{
    return QStringLiteral("Preset XML larger than %1 bytes").arg(limit);
}

// The encoding the XML reader takes from the first bytes of a document without a byte order mark:
// '<' in UTF-32 or UTF-16 of either byte order; null for an ASCII-compatible start.
QTextCodec *codecOfFirstBytes(const QByteArray &content)
{
    static const struct { const char *start; int length; const char *codec; } Starts[] = {
        {"<\0\0\0", 4, "UTF-32LE"}, {"\0\0\0<", 4, "UTF-32BE"}, {"<\0", 2, "UTF-16LE"}, {"\0<", 2, "UTF-16BE"}};
    for (const auto &s : Starts) {
        if (content.size() >= s.length && std::memcmp(content.constData(), s.start, size_t(s.length)) == 0)
            return QTextCodec::codecForName(s.codec);
    }
    return nullptr;
}

// The document as UTF-8 for the scans below, decoded as the XML reader decodes it: by its byte order
// mark or its first bytes, then by the encoding its declaration names, which the reader switches to.
// Raw bytes of UTF-16 or UTF-32 hide "<!" and the ends of tags from the scans.
QByteArray scannableText(const QByteArray &content)
{
    // The declaration the writer puts first, without a byte order mark: UTF-8 already, and no reader
    // needs making to tell.
    static const QByteArray WrittenDeclaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (content.startsWith(WrittenDeclaration))
        return content;
    QTextCodec *codec = QTextCodec::codecForUtfText(content, nullptr);
    if (!codec)
        codec = codecOfFirstBytes(content);
    QXmlStreamReader declaration(content);
    if (declaration.readNext() == QXmlStreamReader::StartDocument && !declaration.documentEncoding().isEmpty()) {
        if (QTextCodec *declared = QTextCodec::codecForName(declaration.documentEncoding().toLatin1()))
            codec = declared;
    }
    return codec && codec->mibEnum() != 106 ? codec->toUnicode(content).toUtf8() : content;
}

} // namespace

namespace PresetXmlDetail {

namespace {

// The '=' of the tag whose '<' is at *at, outside quoted values; *at is left on its '>' (or the end).
// With stopAtLessThan, -1 as soon as a '<' comes before the tag's end.
int attributesOfTag(const QByteArray &xml, int *at, bool stopAtLessThan)
{
    const char *text = xml.constData();
    int count = 0;
    char quote = 0;
    for (++*at; *at < xml.size(); ++*at) {
        const char c = text[*at];
        if (c == '<' && stopAtLessThan)
            return -1;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++count;
        } else if (c == '>') {
            break;
        }
    }
    return count;
}

} // namespace

// The largest number of attributes on one element, counted in one pass without parsing: each '=' inside
// a tag and outside a quoted value. Comments, CDATA sections, declarations and processing instructions
// are passed over. Malformed text gives some count; the XML reader refuses it later anyway.
int mostAttributesOnOneElement(const QByteArray &xml)
{
    // Where a construct that is no tag ends, for the text after its '<'.
    static const std::pair<QByteArray, QByteArray> Skipped[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
    int most = 0;
    for (int at = xml.indexOf('<'); at >= 0; at = xml.indexOf('<', at)) {
        const auto skipped = std::find_if(std::begin(Skipped), std::end(Skipped), [&](const auto &s) {
            return xml.size() - at >= s.first.size()
                && std::memcmp(xml.constData() + at, s.first.constData(), size_t(s.first.size())) == 0;
        });
        if (skipped != std::end(Skipped)) {
            const int close = xml.indexOf(skipped->second, at + skipped->first.size());
            if (close < 0)
                break;
            at = close + skipped->second.size();
            continue;
        }
        most = std::max(most, attributesOfTag(xml, &at, false));
    }
    return most;
}

// Whether the document declares a document type. The format needs none, and a DTD's entities and
// attribute defaults expand past the bounds checked here before any element is read. In a well-formed
// document every other "<!" opens a comment or a CDATA section; those and processing instructions are
// text and are passed over.
bool declaresDocumentType(const QByteArray &xml)
{
    static const std::pair<QByteArray, QByteArray> Skipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    for (int at = xml.indexOf('<'); at >= 0; at = xml.indexOf('<', at + 1)) {
        const auto skipped = std::find_if(std::begin(Skipped), std::end(Skipped), [&](const auto &s) {
            return xml.size() - at >= s.first.size()
                && std::memcmp(xml.constData() + at, s.first.constData(), size_t(s.first.size())) == 0;
        });
        if (skipped != std::end(Skipped)) {
            at = xml.indexOf(skipped->second, at + skipped->first.size());
            if (at < 0)
                return false;
        } else if (at + 1 < xml.size() && xml.at(at + 1) == '!') {
            return true;
        }
    }
    return false;
}

namespace {

bool opens(const QByteArray &xml, int at, const char *construct, int length)
{
    return xml.size() - at >= length && std::memcmp(xml.constData() + at, construct, size_t(length)) == 0;
}

} // namespace

Refusal refusalBeforeParsing(const QByteArray &xml, int maxAttributes)
{
    // The two scans above walk the text alike, '<' by '<', unless a '<' stands inside what the
    // attribute count takes for one tag (never in well-formed XML, where values cannot hold it).
    // So both are done at once, and such a text is left to them.
    static const struct { const char *open; int openLength; const char *close; int closeLength; } Skipped[] = {
        {"<!--", 4, "-->", 3}, {"<![CDATA[", 9, "]]>", 3}, {"<?", 2, "?>", 2}};
    int most = 0;
    for (int at = xml.indexOf('<'); at >= 0; at = xml.indexOf('<', at)) {
        const auto skipped = std::find_if(std::begin(Skipped), std::end(Skipped),
                                          [&](const auto &s) { return opens(xml, at, s.open, s.openLength); });
        if (skipped != std::end(Skipped)) {
            const int close = xml.indexOf(skipped->close, at + skipped->openLength);
            if (close < 0)
                break;
            at = close + skipped->closeLength;
            continue;
        }
        if (at + 1 < xml.size() && xml.at(at + 1) == '!')
            return Refusal::DocumentType;
        const int count = attributesOfTag(xml, &at, true);
        if (count < 0) {
            if (declaresDocumentType(xml))
                return Refusal::DocumentType;
            return mostAttributesOnOneElement(xml) > maxAttributes ? Refusal::TooManyAttributes : Refusal::None;
        }
        most = std::max(most, count);
    }
    return most > maxAttributes ? Refusal::TooManyAttributes : Refusal::None;
}

} // namespace PresetXmlDetail

// The fields of a routing connection by element name.
struct PresetXmlReader::RoutingField
{
    const char *tag;
    bool (*apply)(RoutingConnection &connection, const QString &text);
};

const PresetXmlReader::RoutingField PresetXmlReader::RoutingFields[] = {
    {"routing-input", [](RoutingConnection &c, const QString &t) { return assign(c.input, routingInt(t)); }},
    {"routing-output", [](RoutingConnection &c, const QString &t) { return assign(c.output, routingInt(t)); }},
    {"routing-gain", [](RoutingConnection &c, const QString &t) { return assign(c.gain, finiteDouble(t)); }},
    {"routing-delay", [](RoutingConnection &c, const QString &t) { return assign(c.delay, finiteDouble(t)); }},
    {"routing-active", [](RoutingConnection &c, const QString &t) { return assign(c.active, routingFlag(t)); }},
    {"routing-exclude", [](RoutingConnection &c, const QString &t) { return assign(c.exclude, routingFlag(t)); }},
};

// The kept paths below an item, as a tree of tags: a tag kept whole, or one on the way to kept ones.
struct PresetXmlReader::KeptTag
{
    QString tag;
    bool whole = false;
    QVector<KeptTag> below;
};

// An item as the check reads it: its kind and its children's kinds in order, as the item built there
// would have them, and the item in the kept tree when the node stands on the way to kept items.
struct PresetXmlReader::CheckNode
{
    const TreeItemDescription *kind;
    QVarLengthArray<const TreeItemDescription *, 16> children;
    TreeItem *kept = nullptr;
};

// One leaf of each kind the values of the check are set on: what an item refuses depends on its kind
// and the value only.
struct PresetXmlReader::Scratch
{
    QHash<const TreeItemDescription *, TreeItem *> leaves;
    QHash<const TreeItemDescription *, bool> defaultsRefused; // TreeItemDetail::defaultChildrenRefused, once a kind
    ~Scratch() { qDeleteAll(leaves); }
    bool refusesDefaults(const TreeItemDescription *kind)
    {
        const auto known = defaultsRefused.constFind(kind);
        if (known != defaultsRefused.cend())
            return *known;
        return defaultsRefused[kind] = TreeItemDetail::defaultChildrenRefused(kind);
    }
    TreeItem *leafOf(const TreeItemDescription *kind)
    {
        TreeItem *&leaf = leaves[kind];
        if (!leaf)
            leaf = new TreeItem(kind, false);
        return leaf;
    }
};

PresetXmlReader::Check::Check() = default;
PresetXmlReader::Check::Check(Check &&) noexcept = default;
PresetXmlReader::Check &PresetXmlReader::Check::operator=(Check &&) noexcept = default;
PresetXmlReader::Check::~Check() = default;

namespace {

// Thrown inside a check where only building the preset tells what becomes of the document.
struct Undecided
{
};

template<typename Kept>
const Kept *keptTag(const QVector<Kept> *kept, const QString &tag)
{
    if (!kept)
        return nullptr;
    const auto found = std::find_if(kept->cbegin(), kept->cend(), [&tag](const Kept &k) { return k.tag == tag; });
    return found == kept->cend() ? nullptr : &*found;
}

// The kinds of the default children an item of the kind starts with, in the order it adds them, for
// a kind whose defaults are not refused.
template<typename Children>
void addDefaultKinds(const TreeItemDescription *kind, Children &children)
{
    for (const TreeItemConnection &connection : kind->children()) {
        for (int i = 0; i < connection.minElements; ++i)
            children.append(connection.child);
    }
}

// The kept paths as a tree of tags.
template<typename Kept>
QVector<Kept> keptTags(const QList<QStringList> &paths)
{
    QVector<Kept> tags;
    for (const QStringList &path : paths) {
        QVector<Kept> *level = &tags;
        for (int i = 0; i < path.size(); ++i) {
            auto found = std::find_if(level->begin(), level->end(), [&](const Kept &k) { return k.tag == path.at(i); });
            if (found == level->end()) {
                level->append(Kept{path.at(i), false, {}});
                found = level->end() - 1;
            }
            found->whole = found->whole || i == path.size() - 1;
            level = &found->below;
        }
    }
    return tags;
}

// The kept item of the kind as the item built in its place starts: kept whole, with every default
// child, or on the way, with only the kept ones of its default children.
template<typename Kept>
TreeItem *newKeptItem(const TreeItemDescription *kind, const Kept &kept)
{
    if (kept.whole)
        return new TreeItem(kind, true);
    std::unique_ptr<TreeItem> item = std::make_unique<TreeItem>(kind, false);
    for (const TreeItemConnection &connection : kind->children()) {
        if (const Kept *below = keptTag(&kept.below, connection.child->xmlTag())) {
            for (int i = 0; i < connection.minElements; ++i)
                item->addChildInternal(newKeptItem(connection.child, *below));
        }
    }
    return item.release();
}

} // namespace

PresetXmlReader::PresetXmlReader(QIODevice *device, Source source)
    : m_device(device)
    , m_source(source)
{
    if (!device->open(QIODevice::ReadOnly)) {
        qCWarning(Zan::lcPreset) << "Failed to open inputStream for reading:" << device->errorString();
        return;
    }
    m_presetTypeId = PresetTypeIdNoDocument;
    if (!device->isSequential())
        device->reset();
    // The description's own bound is known only once the document names its type: until then the
    // setting or the ceiling holds.
    const qint64 setting = maxXmlBytesSetting();
    const qint64 limit = setting > 0 ? setting : MaxXmlBytesCeiling;
    // One byte more than allowed tells a document that is too large; read(n) allocates n bytes first, so
    // a file is read by its size.
    const QByteArray content =
        device->read((device->isSequential() ? limit : qMin(device->bytesAvailable(), limit)) + 1);
    m_contentBytes = content.size();
    if (content.size() > limit) {
        m_refusal = tooLarge(limit);
    } else {
        switch (PresetXmlDetail::refusalBeforeParsing(scannableText(content), MaxAttributesPerElement)) {
        case PresetXmlDetail::Refusal::DocumentType:
            m_refusal = documentTypeRefusal();
            break;
        case PresetXmlDetail::Refusal::TooManyAttributes:
            m_refusal = QStringLiteral("Preset XML with more than %1 attributes on one element").arg(MaxAttributesPerElement);
            break;
        case PresetXmlDetail::Refusal::None:
            break;
        }
    }
    if (!m_refusal.isEmpty()) {
        qCWarning(Zan::lcPreset).noquote() << m_refusal;
        return;
    }
    m_xml.addData(content);
    readOpeningTag();
}

PresetXmlReader::~PresetXmlReader()
{
    if (m_presetTypeId != PresetTypeIdNotSet)
        m_device->close();
}

QString PresetXmlReader::typeRefusal() const
{
    if (!m_refusal.isEmpty())
        return m_refusal;
    switch (m_presetTypeId) {
    case PresetTypeIdNotSet:
        return QStringLiteral("The file cannot be opened: %1").arg(m_device->errorString());
    case PresetTypeIdNoDocument:
        return QStringLiteral("The file holds no preset.");
    case PresetTypeIdMissingAttribute:
        return QStringLiteral("The preset does not say its type (\"preset-type-id\").");
    default:
        return QStringLiteral("No device takes presets of type %1.").arg(m_presetTypeId);
    }
}

void PresetXmlReader::readOpeningTag()
{
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        // Qt's reader meets a document type declaration only in the prolog, where alone one may
        // stand, and in every encoding it accepts, so no spelling of the bytes hides one from it; the
        // entities are declared there but expand only in the elements after it, which are not read.
        if (token == QXmlStreamReader::DTD) {
            m_refusal = documentTypeRefusal();
            qCWarning(Zan::lcPreset).noquote() << m_refusal;
            return;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = m_xml.name();
        if (name.compare(QLatin1String("configuration"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("subtree"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int id = m_xml.attributes().value(QLatin1String("preset-type-id")).toInt(&ok);
            m_presetTypeId = ok ? id : PresetTypeIdMissingAttribute;
            return;
        }
    }
}

bool PresetXmlReader::readPreset(DPreset *preset)
{
    const PresetDescription *description = preset->presetDescription();
    std::unique_ptr<TreeItem> tree = readTree(description);
    if (!tree)
        return false;
    // Only a kind the root takes as its child can stand in for the device item; anything else
    // would leave the preset without one.
    if (!description->itemConnection(description->rootXmlTag(), tree->xmlTag()).child) {
        m_error = QStringLiteral("\"%1\" cannot be the device of a preset of this kind.").arg(tree->xmlTag());
        qCWarning(Zan::lcPreset) << "Failed to readSubTree:" << tree->xmlTag() << "cannot be the device item of"
                   << description->name();
        return false;
    }
    preset->setPresetTypeId(m_presetTypeId);
    // Also sizes the routing matrix to the new inputs and outputs, inside the wholesale-change
    // brackets.
    preset->replaceDeviceItem(tree.release());
    applyRoutingConnections(preset);
    return true;
}

qint64 PresetXmlReader::exceededBound(const PresetDescription *description) const
{
    const qint64 setting = maxXmlBytesSetting();
    // The description's bound is never below DefaultMaxXmlBytes, and walking the description for it
    // costs as much as a small document's read.
    if (setting <= 0 && m_contentBytes <= DefaultMaxXmlBytes)
        return 0;
    const qint64 bound = setting > 0 ? setting : presetXmlBoundBytes(description, DefaultMaxXmlBytes);
    return m_contentBytes > bound ? bound : 0;
}

bool PresetXmlReader::nextKnownElement(const QVector<TreeItemConnection> &connections,
                                       const PresetDescription *description, QString *tag, int *connection)
{
    while (m_xml.readNextStartElement()) {
        *tag = m_xml.name().toString();
        *connection = firstConnectionWithTag(connections, *tag);
        // Asked of the whole description only for a tag the item does not take.
        if (*connection >= 0 || description->itemDescriptionByXmlTag(*tag))
            return true;
        m_xml.skipCurrentElement();
    }
    return false;
}

std::unique_ptr<TreeItem> PresetXmlReader::readTree(const PresetDescription *description)
{
    std::unique_ptr<TreeItem> tree;
    m_error.clear();
    try {
        if (!m_refusal.isEmpty())
            throw TreeImportFailure(m_refusal);
        if (const qint64 bound = exceededBound(description))
            throw TreeImportFailure(tooLarge(bound));
        tree = read(description);
    } catch (const TreeItemError &e) {
        m_error = e.message();
        qCWarning(Zan::lcPreset) << "Failed to readSubTree (Zan::TreeItemError):" << e.what();
        return {};
    } catch (const TreeImportFailure &e) {
        m_error = e.message();
        qCWarning(Zan::lcPreset) << "Failed to readSubTree (Zan::TreeImportFailure):" << e.what();
        return {};
    }
    if (m_xml.hasError()) {
        m_error = QStringLiteral("Line %1: %2").arg(m_xml.lineNumber()).arg(m_xml.errorString());
        qCWarning(Zan::lcPreset) << "Failed to readSubTree:" << m_xml.errorString();
        return {};
    }
    if (!tree)
        m_error = QStringLiteral("The document holds no preset of this kind.");
    return tree;
}

bool PresetXmlReader::nextDocumentElement(const PresetDescription *description, QString *tag,
                                          const TreeItemDescription **kind)
{
    while (m_xml.readNextStartElement()) {
        *tag = m_xml.name().toString();
        if (*tag == RoutingConnectionTag) {
            readRoutingConnection();
            continue;
        }
        *kind = description->itemDescriptionByXmlTag(*tag);
        return true;
    }
    return false;
}

std::unique_ptr<TreeItem> PresetXmlReader::read(const PresetDescription *description)
{
    if (m_presetTypeId == PresetTypeIdNotSet || m_presetTypeId == PresetTypeIdNoDocument)
        return {};
    std::unique_ptr<TreeItem> tree;
    QString tag;
    const TreeItemDescription *kind = nullptr;
    while (nextDocumentElement(description, &tag, &kind)) {
        if (!kind) {
            qCWarning(Zan::lcPreset) << "Unknown element in preset:" << tag;
            return {};
        }
        if (tree) {
            qCWarning(Zan::lcPreset) << "There seems to be more than one device defined in the file. Cannot parse.";
            return {};
        }
        tree = std::make_unique<TreeItem>(kind, false);
        parseChildren(tree.get(), description);
    }
    return tree;
}

void PresetXmlReader::parseChildren(TreeItem *item, const PresetDescription *description)
{
    // Elements met so far per tag the item takes, by the first connection with the tag. A tag it does
    // not take is refused at its first element, so only these are counted.
    const QVector<TreeItemConnection> &connections = item->description()->children();
    QVarLengthArray<int, 32> counts(connections.size());
    std::fill(counts.begin(), counts.end(), 0);
    QString tag;
    int connection = -1;
    while (nextKnownElement(connections, description, &tag, &connection)) {
        const int index = connection < 0 ? 0 : counts[connection]++;
        TreeItem *child = item->childOrNull(tag, index);
        if (!child)
            child = item->createChild(tag);
        if (child->description()->children().isEmpty())
            readData(child);
        else
            parseChildren(child, description);
    }
}

void PresetXmlReader::readData(TreeItem *item)
{
    const qint64 line = m_xml.lineNumber();
    const QString text = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
    if (m_xml.hasError())
        return;
    const TreeItemDescription *description = item->description();
    const Parser parser = parserFor(description);
    if (!parser) {
        qCWarning(Zan::lcPreset) << "Unknown data type in" << item->xmlTag() << ":" << description->qType();
        return;
    }
    const ParsedValue value = parser(text);
    if (!value) {
        qCWarning(Zan::lcPreset) << "Error while parsing item:" << item->xmlTag() << text;
        return;
    }
    if (!value->isValid())
        return;
    if (description->isNumeric() && !description->hasValueList())
        checkNumber(description, value->toDouble(), line);
    checkFir(description, *value, line);
    if (description->isEnumeration())
        item->setData(description->binaryValueFromValueListString(value->toString()));
    else
        item->setData(*value);
}

void PresetXmlReader::checkNumber(const TreeItemDescription *description, double number, qint64 line) const
{
    if (m_source == Source::StoredCopy) {
        // Limits are left to the range check; only what no device stores is refused.
        const TreeItemDescription::NumberRange storable = description->storableRange();
        if (number >= storable.min && number <= storable.max)
            return;
    }
    const QString refusal = description->numberRefusal(number);
    if (!refusal.isEmpty())
        throw TreeImportFailure(QStringLiteral("Line %1: %2").arg(line).arg(refusal));
}

void PresetXmlReader::checkFir(const TreeItemDescription *description, const QVariant &value, qint64 line) const
{
    // A stored copy keeps such taps for the range check, whose repair mends them with a message.
    if (m_source == Source::StoredCopy)
        return;
    const QString problem = firValueProblem(description, value);
    if (!problem.isEmpty())
        throw TreeImportFailure(QStringLiteral("Line %1: %2").arg(line).arg(problem));
}

void PresetXmlReader::readRoutingConnection()
{
    RoutingConnection connection;
    while (m_xml.readNextStartElement()) {
        const QStringRef name = m_xml.name();
        const auto field = std::find_if(std::begin(RoutingFields), std::end(RoutingFields),
                                        [&name](const RoutingField &f) { return name == QLatin1String(f.tag); });
        if (field == std::end(RoutingFields)) {
            qCWarning(Zan::lcPreset) << "Skipping unknown element in routing matrix" << name;
            m_xml.skipCurrentElement();
            continue;
        }
        const QString text = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (m_xml.hasError())
            return;
        if (!field->apply(connection, text)) {
            // A routing cell that cannot be read makes the whole document unreadable.
            m_xml.raiseError(QStringLiteral("Malformed number in %1: \"%2\"").arg(QLatin1String(field->tag), text));
            return;
        }
    }
    if (connection.input != -1 || connection.output != -1)
        m_connections.append(connection);
}

void PresetXmlReader::applyRoutingConnections(DPreset *preset)
{
    RoutingMatrix *matrix = preset->routingMatrix();
    while (!m_connections.isEmpty()) {
        const RoutingConnection c = m_connections.takeFirst();
        // Numbers count from 1 in the file; anything below gives a cell the matrix refuses.
        const int input = c.input > 0 ? c.input - 1 : -1;
        const int output = c.output > 0 ? c.output - 1 : -1;
        if (!matrix->setData(input, output, c.gain, c.delay, c.active, c.exclude))
            qCCritical(Zan::lcPreset) << "Failed to write data to RoutingModel";
    }
}

std::unique_ptr<TreeItem> PresetXmlReader::checkTree(const PresetDescription *description, const QVector<KeptTag> &kept)
{
    // As readTree and readPreset refuse, or as building the preset fails before reading: the whole read
    // tells with which reason.
    if (!m_refusal.isEmpty() || m_presetTypeId == PresetTypeIdNotSet || m_presetTypeId == PresetTypeIdNoDocument)
        throw Undecided();
    if (exceededBound(description))
        throw Undecided();
    const TreeItemDescription *rootKind = description->itemDescriptionByXmlTag(ConfigurationTag);
    if (!rootKind || TreeItemDetail::defaultChildrenRefused(rootKind)
        || std::none_of(rootKind->children().cbegin(), rootKind->children().cend(), [](const TreeItemConnection &c) {
               return c.minElements > 0 && c.child && c.child->xmlTag() == DeviceTag;
           }))
        throw Undecided();
    Scratch scratch;
    CheckNode device{nullptr, {}, nullptr};
    std::unique_ptr<TreeItem> deviceItem;
    QString tag;
    const TreeItemDescription *kind = nullptr;
    while (nextDocumentElement(description, &tag, &kind)) {
        if (!kind || device.kind)
            throw Undecided();
        // Bare, as read builds it.
        device.kind = kind;
        deviceItem = std::make_unique<TreeItem>(kind, false);
        device.kept = deviceItem.get();
        checkChildren(device, description, &kept, scratch);
    }
    if (m_xml.hasError() || !device.kind || !description->itemConnection(description->rootXmlTag(), device.kind->xmlTag()).child)
        throw Undecided();
    // The preset completes a device item that lacks children it must have, with items the check does
    // not know.
    for (const TreeItemConnection &connection : device.kind->children()) {
        const QString &tag = connection.child->xmlTag();
        if (std::count_if(device.children.cbegin(), device.children.cend(),
                          [&tag](const TreeItemDescription *child) { return child->xmlTag() == tag; })
            < connection.minElements)
            throw Undecided();
    }
    auto root = std::make_unique<TreeItem>(rootKind, false);
    root->addChildInternal(deviceItem.release());
    return root;
}

// As parseChildren, on the kinds the item built there would have; the kept items are read by
// parseChildren and readData themselves, every other leaf on a scratch item of its kind.
void PresetXmlReader::checkChildren(CheckNode &node, const PresetDescription *description, const QVector<KeptTag> *kept,
                                    Scratch &scratch)
{
    const QVector<TreeItemConnection> &connections = node.kind->children();
    QVarLengthArray<int, 32> counts(connections.size());
    std::fill(counts.begin(), counts.end(), 0);
    QString tag;
    int connection = -1;
    while (nextKnownElement(connections, description, &tag, &connection)) {
        if (connection < 0)
            throw Undecided(); // createChild refuses a tag the item does not take
        const int index = counts[connection]++;
        const TreeItemDescription *kind = nullptr;
        int seen = 0;
        for (const TreeItemDescription *child : node.children) {
            if (child->xmlTag() == tag && seen++ == index) {
                kind = child;
                break;
            }
        }
        const KeptTag *keep = node.kept ? keptTag(kept, tag) : nullptr;
        if (!kind) {
            // As createChild adds it: the kind of the first connection with the tag, within its count.
            kind = connections.at(connection).child;
            if (std::count(node.children.cbegin(), node.children.cend(), kind) >= node.kind->connectionTo(kind).maxElements
                || scratch.refusesDefaults(kind))
                throw Undecided();
            node.children.append(kind);
            if (keep)
                node.kept->addChildInternal(newKeptItem(kind, *keep));
        }
        TreeItem *keptItem = keep ? node.kept->childOrNull(tag, index) : nullptr;
        if (keptItem && (keep->whole || kind->children().isEmpty())) {
            if (kind->children().isEmpty())
                readData(keptItem);
            else
                parseChildren(keptItem, description);
        } else if (kind->children().isEmpty()) {
            readData(scratch.leafOf(kind));
        } else {
            CheckNode child{kind, {}, keptItem};
            addDefaultKinds(kind, child.children);
            checkChildren(child, description, keptItem ? &keep->below : nullptr, scratch);
        }
    }
}

PresetXmlReader::Check PresetXmlReader::checkPreset(const QByteArray &xml, const DeviceConfigRepo *repository,
                                                    Source source, const QList<QStringList> &keptBelowDevice)
{
    Check check;
    {
        QBuffer buffer;
        buffer.setData(xml);
        PresetXmlReader reader(&buffer, source);
        const PresetDescription *description = repository->configByPresetTypeId(reader.presetTypeId());
        if (!description) {
            check.error = reader.typeRefusal();
            return check;
        }
        try {
            check.root = reader.checkTree(description, keptTags<KeptTag>(keptBelowDevice));
            check.loads = true;
            check.presetTypeId = reader.presetTypeId();
            return check;
        } catch (...) {
            // Whatever the check could not tell or refused: the whole read says it, with its reason.
        }
    }
    QBuffer buffer;
    buffer.setData(xml);
    check.preset = buildPresetUP(&buffer, repository, source, &check.error);
    check.loads = check.preset != nullptr;
    if (check.preset)
        check.presetTypeId = check.preset->presetTypeId();
    return check;
}

std::unique_ptr<DPreset> PresetXmlReader::buildPresetUP(QIODevice *device, const DeviceConfigRepo *repository,
                                                        Source source, QString *reason)
{
    PresetXmlReader reader(device, source);
    const PresetDescription *description = repository->configByPresetTypeId(reader.presetTypeId());
    if (!description) {
        if (reason)
            *reason = reader.typeRefusal();
        return {};
    }
    // readPreset replaces the device item (or gives up, and the preset with it).
    std::unique_ptr<DPreset> preset = DPreset::createForReplacedDeviceItem(description);
    if (!reader.readPreset(preset.get())) {
        if (reason)
            *reason = reader.errorString();
        return {};
    }
    return preset;
}

std::unique_ptr<DPreset> PresetXmlReader::buildPresetUP(const QString &fileName, const DeviceConfigRepo *repository,
                                                        QString *reason)
{
    if (!QFile::exists(fileName)) {
        if (reason)
            *reason = QStringLiteral("The file does not exist.");
        return {};
    }
    QFile file(fileName);
    return buildPresetUP(&file, repository, Source::File, reason);
}

DPreset *PresetXmlReader::buildPreset(QIODevice *device, const DeviceConfigRepo *repository, QObject *parent)
{
    std::unique_ptr<DPreset> preset = buildPresetUP(device, repository);
    if (preset)
        preset->setParent(parent);
    return preset.release();
}

DPreset *PresetXmlReader::buildPreset(const QString &fileName, const DeviceConfigRepo *repository, QObject *parent)
{
    std::unique_ptr<DPreset> preset = buildPresetUP(fileName, repository);
    if (preset)
        preset->setParent(parent);
    return preset.release();
}

} // namespace Zan
