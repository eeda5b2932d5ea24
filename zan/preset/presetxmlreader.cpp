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
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QColor>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QSettings>
#include <QTextCodec>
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

// Whether Qt's reader meets a document type declaration in the document's prolog, where alone one may
// stand. It reads in every encoding the reader accepts, so no spelling of the bytes hides one; the
// entities are declared there but expand only in the elements after it, which are not read.
bool readerMeetsDocumentType(const QByteArray &content)
{
    QXmlStreamReader prolog(content);
    while (!prolog.atEnd()) {
        switch (prolog.readNext()) {
        case QXmlStreamReader::DTD:
            return true;
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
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
        PresetXmlDetail::Refusal refusal = PresetXmlDetail::refusalBeforeParsing(scannableText(content), MaxAttributesPerElement);
        if (refusal == PresetXmlDetail::Refusal::None && readerMeetsDocumentType(content))
            refusal = PresetXmlDetail::Refusal::DocumentType;
        switch (refusal) {
        case PresetXmlDetail::Refusal::DocumentType:
            m_refusal = QStringLiteral("Preset XML with a document type declaration (DOCTYPE); presets take none");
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
        if (m_xml.readNext() != QXmlStreamReader::StartElement)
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

std::unique_ptr<TreeItem> PresetXmlReader::readTree(const PresetDescription *description)
{
    std::unique_ptr<TreeItem> tree;
    m_error.clear();
    try {
        if (!m_refusal.isEmpty())
            throw TreeImportFailure(m_refusal);
        const qint64 setting = maxXmlBytesSetting();
        const qint64 bound = setting > 0 ? setting : presetXmlBoundBytes(description, DefaultMaxXmlBytes);
        if (m_contentBytes > bound)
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

std::unique_ptr<TreeItem> PresetXmlReader::read(const PresetDescription *description)
{
    if (m_presetTypeId == PresetTypeIdNotSet || m_presetTypeId == PresetTypeIdNoDocument)
        return {};
    std::unique_ptr<TreeItem> tree;
    while (m_xml.readNextStartElement()) {
        const QString tag = m_xml.name().toString();
        if (tag == RoutingConnectionTag) {
            readRoutingConnection();
            continue;
        }
        const TreeItemDescription *kind = description->itemDescriptionByXmlTag(tag);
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
    QHash<QString, int> counts;
    while (m_xml.readNextStartElement()) {
        const QString tag = m_xml.name().toString();
        const int index = counts[tag]++;
        if (!description->itemDescriptionByXmlTag(tag)) {
            m_xml.skipCurrentElement();
            continue;
        }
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
    const QString name = m_xml.name().toString();
    const qint64 line = m_xml.lineNumber();
    const QString text = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
    if (m_xml.hasError())
        return;
    const TreeItemDescription *description = item->description();
    const Parser parser = parserFor(description);
    if (!parser) {
        qCWarning(Zan::lcPreset) << "Unknown data type in" << name << ":" << description->qType();
        return;
    }
    const ParsedValue value = parser(text);
    if (!value) {
        qCWarning(Zan::lcPreset) << "Error while parsing item:" << name << text;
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
