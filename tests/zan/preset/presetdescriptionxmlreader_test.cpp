/*
 * Feeds XML grammar files and short inline documents to PresetDescriptionXmlReader and checks the
 * PresetDescription that results. The fixture registers a base file before each test, so that a
 * document can build on it with an inherit element; a document then describes its kinds and
 * finally connects them in family elements. Order matters throughout, and several tests show what
 * is skipped, logged or thrown when it is not kept. Unknown elements and types are mostly logged
 * and passed over, while unreadable numbers, broken references and malformed XML end in a
 * PresetDescriptionError.
 */
#include "support/logcapture.h"
#include "support/testdata.h"

#include "zan/common/exception.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QBuffer>
#include <QColor>
#include <QMetaType>

#include <gtest/gtest.h>

#include <limits>

using namespace Zan;

namespace {

// Kept apart from doc() so that tests can also supply their own document element, or a broken one.
const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A reader that knows the base fixture "test-base".
class PresetDescriptionXmlReaderTest : public ::testing::Test
{
protected:
    // Runs before each test on a new reader, so bases added inside one test are not seen by
    // another.
    void SetUp() override { reader.addBaseFile(TestData::path(QStringLiteral("preset/base.fax"))); }

    // Reads a document given as text into description.
    void read(const QByteArray &document)
    {
        QBuffer buffer;
        buffer.setData(document);
        // The buffer has to be open for reading before the reader gets it; a QBuffer does not open
        // itself.
        buffer.open(QIODevice::ReadOnly);
        reader.read(&buffer, &description);
    }

    // The message of the PresetDescriptionError that reading the document throws.
    QString errorOf(const QByteArray &document)
    {
        // A new description for each call keeps the kinds of a document that failed halfway from
        // causing duplicate errors in the next one. The reader, in contrast, is reused, so it must
        // be able to start afresh after an error.
        PresetDescription fresh;
        QBuffer buffer;
        buffer.setData(document);
        buffer.open(QIODevice::ReadOnly);
        try {
            reader.read(&buffer, &fresh);
        } catch (const PresetDescriptionError &error) {
            return QString::fromUtf8(error.what());
        }
        // Not a possible message of the reader, so a document that is accepted by mistake fails
        // both the exact and the prefix comparison.
        return QStringLiteral("<no error>");
    }

    // Gives null for a tag that was not described; tests assert on that before they look inside.
    // The pointer belongs to the description and must not be deleted.
    const TreeItemDescription *kind(const char *tag) const
    {
        return description.itemDescriptionByXmlTag(QString::fromLatin1(tag));
    }

    PresetDescriptionXmlReader reader;
    PresetDescription description;
};

// A configuration with a name and the given body.
QByteArray doc(const QByteArray &body)
{
    // The name "t" is what later appears as the place in messages such as "PresetDescriptionError
    // in t: ...".
    return Head + "<configuration name=\"t\">" + body + "</configuration>";
}

// The name is the tag in capitals, so "gain" is called "GAIN". Further elements go in last because
// the reader takes them into account only once name, tag and type are known.
QByteArray kindXml(const QByteArray &tag, const QByteArray &type, const QByteArray &more = QByteArray())
{
    return "<tree-item-properties><name>" + tag.toUpper() + "</name><xml-tag>" + tag + "</xml-tag><type>" + type
        + "</type>" + more + "</tree-item-properties>";
}

} // namespace

TEST_F(PresetDescriptionXmlReaderTest, ReadsAFamilyOnItsBase)
{
    reader.readDescription(TestData::path(QStringLiteral("preset/family.fax")), &description);

    EXPECT_EQ(description.name(), QStringLiteral("test-family"));
    EXPECT_EQ(description.rootXmlTag(), QStringLiteral("configuration"));
    EXPECT_FALSE(description.hasRoutingMatrix()); // from the base
    // The base contributes 6 kinds, as the test of duplicate bases shows, so 4 come from the
    // family file.
    EXPECT_EQ(description.itemDescriptions().size(), 10);

    const TreeItemDescription *gain = kind("gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->qType(), int(QMetaType::Double));
    EXPECT_EQ(gain->unit(), QStringLiteral("dB"));
    EXPECT_EQ(gain->min(), -80.0);
    EXPECT_EQ(gain->max(), 20.0);
    EXPECT_EQ(gain->transformFactor(), 10.0);
    EXPECT_EQ(gain->transformOffset(), 800.0);
    // The binary value is value * factor + offset: 0 * 10 + 800 = 800. By the same rule the limits
    // -80 and 20 map to 0 and 1000.
    EXPECT_EQ(gain->binaryValueFromVariant(0.0), 800);

    // Defaults arrive converted to the type of their kind, not as the text in the file: a string,
    // a bool, an int and, for the enumeration below, the number of the choice.
    EXPECT_EQ(kind("name")->defaultValue(), QVariant(QStringLiteral("New Preset")));
    EXPECT_EQ(kind("mute")->defaultValue(), QVariant(true));
    EXPECT_EQ(kind("delay")->defaultValue(), QVariant(12));
    EXPECT_EQ(kind("samplerate")->valueList(), QStringList({QStringLiteral("44100"), QStringLiteral("48000")}));
    EXPECT_EQ(kind("ir-windowing")->qType(), TreeItemDescription::EnumerationType);
    EXPECT_EQ(kind("ir-windowing")->defaultValue(), QVariant(1));
    // The type id of a float vector is assigned at run time, so it has to be asked for and cannot
    // be written as a constant.
    EXPECT_EQ(kind("fir")->qType(), registerFloatVectorMetaType());
    // This name belongs to the root kind and is separate from the description's own name,
    // "test-family".
    EXPECT_EQ(kind("configuration")->name(), QStringLiteral("Test Family"));
    EXPECT_EQ(kind("configuration")->qType(), int(QMetaType::Void));

    // Children in file order; absent counts mean exactly one.
    const auto device = description.itemConnection(QStringLiteral("configuration"), QStringLiteral("device"));
    EXPECT_EQ(device.minElements, 1);
    EXPECT_EQ(device.maxElements, 1);
    const auto &children = kind("device")->children();
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children.at(0).child->xmlTag(), QStringLiteral("name"));
    EXPECT_EQ(children.at(1).child->xmlTag(), QStringLiteral("output"));
    EXPECT_EQ(children.at(1).maxElements, 6);
    const auto delay = description.itemConnection(QStringLiteral("output"), QStringLiteral("delay"));
    EXPECT_EQ(delay.minElements, 0);
    EXPECT_EQ(delay.maxElements, 2);
    // Output 5 and delay 1 are the last indices allowed by the maximum counts 6 and 2, so this
    // address sits on the edge at both levels.
    EXPECT_TRUE(description.hasAddress(TIAddr{DeviceTag, OutputTag, 5, DelayTag, 1}));
}

TEST_F(PresetDescriptionXmlReaderTest, AlternativeValuesPointAtTheValueBeforeThem)
{
    PresetDescription base;
    // The base file is read here as a document in its own right, into its own description.
    reader.readDescription(TestData::path(QStringLiteral("preset/base.fax")), &base);
    const TreeItemDescription *windowing = base.itemDescriptionByXmlTag(QStringLiteral("ir-windowing"));
    ASSERT_NE(windowing, nullptr);
    // Text from a value list is turned into its number. An alternative shares the number of the
    // value before it instead of taking the next one, so adding one does not shift the values that
    // follow.
    EXPECT_EQ(windowing->binaryValueFromValueListString(QStringLiteral("false")), 0);
    EXPECT_EQ(windowing->binaryValueFromValueListString(QStringLiteral("true")), 1);
    EXPECT_EQ(windowing->binaryValueFromValueListString(QStringLiteral("Manual")), 2);
}

TEST_F(PresetDescriptionXmlReaderTest, RoutingMatrixFlagIsAnUntrimmedPrefix)
{
    // Only the first characters count, and they must be exactly "true": "trueish" sets the flag,
    // while a leading space or a capital clears it. The root-item text is treated differently, as
    // it is trimmed.
    const struct
    {
        QByteArray text;
        bool flag;
    } cases[] = {{"true", true}, {" true", false}, {"trueish", true}, {"True", false}, {"false", false}};
    for (const auto &c : cases) {
        PresetDescription fresh;
        QBuffer buffer;
        buffer.setData(doc("<routing-matrix>" + c.text + "</routing-matrix>"));
        buffer.open(QIODevice::ReadOnly);
        reader.read(&buffer, &fresh);
        EXPECT_EQ(fresh.hasRoutingMatrix(), c.flag) << c.text.constData();
    }
}

TEST_F(PresetDescriptionXmlReaderTest, KindIsCreatedOnceNameTagAndTypeAreKnown)
{
    // The capture has to exist before the document is read, or the messages would be missed.
    LogCapture log;
    // The kind "early" has its unit and minimum before the type and its maximum after it. The
    // minimum "x" is no number and would make the reader throw if it were parsed. The other
    // entries lack a type, have an empty name, or use an unknown type.
    read(doc("<unknown-top><x>1</x></unknown-top>"
             "<tree-item-properties><name>Early</name><xml-tag>early</xml-tag><unit>dB</unit><min>x</min>"
             "<type>double</type><max>5</max></tree-item-properties>"
             "<tree-item-properties><name>No Type</name><xml-tag>notype</xml-tag></tree-item-properties>"
             "<tree-item-properties><name></name><xml-tag>noname</xml-tag><type>int</type></tree-item-properties>"
             + kindXml("odd", "NoSuchType")));
    ASSERT_NE(kind("early"), nullptr);
    EXPECT_EQ(kind("early")->unit(), QString()); // came before the type
    EXPECT_EQ(kind("early")->min(), std::numeric_limits<double>::lowest()); // skipped, not parsed
    EXPECT_EQ(kind("early")->max(), 5.0);
    EXPECT_EQ(kind("notype"), nullptr);
    EXPECT_EQ(kind("noname"), nullptr);
    // An unknown type does not prevent the kind: it is created with UnknownType and logged as
    // critical, so families can still refer to its tag.
    ASSERT_NE(kind("odd"), nullptr);
    EXPECT_EQ(kind("odd")->qType(), int(QMetaType::UnknownType));
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Unknown type in Config file:", "NoSuchType"})) << log.text().toStdString();
}

// Only the value types presets store make a typed kind; any other name, also one Qt knows (a paint
// device's default aborted a process without a QGuiApplication), is an unknown type.
TEST_F(PresetDescriptionXmlReaderTest, OnlyTheStoredValueTypesMakeATypedKind)
{
    // The last six names are refused even where Qt has such a type: "float", for example, is not
    // accepted in place of "double".
    const struct
    {
        const char *name;
        int type;
    } cases[] = {
        {"void", QMetaType::Void},
        {"bool", QMetaType::Bool},
        {"int", QMetaType::Int},
        {"double", QMetaType::Double},
        {"QString", QMetaType::QString},
        {"QColor", QMetaType::QColor},
        {"FloatVector", registerFloatVectorMetaType()},
        {"enum", TreeItemDescription::EnumerationType},
        {"QBitmap", QMetaType::UnknownType},
        {"QPixmap", QMetaType::UnknownType},
        {"QCursor", QMetaType::UnknownType},
        {"QStringList", QMetaType::UnknownType},
        {"QObject*", QMetaType::UnknownType},
        {"float", QMetaType::UnknownType},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew in each round, so a message from an earlier type cannot satisfy the check
        // for the current one.
        LogCapture log;
        // All cases use the tag "k", which a shared description would reject as a duplicate from
        // the second round on.
        PresetDescription fresh;
        QBuffer buffer;
        buffer.setData(doc(kindXml("k", c.name)));
        buffer.open(QIODevice::ReadOnly);
        reader.read(&buffer, &fresh);
        const TreeItemDescription *k = fresh.itemDescriptionByXmlTag(QStringLiteral("k"));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->qType(), c.type);
        // Comparing the two conditions checks both directions: unknown types must be logged, and
        // supported ones must not be.
        EXPECT_EQ(log.has(QtCriticalMsg, {"Unknown type in Config file:", c.name}), c.type == QMetaType::UnknownType)
            << log.text().toStdString();
    }
}

TEST_F(PresetDescriptionXmlReaderTest, DefaultsOfUnsupportedTypesAreLoggedAndIgnored)
{
    LogCapture log;
    read(doc(kindXml("colour", "QColor", "<default-value>#ff0000</default-value>")
             + kindXml("fir", "FloatVector", "<default-value>1 2</default-value>")
             + kindXml("values", "enum",
                       "<value-list><value0>A</value0><bogus>b</bogus><value1>B</value1></value-list>")
             + kindXml("empty", "QString", "<value-list></value-list>")));
    // The kind survives its unreadable default and falls back to an empty value of its type: an
    // invalid colour here, a vector without elements below.
    EXPECT_FALSE(kind("colour")->defaultValue().value<QColor>().isValid());
    EXPECT_TRUE(variantToFloatVector(kind("fir")->defaultValue()).isEmpty());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"readData called for unsupported type", "default-value", "#ff0000"}));
    EXPECT_TRUE(log.has(QtCriticalMsg, {"readData called for unsupported type", "1 2"}));
    // The unknown element leaves no gap, so B directly follows A and has index 1.
    EXPECT_EQ(kind("values")->valueList(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Unknown element in value list:", "bogus", "Ignoring."}));
    // An empty value-list element counts as having no list, so the kind is not limited to an empty
    // set of choices.
    EXPECT_FALSE(kind("empty")->hasValueList());
}

TEST_F(PresetDescriptionXmlReaderTest, UnknownFamilyElementsAreLoggedAndSkipped)
{
    LogCapture log;
    // Both foreign elements contain a child element of their own. They must be skipped with all
    // their content, since a child without an xml-tag inside a family is an error.
    read(doc(kindXml("a", "void") + kindXml("b", "void")
             + "<family><parent>a</parent><helper><child/></helper><extra><child/></extra>"
               "<child field=\"x\"><xml-tag>b</xml-tag><note>n</note></child></family>"));
    // The real child is still connected after the skipped elements, and with no counts given its
    // maximum is 1.
    EXPECT_EQ(description.nMaxChildren(QStringLiteral("a"), QStringLiteral("b")), 1);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Unknown element tag in family:", "extra"}));
    // A helper element is passed over silently, unlike other unknown tags in a family.
    EXPECT_FALSE(log.has(QtWarningMsg, {"helper"}));
}

TEST_F(PresetDescriptionXmlReaderTest, DocumentElementIsFoundInAnyCase)
{
    // The comment ahead of the document element is skipped, and the spaces around the root tag are
    // removed.
    read(Head + "<!-- note --><CONFIGURATION name=\"caps\"><root-item> top </root-item></CONFIGURATION>");
    EXPECT_EQ(description.name(), QStringLiteral("caps"));
    EXPECT_EQ(description.rootXmlTag(), QStringLiteral("top"));
}

TEST_F(PresetDescriptionXmlReaderTest, ErrorsCarryPlaceAndReason)
{
    // The place in the message tells the stage: "xmlread" for text that is no number, the
    // description's name for a rule of the grammar, "xmlreader" for a document that is malformed
    // or has the wrong document element. The offset 1.5 fails because transform-offset is read as
    // an integer. Inherit works only ahead of the first kind, and a base kind such as gain cannot
    // be described again. A null message means that only the prefix is compared.
    const struct
    {
        QByteArray document;
        const char *message;
    } cases[] = {
        {doc(kindXml("a", "int", "<transform-offset>1.5</transform-offset>")),
         "PresetDescriptionError in xmlread: readInt failed on: 1.5"},
        {doc(kindXml("a", "int", "<default-value>7x</default-value>")),
         "PresetDescriptionError in xmlread: readInt failed on: 7x"},
        {doc(kindXml("a", "double", "<max>big</max>")), "PresetDescriptionError in xmlread: readDouble failed on: big"},
        {doc(kindXml("a", "void") + "<family><child><xml-tag>a</xml-tag></child></family>"),
         "PresetDescriptionError in t: Error in config file: <child> in <family> defined before <parent>."},
        {doc(kindXml("a", "void") + "<family><parent>a</parent><child><min-elements>2</min-elements></child></family>"),
         "PresetDescriptionError in t: Error in config file: <child> of a has no <xml-tag>."},
        {doc("<inherit>nobody</inherit>"), "PresetDescriptionError in t: Base nobody not available"},
        {doc("<inherit>test-base</inherit>" + kindXml("gain", "double")),
         "PresetDescriptionError in t: Duplicate definition of gain"},
        {doc(kindXml("a", "void") + "<inherit>test-base</inherit>"),
         "PresetDescriptionError in t: inheritFrom can't be called after descriptions are assigned"},
        {doc(kindXml("a", "void") + "<family><parent>a</parent><child><xml-tag>a</xml-tag></child></family>"),
         "PresetDescriptionError in t: Can't connect a to itself"},
        {doc(kindXml("a", "void") + "<family><parent>a</parent><child><xml-tag>b</xml-tag></child></family>"),
         "PresetDescriptionError in t: Can't add <child> b to <parent> a."},
        {Head + "<configuration name=\"t\"><root-item>a</wrong></configuration>", nullptr},
        {Head + "<other name=\"x\"/>", nullptr},
        {Head + "<configuration name=\"t\"><root-item>a</root-item>", nullptr},
        {QByteArray(), nullptr},
    };
    // One reader handles all documents in turn, so each case also shows that the failures before
    // it left nothing behind that disturbs it.
    for (const auto &c : cases) {
        const QString message = errorOf(c.document);
        if (c.message)
            EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.document.constData();
        else
            EXPECT_TRUE(message.startsWith(QLatin1String("PresetDescriptionError in xmlreader: ")))
                << message.toStdString() << " for " << c.document.constData();
    }
}

TEST_F(PresetDescriptionXmlReaderTest, MissingFileCannotBeOpened)
{
    const QString missing = TestData::path(QStringLiteral("preset/no-such.fax"));
    try {
        reader.readDescription(missing, &description);
        // Reached only if nothing was thrown; FAIL then leaves the test at once.
        FAIL() << "no error";
    } catch (const PresetDescriptionError &error) {
        // Here the place is the path of the file, since no description name has been read yet.
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("PresetDescriptionError in %1: Could not open").arg(missing));
    }
    // A missing base is reported when it is added, not later when a document tries to inherit from
    // it.
    EXPECT_THROW(reader.addBaseFile(missing), PresetDescriptionError);
}

TEST_F(PresetDescriptionXmlReaderTest, FirstBaseOfANameIsKept)
{
    // Adding a second base of a known name is no error; the later file is simply ignored. The 6
    // kinds and the absence of "other" show that the first one is still in use.
    reader.addBaseFile(TestData::path(QStringLiteral("preset/base_duplicate.fax")));
    read(doc("<inherit>test-base</inherit>"));
    EXPECT_EQ(description.itemDescriptions().size(), 6);
    EXPECT_NE(kind("ir-windowing"), nullptr);
    EXPECT_EQ(kind("other"), nullptr);

    // A family can itself serve as a base.
    reader.addBaseFile(TestData::path(QStringLiteral("preset/family.fax")));
    // The shared description already holds kinds, and inheriting into it a second time would
    // throw, so this step needs one of its own.
    PresetDescription onFamily;
    QBuffer buffer;
    buffer.setData(doc("<inherit>test-family</inherit>"));
    buffer.open(QIODevice::ReadOnly);
    reader.read(&buffer, &onFamily);
    // Inheritance works over two levels: the count is the same 10 as for the family itself, which
    // includes the 6 kinds of test-base, and the root tag is passed on too.
    EXPECT_EQ(onFamily.itemDescriptions().size(), 10);
    EXPECT_EQ(onFamily.rootXmlTag(), QStringLiteral("configuration"));
}
