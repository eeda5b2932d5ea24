/*
 * Parses an XML description file into a PresetDescription by pulling elements from a stream
 * reader. A DescriptionParser lives for one document: read finds the configuration element and
 * hands the children it knows to functions that consume them up to their end tags, which keeps the
 * nested loops in step. The description is filled in place, so a document that throws halfway
 * leaves its earlier parts behind. Base files are kept by name for others to inherit from, so a
 * base must be added before the files that name it, other bases included.
 */
#include "zan/preset/presetdescriptionxmlreader.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitemdescription.h"

#include <QDebug>
#include <QFile>
#include <QMetaType>
#include <QXmlStreamReader>

namespace Zan {

namespace {

using Bases = std::map<QString, std::unique_ptr<PresetDescription>>;

// The value types presets store (the preset reader's parsers). Any other type Qt knows by name is
// unknown here: a kind's default of it is made at once, and some (QBitmap, QPixmap, QCursor) end the
// process where no QGuiApplication exists.
bool isStoredType(int type)
{
    switch (type) {
    case QMetaType::Void:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QColor:
        return true;
    default:
        return type == registerFloatVectorMetaType();
    }
}

// One pass over one document.
class DescriptionParser
{
public:
    DescriptionParser(QIODevice *device, PresetDescription *description, const Bases &bases)
        : m_xml(device)
        , m_description(description)
        , m_bases(bases)
    {
    }

    void read();

private:
    void readTreeItemProperties();
    void readFamily();
    void readChild(const QString &parentTag);
    void readValueList(TreeItemDescription *kind);
    void readData(TreeItemDescription *kind);
    QString readCharacters();
    QString readUntrimmed();
    bool readBoolean();
    double readDouble();
    int readInt();
    [[noreturn]] void throwXmlError();
    void checkXml();
    [[noreturn]] void throwConfigError(const QString &reason);

    QXmlStreamReader m_xml;
    PresetDescription *m_description;
    // Held by reference: the map must outlive the parser, which exists only for a single read.
    const Bases &m_bases;
};

void DescriptionParser::throwXmlError()
{
    throw PresetDescriptionError(QStringLiteral("xmlreader"), m_xml.errorString());
}

// The stream reader records errors instead of throwing, and the element loops then simply end.
// Checking after a loop tells a broken document from a finished element.
void DescriptionParser::checkXml()
{
    if (m_xml.hasError())
        throwXmlError();
}

void DescriptionParser::throwConfigError(const QString &reason)
{
    throw PresetDescriptionError(m_description->name(), reason);
}

void DescriptionParser::read()
{
    // Elements before or around the configuration element are passed over, whatever their names. A
    // parse error also makes atEnd true, so it ends the loop and is thrown by the check below.
    while (!m_xml.atEnd()) {
        if (m_xml.readNext() == QXmlStreamReader::StartElement
            && m_xml.name().compare(QLatin1String("configuration"), Qt::CaseInsensitive) == 0)
            break;
    }
    checkXml();
    if (m_xml.atEnd() || !m_xml.isStartElement()) {
        m_xml.raiseError(QStringLiteral("No configuration element found"));
        throwXmlError();
    }

    // Set before the children are read, because inheritFrom and the other building calls put the
    // name in their errors.
    m_description->setName(m_xml.attributes().value(QLatin1String("name")).toString());

    while (m_xml.readNextStartElement()) {
        const QStringRef name = m_xml.name();
        if (name == QLatin1String("inherit")) {
            const QString baseName = readCharacters();
            const auto base = m_bases.find(baseName);
            if (base == m_bases.end())
                throwConfigError(QStringLiteral("Base %1 not available").arg(baseName));
            // inheritFrom throws once this document has described an item, so the inherit element
            // must come before those. It also overwrites the root tag and the routing flag, so
            // root-item and routing-matrix override the base only when they come later.
            m_description->inheritFrom(base->second.get());
        } else if (name == QLatin1String("root-item")) {
            m_description->setRootXmlTag(readCharacters());
        } else if (name == QLatin1String("routing-matrix")) {
            m_description->setHasRoutingMatrix(readBoolean());
        } else if (name == QLatin1String("tree-item-properties")) {
            readTreeItemProperties();
        } else if (name == QLatin1String("family")) {
            readFamily();
        } else {
            m_xml.skipCurrentElement();
        }
        checkXml();
    }
    checkXml();
}

// Name, tag and type may come in whatever order, but a min that stands before the last of them is
// dropped. If one of the three is missing, or the name or tag is empty, no kind is created and no
// error is raised.
void DescriptionParser::readTreeItemProperties()
{
    QString name;
    QString tag;
    int type = QMetaType::UnknownType;
    bool haveType = false;
    TreeItemDescription *kind = nullptr;

    while (m_xml.readNextStartElement()) {
        const QStringRef element = m_xml.name();
        if (!kind) {
            // Properties other than the three that create the kind are skipped until it exists.
            if (element == QLatin1String("name")) {
                name = readCharacters();
            } else if (element == QLatin1String("xml-tag")) {
                tag = readCharacters();
            } else if (element == QLatin1String("type")) {
                const QString typeName = readCharacters();
                if (typeName == QLatin1String("enum")) {
                    type = TreeItemDescription::EnumerationType;
                } else {
                    type = QMetaType::type(typeName.toUtf8().constData());
                    if (!isStoredType(type))
                        type = QMetaType::UnknownType;
                    if (type == QMetaType::UnknownType)
                        qCCritical(Zan::lcPreset) << "Unknown type in Config file:" << typeName;
                }
                // Set for an unknown type as well, so the kind still exists and a family can name
                // its tag.
                haveType = true;
            } else {
                m_xml.skipCurrentElement();
            }
            if (!name.isEmpty() && !tag.isEmpty() && haveType)
                kind = m_description->createTreeItemDescription(name, tag, type);
            continue;
        }

        if (element == QLatin1String("unit"))
            kind->setUnit(readCharacters());
        else if (element == QLatin1String("min"))
            kind->setMin(readDouble());
        else if (element == QLatin1String("max"))
            kind->setMax(readDouble());
        else if (element == QLatin1String("default-value"))
            readData(kind);
        else if (element == QLatin1String("value-list"))
            readValueList(kind);
        else if (element == QLatin1String("transform-factor"))
            kind->setTransformFactor(readDouble());
        else if (element == QLatin1String("transform-offset"))
            kind->setTransformOffset(readInt());
        else
            m_xml.skipCurrentElement();
    }
    checkXml();
}

void DescriptionParser::readData(TreeItemDescription *kind)
{
    switch (kind->qType()) {
    case QMetaType::Bool:
        kind->setDefaultValue(readBoolean());
        break;
    case QMetaType::Int:
        kind->setDefaultValue(readInt());
        break;
    case QMetaType::Double:
        kind->setDefaultValue(readDouble());
        break;
    case QMetaType::QString:
    case TreeItemDescription::EnumerationType:
        kind->setDefaultValue(readCharacters());
        break;
    default: {
        // name() refers to the reader's own buffer, so the copy is made before readCharacters
        // moves on. Reading the text also consumes the element, which the calling loop relies on.
        const QString element = m_xml.name().toString();
        const QString text = readCharacters();
        qCCritical(Zan::lcPreset) << "readData called for unsupported type" << kind->qType() << ":" << element << text;
        break;
    }
    }
}

void DescriptionParser::readValueList(TreeItemDescription *kind)
{
    QStringList values;
    // Maps an alternative text to the index of its value: after the values a and b, an alt-value c
    // is stored as c to 1, since two values have been read by then.
    QHash<QString, int> alternatives;
    while (m_xml.readNextStartElement()) {
        const QStringRef element = m_xml.name();
        // Tested by prefix, so value and longer names such as value1 both count; alt-value begins
        // differently and reaches the next branch.
        if (element.startsWith(QLatin1String("value"))) {
            values.append(readCharacters());
        } else if (element.startsWith(QLatin1String("alt-value"))) {
            // Stands for the value read just before it.
            alternatives.insert(readCharacters(), values.size() - 1);
        } else {
            const QString name = element.toString();
            // IncludeChildElements lets an unknown element hold nested markup; the default mode
            // would raise an error there.
            const QString text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            qCCritical(Zan::lcPreset) << "Unknown element in value list:" << name << text << "Ignoring.";
        }
        checkXml();
    }
    checkXml();
    if (!values.isEmpty())
        kind->setValueList(values, alternatives);
}

void DescriptionParser::readFamily()
{
    QString parentTag;
    bool haveParent = false;
    while (m_xml.readNextStartElement()) {
        const QStringRef element = m_xml.name();
        if (element == QLatin1String("parent")) {
            parentTag = readCharacters();
            haveParent = true;
        } else if (element == QLatin1String("child")) {
            // A parent applies to the children that follow it, so one family may name several
            // parents in turn.
            if (!haveParent)
                throwConfigError(
                    QStringLiteral("Error in config file: <child> in <family> defined before <parent>."));
            readChild(parentTag);
        } else if (element == QLatin1String("helper")) {
            m_xml.skipCurrentElement();
        } else {
            qCWarning(Zan::lcPreset) << "Unknown element tag in family:" << element;
            m_xml.skipCurrentElement();
        }
        checkXml();
    }
    checkXml();
}

void DescriptionParser::readChild(const QString &parentTag)
{
    QString tag;
    // A child that gives no counts is connected with a minimum and a maximum of 1.
    int minElements = 1;
    int maxElements = 1;
    while (m_xml.readNextStartElement()) {
        const QStringRef element = m_xml.name();
        if (element == QLatin1String("xml-tag"))
            tag = readCharacters();
        else if (element == QLatin1String("min-elements"))
            minElements = readInt();
        else if (element == QLatin1String("max-elements"))
            maxElements = readInt();
        else
            m_xml.skipCurrentElement();
    }
    checkXml();
    if (tag.isEmpty())
        throwConfigError(QStringLiteral("Error in config file: <child> of %1 has no <xml-tag>.").arg(parentTag));
    // Connecting looks both kinds up by tag, so they must have been described or inherited by now;
    // a family therefore follows the tree-item-properties it refers to.
    m_description->connectTreeItemProperties(parentTag, tag, minElements, maxElements);
}

QString DescriptionParser::readUntrimmed()
{
    // Consumes the element up to its end tag. A child element inside raises a reader error, which
    // checkXml turns into an exception.
    const QString text = m_xml.readElementText();
    checkXml();
    return text;
}

QString DescriptionParser::readCharacters()
{
    return readUntrimmed().trimmed();
}

// Only the start of the untrimmed text counts: true followed by a line break is true, while a
// leading space, True or 1 gives false without an error.
bool DescriptionParser::readBoolean()
{
    return readUntrimmed().startsWith(QLatin1String("true"));
}

double DescriptionParser::readDouble()
{
    const QString text = readCharacters();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw PresetDescriptionError(QStringLiteral("xmlread"), QStringLiteral("readDouble failed on: %1").arg(text));
    return value;
}

int DescriptionParser::readInt()
{
    const QString text = readCharacters();
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw PresetDescriptionError(QStringLiteral("xmlread"), QStringLiteral("readInt failed on: %1").arg(text));
    return value;
}

} // namespace

PresetDescriptionXmlReader::PresetDescriptionXmlReader()
{
    // Must happen before parsing: QMetaType::type finds FloatVector by name only once it is
    // registered.
    registerFloatVectorMetaType();
}

PresetDescriptionXmlReader::~PresetDescriptionXmlReader() = default;

void PresetDescriptionXmlReader::addBaseFile(const QString &fileName)
{
    auto base = std::make_unique<PresetDescription>(nullptr);
    // Read before it is stored, so a file that throws adds no base, and it can inherit only from
    // bases already in the map.
    readDescription(fileName, base.get());
    const QString name = base->name();
    m_bases.emplace(name, std::move(base)); // keeps an earlier base of that name
}

void PresetDescriptionXmlReader::readDescription(const QString &fileName, PresetDescription *description) const
{
    qCDebug(Zan::lcPreset) << "Reading" << fileName << "...";
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PresetDescriptionError(fileName, QStringLiteral("Could not open"));
    read(&file, description);
}

void PresetDescriptionXmlReader::read(QIODevice *device, PresetDescription *description) const
{
    // The stream state lives in a temporary parser, so calls share nothing but the bases, which
    // are only read here.
    DescriptionParser(device, description, m_bases).read();
}

} // namespace Zan
