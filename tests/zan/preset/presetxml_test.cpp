/*
 * Exercises the preset XML format in both directions: the exact text the writer gives, and what
 * the reader accepts, skips, logs or refuses. Most tests run on a small in-memory family of item
 * descriptions; document() wraps a fragment into a full preset document and readInto() loads it
 * into a preset. Round trips change the values in the tree first, write the preset, read it back
 * and compare tree, value types and routing cell by cell. Refusal tests compare the preset before
 * and after a failed read, because such a read must leave it untouched. The strictness for
 * out-of-range numbers depends on the source passed to the reader, a file or a stored copy.
 */
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlreader_p.h"
#include "zan/preset/presetxmlwriter.h"

#include "support/filesizelimit.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "support/testrepository.h"

#include "zan/common/exception.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/firtaps.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetxmlbound.h"
#include "zan/preset/treetags.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <memory>

using namespace Zan;

namespace {

// A family with one kind of every value type the format knows:
//   configuration -> device (1..1)
//   device -> name, samplerate, mute, delay192, colour, fir (FloatVector), spacer (void,
//             0..1), input (1..4), output (0..8)
//   input, output -> gain, ir-windowing (enumeration with alternative texts), eq (0..10)
//   eq -> eqtype (enumeration), frequency, gain
std::unique_ptr<PresetDescription> makeFamily(bool hasRoutingMatrix)
{
    auto d = std::make_unique<PresetDescription>();
    d->setName(QStringLiteral("xml"));
    d->setRootXmlTag(QStringLiteral("configuration"));
    d->setHasRoutingMatrix(hasRoutingMatrix);
    // These kinds carry no value. Apart from the spacer they get children below; the spacer has
    // none and shows how an element without content is written.
    for (const char *tag : {"configuration", "device", "input", "output", "eq", "spacer"})
        d->createTreeItemDescription(QString::fromLatin1(tag), QString::fromLatin1(tag), QMetaType::Void);
    TreeItemDescription *name = d->createTreeItemDescription("Name", "name", QMetaType::QString);
    // For a text the maximum is a length, and changeEveryValue() cuts its texts to it.
    name->setMax(22);
    name->setDefaultValue(QStringLiteral("NoName"));
    TreeItemDescription *rate = d->createTreeItemDescription("Samplerate", "samplerate", QMetaType::Int);
    rate->setDefaultValue(48000);
    // The type is Int, but with a value list the item works with the texts of the list: a rate
    // read from a document is compared with the string "96000" further down.
    rate->setValueList({"44100", "48000", "88200", "96000"}, {});
    d->createTreeItemDescription("Mute", "mute", QMetaType::Bool);
    TreeItemDescription *delay = d->createTreeItemDescription("Delay", "delay192", QMetaType::Int);
    delay->setMin(0);
    delay->setMax(1000000000);
    d->createTreeItemDescription("Colour", "colour", QMetaType::QColor);
    d->createTreeItemDescription("FIR", "fir", registerFloatVectorMetaType());
    TreeItemDescription *gain = d->createTreeItemDescription("Gain", "gain", QMetaType::Double);
    gain->setMin(-80);
    gain->setMax(20);
    // The factor of 10 sets a storage grid of 0.1, which is why a document's -12.26 is read as
    // -12.3.
    gain->setTransformFactor(10);
    gain->setTransformOffset(800);
    TreeItemDescription *frequency = d->createTreeItemDescription("Frequency", "frequency", QMetaType::Double);
    frequency->setMin(20);
    frequency->setMax(24000);
    frequency->setDefaultValue(1000.0);
    // By the same rule a factor of 2 gives steps of 0.5.
    frequency->setTransformFactor(2);
    TreeItemDescription *eqtype = d->createTreeItemDescription("EQ-Type", "eqtype", TreeItemDescription::EnumerationType);
    QStringList eqTypes;
    // The position in this list is the value of the enumeration: the text "Low Pass 6" reads as 0,
    // and an item set to int(EqHighShelf12) is written as "High Shelf 12".
    for (const char *text : EqtypeTexts)
        eqTypes << QString::fromLatin1(text);
    eqtype->setDefaultValue(QStringLiteral("Bell"));
    eqtype->setValueList(eqTypes, {});
    TreeItemDescription *windowing =
        d->createTreeItemDescription("Windowing", "ir-windowing", TreeItemDescription::EnumerationType);
    windowing->setDefaultValue(QStringLiteral("Automatic"));
    // The extra pairs are texts accepted on reading besides the list: "false" stands for 0 and
    // "true" for 1. The writer uses the list, so 1 is written as "Automatic".
    windowing->setValueList({"Off", "Automatic", "Manual"}, {{"false", 0}, {"true", 1}});

    const auto connect = [&d](const char *parent, const char *child, int min, int max) {
        d->connectTreeItemProperties(QString::fromLatin1(parent), QString::fromLatin1(child), min, max);
    };
    connect("configuration", "device", 1, 1);
    for (const char *leaf : {"name", "samplerate", "mute", "delay192", "colour", "fir"})
        connect("device", leaf, 1, 1);
    connect("device", "spacer", 0, 1);
    // A minimum of 1 puts one input into the default tree, while outputs start at none. Tests that
    // need routing cells therefore add outputs first.
    connect("device", "input", 1, 4);
    connect("device", "output", 0, 8);
    for (const char *channel : {"input", "output"}) {
        connect(channel, "gain", 1, 1);
        connect(channel, "ir-windowing", 1, 1);
        connect(channel, "eq", 0, 10);
    }
    connect("eq", "eqtype", 1, 1);
    connect("eq", "frequency", 1, 1);
    connect("eq", "gain", 1, 1);
    return d;
}

const PresetDescription *family(bool hasRoutingMatrix = true)
{
    // Built once, on the first call, and kept to the end of the program, so presets and
    // repositories can hold the plain pointer without owning it.
    static const std::unique_ptr<PresetDescription> withMatrix = makeFamily(true);
    static const std::unique_ptr<PresetDescription> withoutMatrix = makeFamily(false);
    return hasRoutingMatrix ? withMatrix.get() : withoutMatrix.get();
}

// Knows only the test family, under the id 77.
class FamilyRepo : public DeviceConfigRepo
{
public:
    const PresetDescription *configByPresetTypeId(PresetTypeId id) const override
    {
        // An unknown type id gives null, which makes buildPresetUP return null for the document
        // with id 78 below.
        return id == 77 ? family() : nullptr;
    }
    std::unique_ptr<PresetBinaryFileMapperInterface> buildBinaryMapperForPresetTypeId(PresetTypeId) const override
    {
        return nullptr;
    }
    const AbstractPresetPreprocessor *presetPreprocessor(DeviceTypeId) const override { return nullptr; }
};

TIAddr addr(const char *text)
{
    return TIAddr::fromString(QString::fromLatin1(text));
}

QByteArray xmlOf(const DPreset *preset)
{
    return PresetXmlWriter::presetToXml(preset);
}

// Reads a document into the preset; the reader opens the buffer itself.
bool readInto(DPreset *preset, const QByteArray &xml)
{
    // Left closed on purpose, since opening it is the reader's part; it only has to live until the
    // read has ended.
    QBuffer buffer;
    buffer.setData(xml);
    return PresetXmlReader(&buffer).readPreset(preset);
}

// A document of the test family around the given device content and further top-level elements.
QByteArray document(const char *deviceContent, const char *after = "", const char *typeId = "77")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration preset-type-id=\"") + typeId
           + "\">\n<device>" + deviceContent + "</device>" + after + "</configuration>\n";
}

// Every leaf of both trees in pre-order: same tags, same value types and same texts.
void expectSameValues(const TreeItem *a, const TreeItem *b, const QString &where = QString())
{
    const QString here = where + QLatin1Char('/') + a->xmlTag();
    // ASSERT ends just the current call of this function, not the caller's test. The path built in
    // "here" tells which item differed.
    ASSERT_EQ(a->xmlTag(), b->xmlTag()) << here.toStdString();
    EXPECT_EQ(a->stringValue(), b->stringValue()) << here.toStdString();
    // The type is compared separately because QVariant's == can treat values of different numeric
    // types as equal, such as int 1 and double 1.0.
    EXPECT_EQ(a->data().userType(), b->data().userType()) << here.toStdString();
    EXPECT_TRUE(a->data() == b->data()) << here.toStdString() << " " << a->stringValue().toStdString();
    // The sizes must match before the loop indexes both lists in parallel. Children are matched by
    // position, so a change of order is a difference too.
    ASSERT_EQ(a->childItems().size(), b->childItems().size()) << here.toStdString();
    for (int i = 0; i < a->childItems().size(); ++i)
        expectSameValues(a->childItems().at(i), b->childItems().at(i), here);
}

void expectSameRouting(const DPreset *a, const DPreset *b)
{
    const RoutingMatrix *ma = a->routingMatrix();
    const RoutingMatrix *mb = b->routingMatrix();
    // Equal dimensions are asserted first, because the loops below use the first matrix's counts
    // to index both.
    ASSERT_EQ(ma->inputCount(), mb->inputCount());
    ASSERT_EQ(ma->outputCount(), mb->outputCount());
    for (int i = 0; i < ma->inputCount(); ++i) {
        for (int o = 0; o < ma->outputCount(); ++o) {
            EXPECT_EQ(ma->routingItem(i, o), mb->routingItem(i, o)) << i << "," << o;
            EXPECT_EQ(ma->gain(i, o), mb->gain(i, o)) << i << "," << o;
            EXPECT_EQ(ma->delay(i, o), mb->delay(i, o)) << i << "," << o;
        }
    }
}

// Gives every leaf a legal value other than its default, so that a value the reader drops or
// misreads shows up.
void changeEveryValue(TreeItem *root)
{
    // Counts the leaves, so that neighbouring items get different values and a value that ends up
    // in the wrong item is noticed.
    int n = 0;
    // A leaf is an item without children at this moment. That includes elements without a value,
    // which match none of the branches and stay as they are.
    for (TreeItem *item : filterSubtree(root, [](const TreeItem *i) { return i->childItems().isEmpty(); })) {
        ++n;
        const TreeItemDescription *d = item->description();
        const int type = d->qType();
        if (d->isEnumeration() || d->hasValueList()) {
            const int count = d->valueList().size();
            // An enumeration is set by its index and a plain value list by its text; n % count
            // keeps both within the list.
            item->setData(d->isEnumeration() ? QVariant((n % count)) : QVariant(d->valueList().at(n % count)));
        } else if (type == QMetaType::Bool) {
            item->setData(!item->data().toBool());
        } else if (type == QMetaType::Int || type == QMetaType::Double) {
            // Limits can be as wide as the type itself, so they are narrowed to a million either
            // way to keep the arithmetic below meaningful.
            const double min = std::max(d->min(), -1.0e6);
            const double max = std::min(d->max(), 1.0e6);
            const double step = 1.0 / std::max(1.0, std::fabs(d->transformFactor()));
            // The factor runs from 0.13 to 0.76 of the range, and a third of a step puts the
            // number off the storage grid. For the gain with n = 1 this is -80 + 100 * 0.20 + 0.1
            // / 3, about -59.97.
            double value = min + (max - min) * (0.13 + 0.07 * (n % 10)) + step / 3.0;
            // A whole-number item without scaling gets a whole number, since the reader treats a
            // text such as 1.5 as malformed for it.
            if (type == QMetaType::Int && d->transformFactor() == 1.0)
                value = std::floor(value);
            // A crossover FIR's tap count: a count a FIR takes.
            if (d->xmlTag() == TapsTag)
                value = 2 * (1 + n % 100);
            item->setData(value);
        } else if (type == QMetaType::QString) {
            // The text holds characters that XML must escape and one outside ASCII, so escaping
            // and encoding are both covered. It is cut to the item's length limit but keeps at
            // least one character.
            item->setData(QStringLiteral("<T&%1\"ä>").arg(n).left(std::max(1, int(std::min(d->max(), 22.0)))));
        } else if (type == QMetaType::QColor) {
            item->setData(QColor(0x12, 0x34, n % 256));
        } else if (type == registerFloatVectorMetaType()) {
            // One third and the tiny number need full float precision to survive as text. Four
            // taps keep the count even, as a FIR requires.
            item->setData(variantFromFloatVector({1.0f / 3.0f, -2.891839123e-22f, float(n), 0.0f}));
        }
    }
}

// Gives every child array up to three children (within its connection's limits), so that indices
// beyond 0 take part.
void growTree(TreeItem *item, bool largest = false)
{
    for (const TreeItemConnection &connection : item->description()->children()) {
        // Without "largest" the count is three, held within the limits: eq with 0 to 10 gives 3,
        // name with 1 to 1 gives 1 and input with 1 to 4 gives 3.
        const int count = largest ? connection.maxElements : std::min(connection.maxElements, std::max(connection.minElements, 3));
        item->resizeChildArray(connection.child->xmlTag(), count);
    }
    // Runs after the resizing, so that newly created children are grown as well.
    for (TreeItem *child : item->childItems())
        growTree(child, largest);
}

void setRoutingCells(RoutingMatrix *matrix)
{
    // Numbers the cells so that gains and delays are distinct. The flags repeat after two and
    // three cells, so their four combinations occur within any six consecutive cells.
    int n = 0;
    for (int i = 0; i < matrix->inputCount(); ++i) {
        for (int o = 0; o < matrix->outputCount(); ++o, ++n)
            matrix->setData(i, o, -6.25 + n * 0.5, n / 1000.0, n % 2 == 0, n % 3 == 0);
    }
}

} // namespace

TEST(PresetXmlWriterTest, DocumentLayoutAndValueTexts)
{
    // The family without a routing matrix keeps connections out of the document, which lets the
    // whole text be compared.
    DPreset preset(family(false), nullptr);
    preset.setPresetTypeId(6500);
    TreeItem *device = preset.deviceItem();
    device->setChildData("name", QStringLiteral("A<b>&c"));
    device->setChildData("mute", true);
    device->setChildData("delay192", 1000000000);
    device->setChildData("colour", QColor(255, 128, 0));
    device->setChildData("fir", variantFromFloatVector({1.0f, -0.5f}));
    // Created after the default children, and it follows the input in the expected text below
    // although the family connects it before the input.
    device->createChild(QStringLiteral("spacer"));
    TreeItem *eq = device->child(InputTag, 0)->createChild(EqTag);
    eq->setChildData("eqtype", int(EqHighShelf12));
    eq->setChildData("gain", -3.5);
    eq->setChildData("frequency", 0.7 * 100);

    // Each value stands on a line of its own, one level deeper than its tag, and tags without
    // content collapse to the short form. The taps are each followed by a space, so the blank at
    // the end of the fir line belongs to the format.
    const QByteArray expected = R"(<?xml version="1.0" encoding="UTF-8"?>
<configuration preset-type-id="6500">
    <device>
        <name>
            A&lt;b&gt;&amp;c
        </name>
        <samplerate>
            48000
        </samplerate>
        <mute>
            true
        </mute>
        <delay192>
            1000000000
        </delay192>
        <colour>
            #ff8000
        </colour>
        <fir>
            1.000000000e+00 -5.000000000e-01 
        </fir>
        <input>
            <gain>
                0
            </gain>
            <ir-windowing>
                Automatic
            </ir-windowing>
            <eq>
                <eqtype>
                    High Shelf 12
                </eqtype>
                <frequency>
                    70
                </frequency>
                <gain>
                    -3.5
                </gain>
            </eq>
        </input>
        <spacer/>
    </device>
</configuration>
)";
    EXPECT_EQ(xmlOf(&preset).toStdString(), expected.toStdString());
}

TEST(PresetXmlWriterTest, RoutingConnectionsForEveryCellWithSixDigitNumbers)
{
    DPreset preset(family(), nullptr);
    preset.setPresetTypeId(77);
    preset.deviceItem()->resizeChildArray(QStringLiteral("input"), 2);
    preset.deviceItem()->resizeChildArray(QStringLiteral("output"), 3);
    // Has to follow the resizing, since the matrix takes its dimensions from the tree: 2 inputs by
    // 3 outputs make the 6 connections counted below.
    preset.initRoutingMatrix();
    preset.routingMatrix()->setData(0, 1, -6.25, 0.5, true, false);
    preset.routingMatrix()->setData(1, 2, 1.23456789, 2e-5, false, true);

    const QString xml = QString::fromUtf8(xmlOf(&preset));
    EXPECT_EQ(xml.count(QStringLiteral("<routing-connection>")), 6);
    // The document counts inputs and outputs from 1, the matrix from 0: cell (0, 1) appears as
    // input 1 and output 2. The flags are written as 1 and 0, unlike item values, which use
    // "true".
    EXPECT_TRUE(xml.contains(QStringLiteral(R"(    <routing-connection>
        <routing-input>1</routing-input>
        <routing-output>2</routing-output>
        <routing-gain>-6.25</routing-gain>
        <routing-delay>0.5</routing-delay>
        <routing-active>1</routing-active>
        <routing-exclude>0</routing-exclude>
    </routing-connection>)"))) << xml.toStdString();
    // Six significant digits: 1.23456789 is shortened to 1.23457, and 2e-5 comes out in exponent
    // form.
    EXPECT_TRUE(xml.contains(QStringLiteral("<routing-gain>1.23457</routing-gain>\n        <routing-delay>2e-05</routing-delay>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<routing-gain>0</routing-gain>")));
    // Inputs ascending, outputs ascending within an input.
    EXPECT_LT(xml.indexOf(QStringLiteral("<routing-input>1</routing-input>\n        <routing-output>3")),
              xml.indexOf(QStringLiteral("<routing-input>2</routing-input>\n        <routing-output>1")));

    // A family without a matrix writes no connection elements.
    DPreset plain(family(false), nullptr);
    EXPECT_FALSE(QString::fromUtf8(xmlOf(&plain)).contains(QStringLiteral("routing-connection")));
}

// Ctrl+S wrote the "nan" of a tap back into the project. Whatever a check missed, the writer writes no value
// that is no finite number, and what it writes a file reads back.
TEST(PresetXmlWriterTest, TapsThatAreNoFiniteNumbersAreWrittenAsZero)
{
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    DPreset preset(family(), nullptr);
    preset.setPresetTypeId(77);
    TreeItem *coefficients = preset.deviceItem()->child("fir", 0);
    // Covers NaN and both infinities next to a usable tap, which must come through unchanged and
    // in its place.
    coefficients->setData(variantFromFloatVector({std::numeric_limits<float>::quiet_NaN(), 0.5f, Infinity, -Infinity}));
    LogCapture log;
    const QByteArray xml = xmlOf(&preset);
    // Searches the whole document in lower case, so every spelling of the two words is covered.
    EXPECT_FALSE(xml.toLower().contains("nan")) << xml.constData();
    EXPECT_FALSE(xml.toLower().contains("inf")) << xml.constData();
    EXPECT_TRUE(log.has(QtWarningMsg, {"that are no finite numbers written as 0"}));

    const FamilyRepo repo;
    QBuffer buffer;
    buffer.setData(xml);
    QString reason;
    // Read as a file, the strict source that refuses taps which are no finite numbers. A preset
    // therefore shows that the written text satisfies the reader's own check.
    const std::unique_ptr<DPreset> back = PresetXmlReader::buildPresetUP(&buffer, &repo, PresetXmlReader::Source::File, &reason);
    ASSERT_TRUE(back) << reason.toStdString();
    EXPECT_EQ(variantToFloatVector(back->deviceItem()->childData("fir", 0)), FloatVector({0.0f, 0.5f, 0.0f, 0.0f}));
}

TEST(PresetXmlWriterTest, SubtreeDocumentAndFiles)
{
    DPreset preset(family(), nullptr);
    preset.setPresetTypeId(77);
    const TreeItem *input = preset.deviceItem()->child(InputTag, 0);
    QBuffer buffer;
    // The writer opens the device itself and closes it again, so the caller's buffer is closed
    // afterwards while its data stay available.
    PresetXmlWriter(&preset).writeSubTree(&buffer, input);
    EXPECT_FALSE(buffer.isOpen());
    // The value layout counts from 0 at the subtree's item; readers trim it anyway.
    EXPECT_TRUE(buffer.data().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<subtree>\n    <input>\n"))
        << buffer.data().toStdString();
    EXPECT_TRUE(buffer.data().contains("<gain>\n        0\n    </gain>")) << buffer.data().toStdString();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preset.xml"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x')); // longer than the preset: nothing of it may remain
    }
    EXPECT_TRUE(PresetXmlWriter(&preset).writeFile(file));
    // The file must hold exactly the bytes the in-memory writer gives, which also proves that the
    // longer old content is gone.
    EXPECT_EQ(TestData::read(file), xmlOf(&preset)); // read() takes absolute paths as they are
    // With an item as second argument the same file receives just that subtree, in a subtree
    // element.
    EXPECT_TRUE(PresetXmlWriter(&preset).writeFile(file, input));
    EXPECT_TRUE(TestData::read(file).contains("<subtree>"));

    LogCapture log;
    EXPECT_FALSE(PresetXmlWriter(&preset).writeFile(dir.path())); // a folder cannot be replaced by a file
    EXPECT_TRUE(log.has(QtWarningMsg, {"Error while creating file ", dir.path().toUtf8().constData(), ": "}))
        << log.text().toStdString();
    // writeFile reports failure by its return value; saveFile turns the same failure into an
    // exception, here for a folder that does not exist.
    EXPECT_THROW(preset.saveFile(dir.filePath(QStringLiteral("missing/preset.xml"))), PresetSaveFailed);
}

TEST(PresetXmlWriterTest, FailedSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preset.xml"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous content");
    }
    DPreset preset(family(), nullptr);
    preset.setPresetTypeId(77);

    // Both flags start at the opposite of the expected result, so a step that was not carried out
    // cannot look like a success.
    bool written = true;
    bool thrown = false;
    QString reason;
    QString message;
    LogCapture log;
    {
        // The limit of 64 bytes is far below the size of a preset document, so both saves run into
        // it. It applies to this block alone and is lifted before the results are checked.
        const FileSizeLimit limit(64);
        // Without a working limit the writes would succeed and the checks below would say nothing
        // about a failed save.
        ASSERT_TRUE(limit.isActive());
        written = PresetXmlWriter(&preset).writeFile(file, nullptr, &reason);
        try {
            preset.saveFile(file);
        } catch (const PresetSaveFailed &e) {
            thrown = true;
            message = e.message();
        }
    }

    EXPECT_FALSE(written);
    EXPECT_TRUE(thrown);
    // The full disk is named: to the caller, in the refusal, and in the log above debug.
    const QString full = qt_error_string(EFBIG);
    // The system's own text for a file that is too large must reach the caller through the reason,
    // the exception and the log alike.
    EXPECT_TRUE(reason.contains(full)) << reason.toStdString();
    EXPECT_TRUE(message.contains(full)) << message.toStdString();
    EXPECT_TRUE(log.has(QtWarningMsg, {"Error while creating file", qPrintable(full)})) << log.text().toStdString();
    // The old content must survive both attempts, which rules out writing directly into the
    // existing file.
    EXPECT_EQ(TestData::read(file), QByteArray("previous content"));
    // The folder may hold the preset alone: a partly written temporary file must not remain
    // either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("preset.xml")});
}

TEST(PresetXmlReaderTest, RoundTripOfTheTestFamilyKeepsEveryValueAndCell)
{
    DPreset preset(family(), nullptr);
    preset.setPresetTypeId(77);
    preset.deviceItem()->resizeChildArray(QStringLiteral("input"), 3);
    preset.deviceItem()->resizeChildArray(QStringLiteral("output"), 4);
    // Visits all device children, leaves too, which are asked for zero eqs. Inputs get the
    // permitted maximum of 10.
    for (TreeItem *channel : preset.deviceItem()->childItems())
        channel->resizeChildArray(QStringLiteral("eq"), channel->xmlTag() == QLatin1String("input") ? 10 : 0);
    // Gives one output bands while its siblings have none, so a reader that mixed up the indices
    // would be noticed.
    preset.deviceItem()->child(OutputTag, 2)->resizeChildArray(QStringLiteral("eq"), 3);
    // Sits between the resizing and setRoutingCells(): the matrix must know the final channel
    // counts before its cells are filled.
    preset.initRoutingMatrix();
    changeEveryValue(preset.rootItem());
    setRoutingCells(preset.routingMatrix());

    QBuffer buffer;
    buffer.setData(xmlOf(&preset));
    FamilyRepo repo;
    const std::unique_ptr<DPreset> back = PresetXmlReader::buildPresetUP(&buffer, &repo);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->presetTypeId(), 77);
    expectSameValues(preset.rootItem(), back->rootItem());
    expectSameRouting(&preset, back.get());
    // Writing the read preset again must give the same bytes, so nothing drifts when a preset is
    // saved repeatedly.
    EXPECT_EQ(xmlOf(back.get()), xmlOf(&preset));
}

TEST(PresetXmlReaderTest, EveryBuiltInFamilyRoundTripsThroughFiles)
{
    const TestRepository &repo = testRepository();
    QTemporaryDir dir;
    // One preset type id per family file.
    const QHash<QString, PresetTypeId> ids = {
        {"dsp.fax", 6500},       {"dsp1.fax", 2000}, {"dsp2.fax", 6401},          {"dsp_user.fax", 6501},
        {"virtual_matrix.fax", 6502}, {"vyk.fax", 250}, {"tqro.fax", 252}, {"dsp_amp_xover.fax", 4000},
        {"dsp_amp_global.fax", 4001},
    };
    for (const QString &fileName : TestRepository::familyFileNames()) {
        SCOPED_TRACE(fileName.toStdString());
        // A family file that is added without an entry in the table fails here, so no built-in
        // family goes untested unnoticed.
        ASSERT_TRUE(ids.contains(fileName));
        const PresetTypeId id = ids.value(fileName);
        // Confirms that the id in the table really leads to the description of this file.
        ASSERT_EQ(repo.configByPresetTypeId(id), repo.descriptionOfFile(fileName));
        std::unique_ptr<DPreset> preset(repo.createEmptyPreset(id, nullptr));
        ASSERT_TRUE(preset);
        // The default preset as it is, values never set included.
        QBuffer defaults;
        defaults.setData(xmlOf(preset.get()));
        const std::unique_ptr<DPreset> defaultsBack = PresetXmlReader::buildPresetUP(&defaults, &repo);
        ASSERT_TRUE(defaultsBack);
        EXPECT_EQ(printTreeContent(defaultsBack->rootItem()), printTreeContent(preset->rootItem()));
        EXPECT_TRUE(areValuesIdentical(defaultsBack->rootItem(), preset->rootItem()));

        // The order matters: the tree is grown first, the matrix then takes its size from it, and
        // values and cells are filled last.
        growTree(preset->deviceItem());
        preset->initRoutingMatrix();
        changeEveryValue(preset->rootItem());
        setRoutingCells(preset->routingMatrix());

        const QString file = dir.filePath(QStringLiteral("%1.xml").arg(id));
        preset->saveFile(file);
        // Goes through the overload that takes a path, after the default preset above went through
        // a buffer.
        const std::unique_ptr<DPreset> back = PresetXmlReader::buildPresetUP(file, &repo);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->presetTypeId(), id);
        expectSameValues(preset->rootItem(), back->rootItem());
        // Routing is compared just for families that store it; for the others the document holds
        // no cells to read back.
        if (preset->presetDescription()->hasRoutingMatrix())
            expectSameRouting(preset.get(), back.get());

        // Loading through the preset's own constructor must give the same tree as building it
        // through the repository.
        DPreset loaded(preset->presetDescription(), file, nullptr);
        expectSameValues(preset->rootItem(), loaded.rootItem());
    }
}

// The largest document a description allows (every kind at its largest count, full-length FIR vectors)
// stays within the reader's bound for it and reads back: a Vyk preset of 500 outputs, as the program
// writes it, is its own to read again.
TEST(PresetXmlReaderTest, LargestDocumentOfEachBuiltInFamilyReadsBack)
{
    const TestRepository &repo = testRepository();
    const PresetTypeId ids[] = {250, 6500, 4000};
    for (const PresetTypeId id : ids) {
        SCOPED_TRACE(id);
        std::unique_ptr<DPreset> preset(repo.createEmptyPreset(id, nullptr));
        ASSERT_TRUE(preset);
        // Every child array gets its largest permitted count, which for the id 250 means 500
        // outputs.
        growTree(preset->deviceItem(), true);
        preset->initRoutingMatrix();
        // The FIR vectors are filled to their maximum length. The negative value makes each number
        // as long as its text can be, as every tap then carries a sign.
        for (TreeItem *item : filterSubtree(preset->rootItem(), [](const TreeItem *i) {
                 return i->description()->qType() == registerFloatVectorMetaType();
             }))
            item->setData(variantFromFloatVector(FloatVector(MaxFloatVectorValues, -1.0f / 3.0f)));
        const QByteArray xml = xmlOf(preset.get());
        // The bound is calculated from the description, so it has to cover the longest text the
        // writer can give for it.
        EXPECT_LE(xml.size(), largestPresetXmlBytes(preset->presetDescription()));
        if (id == 250) {
            EXPECT_EQ(preset->deviceItem()->childCountByXmlTag(OutputTag), 500);
            EXPECT_GT(xml.size(), PresetXmlReader::DefaultMaxXmlBytes) << "beyond the former fixed bound";
        }
        QBuffer buffer;
        buffer.setData(xml);
        const std::unique_ptr<DPreset> back = PresetXmlReader::buildPresetUP(&buffer, &repo);
        ASSERT_TRUE(back);
        // The output count is checked here and not every value; values are compared in the round
        // trip tests.
        EXPECT_EQ(back->deviceItem()->childCountByXmlTag(OutputTag), preset->deviceItem()->childCountByXmlTag(OutputTag));
    }
}

TEST(PresetXmlReaderTest, LoadingEmitsWholesaleSignalsThenOneChangePerConnection)
{
    DPreset preset(family(), nullptr);
    // Connected after the preset is constructed, so signals from building the default tree are not
    // counted.
    QSignalSpy about(&preset, &DPreset::presetAboutToChange);
    QSignalSpy changed(&preset, &DPreset::presetChanged);
    QSignalSpy values(&preset, &DPreset::valueChanged);
    // A single list shared by the three connections records the order between different signals,
    // which separate spies cannot show.
    QList<QString> order;
    QObject::connect(&preset, &DPreset::presetAboutToChange, [&] { order << QStringLiteral("about"); });
    QObject::connect(&preset, &DPreset::presetChanged, [&] { order << QStringLiteral("changed"); });
    QObject::connect(&preset, &DPreset::valueChanged, [&](const TIAddr &a) { order << a.toString(); });

    // The connections come with input 2 before input 1, so the signals must follow the document
    // and not the matrix. Each leaves out some fields, and the exclude value of 7 counts as true
    // because it is not zero.
    const char *routing = "<routing-connection><routing-input>2</routing-input><routing-output>1</routing-output>"
                          "<routing-gain>-3</routing-gain><routing-active>1</routing-active></routing-connection>"
                          "<routing-connection><routing-input>1</routing-input><routing-output>1</routing-output>"
                          "<routing-delay>0.25</routing-delay><routing-exclude>7</routing-exclude></routing-connection>";
    ASSERT_TRUE(readInto(&preset, document("<input/><input/><output/>", routing)));
    EXPECT_EQ(preset.presetTypeId(), 77);
    // The whole tree is announced once, before and after the change; the routing cells follow one
    // by one. Their addresses count from 0, so the document's input 2 and output 1 become input[1]
    // and output[0].
    EXPECT_EQ(order, (QList<QString>{"about", "changed", "/matrix[0]/input[1]/output[0]/matrix[0]",
                                     "/matrix[0]/input[0]/output[0]/matrix[0]"}));
    EXPECT_EQ(preset.routingMatrix()->gain(1, 0), -3.0);
    EXPECT_TRUE(preset.routingMatrix()->onOffState(1, 0));
    EXPECT_EQ(preset.routingMatrix()->delay(0, 0), 0.25);
    EXPECT_TRUE(preset.routingMatrix()->excludeFromDelay(0, 0));
}

TEST(PresetXmlReaderTest, LeafTextsAsTheReaderAcceptsThem)
{
    struct Case { const char *content; const char *address; QVariant expected; };
    // The two mute rows fit a case-sensitive search for "true" anywhere in the text: "untrue"
    // counts and "True" does not. Enumeration texts ignore case, and blanks around a value are
    // trimmed.
    const Case cases[] = {
        {"<mute>untrue</mute>", "/device/mute", true},
        {"<mute>True</mute>", "/device/mute", false},
        {"<input><ir-windowing>true</ir-windowing></input>", "/device/input/ir-windowing", 1},
        {"<input><ir-windowing>MANUAL</ir-windowing></input>", "/device/input/ir-windowing", 2},
        {"<input><eq><eqtype> Low Pass 6 </eqtype></eq></input>", "/device/input/eq/eqtype", 0},
        {"<delay192>  1234 \n</delay192>", "/device/delay192", 1234.0},
        {"<input><gain> -12.26 </gain></input>", "/device/input/gain", -12.3}, // stored on the 0.1 dB grid
        {"<input><gain>0.69999999999999996</gain></input>", "/device/input/gain", 0.7},
        {"<name>\n   Main L/R \n</name>", "/device/name", QStringLiteral("Main L/R")},
        {"<samplerate>96000</samplerate>", "/device/samplerate", QStringLiteral("96000")},
        {"<colour>#0f0</colour>", "/device/colour", QColor(0, 255, 0)},
        {"<colour>steelblue</colour>", "/device/colour", QColor(QStringLiteral("steelblue"))},
        {"<fir></fir>", "/device/fir", variantFromFloatVector({})},
        {"<fir>1   2\n\n -3e-2 </fir>", "/device/fir",
         variantFromFloatVector({1.0f, 2.0f, -0.03f})},
    };
    for (const Case &c : cases) {
        DPreset preset(family(), nullptr);
        // Starts with a tap in the list, so the empty fir element has to clear it and cannot pass
        // by leaving the item alone.
        preset.deviceItem()->setChildData("fir", variantFromFloatVector({9.0f}));
        ASSERT_TRUE(readInto(&preset, document(c.content))) << c.content;
        const QVariant value = preset.readValue(addr(c.address));
        // Numbers are compared as doubles whatever type the item stores; the other values must
        // match as they are.
        if (c.expected.userType() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(value.toDouble(), c.expected.toDouble()) << c.content;
        else
            EXPECT_TRUE(value == c.expected) << c.content << " read " << value.toString().toStdString();
    }
}

TEST(PresetXmlReaderTest, MalformedItemValuesAreLoggedAndKeepTheirValues)
{
    // Each text fails to convert for its item: letters after a number, a fraction for a whole
    // number, nan and inf for a gain, a colour with five digits, a word among the taps.
    const char *malformed[] = {"<delay192>12abc</delay192>", "<delay192>1.5</delay192>",
                               "<input><gain>loud</gain></input>", "<input><gain>nan</gain></input>",
                               "<input><gain>-inf</gain></input>", "<colour>#12345</colour>",
                               "<fir>1 two 3</fir>"};
    for (const char *content : malformed) {
        DPreset preset(family(), nullptr);
        LogCapture log;
        // The read as a whole succeeds, and the name that follows the malformed element shows that
        // the reader carries on after it.
        ASSERT_TRUE(readInto(&preset, document((QByteArray(content) + "<name>Read</name>").constData()))) << content;
        EXPECT_TRUE(log.has(QtWarningMsg, {"Error while parsing item:"})) << content;
        EXPECT_EQ(preset.readValue(addr("/device/name")).toString(), QStringLiteral("Read")) << content;
        // The three values are checked for every case, as none of the documents contains a usable
        // one; the items must still hold what the default preset gave them.
        EXPECT_EQ(preset.readValue(addr("/device/delay192")).toDouble(), 0.0);
        EXPECT_EQ(preset.readValue(addr("/device/input/gain")).toDouble(), 0.0);
        EXPECT_EQ(preset.readValue(addr("/device/colour")), QVariant(QColor()));
    }
}

// An element with this many attributes, each a few bytes.
QByteArray nameWithAttributes(int count)
{
    // Attribute names are numbered to stay distinct, because XML does not allow the same attribute
    // twice on an element.
    QByteArray attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    return document(("<name" + attributes + ">x</name>").constData());
}

TEST(PresetXmlReaderTest, DocumentsThatGiveNoTreeLeaveThePresetUntouched)
{
    struct Case { const char *what; QByteArray xml; const char *warning; };
    // Several cases sit close to a limit: 17 attributes where 16 are allowed, and 12 eqs where the
    // family permits 10. The comment alone fills the size limit, so the markup around it exceeds
    // it. The truncated text ends inside the opening device tag.
    const Case cases[] = {
        // Qt's reader compares every attribute with every other one: 80k of them would take half a minute.
        {"an element with 80k attributes", nameWithAttributes(80000), "Failed to readSubTree (Zan::TreeImportFailure):"},
        {"an element with 17 attributes", nameWithAttributes(17), "Failed to readSubTree (Zan::TreeImportFailure):"},
        {"a document above the size limit",
         document("<name>x</name>").replace("<device>", "<device><!--" + QByteArray(PresetXmlReader::DefaultMaxXmlBytes, '-') + "-->"),
         "Failed to readSubTree (Zan::TreeImportFailure):"},
        {"enumeration text outside its list", document("<input><eq><eqtype>Shelf</eqtype></eq></input>"),
         "Failed to readSubTree (Zan::TreeItemError):"},
        {"more eqs than allowed",
         document("<input><eq/><eq/><eq/><eq/><eq/><eq/><eq/><eq/><eq/><eq/><eq/><eq/></input>"),
         "Failed to readSubTree (Zan::TreeItemError):"},
        {"a second device", document("<name>x</name>", "<device/>"), "more than one device"},
        {"unknown top-level element", document("", "<surprise/>"), "Unknown element in preset:"},
        {"XML syntax error", document("<name>x</nam>"), "Failed to readSubTree:"},
        {"truncated document", document("<name>x</name>").left(80), "Failed to readSubTree:"},
        {"routing number that does not convert",
         document("", "<routing-connection><routing-input>1</routing-input><routing-output>1</routing-output>"
                      "<routing-gain>-6 dB</routing-gain></routing-connection>"),
         "Malformed number in routing-gain"},
        {"routing index that does not convert",
         document("", "<routing-connection><routing-input>one</routing-input></routing-connection>"),
         "Malformed number in routing-input"},
        {"a subtree of a kind that cannot be the device",
         "<subtree><gain>3</gain></subtree>", "cannot be the device item"},
        {"no document element", "<?xml version=\"1.0\"?><!-- nothing -->", ""},
    };
    for (const Case &c : cases) {
        DPreset preset(family(), nullptr);
        // Type id, name and one routing cell get values that differ from both the defaults and the
        // documents, so any trace of a partial read would show.
        preset.setPresetTypeId(5);
        preset.deviceItem()->setChildData("name", QStringLiteral("Before"));
        preset.routingMatrix()->setData(0, 0, -1.0, 0.0, true, false);
        // Taken after the changes, as the reference for tree and routing once the read has failed.
        std::unique_ptr<DPreset> before(preset.clone());
        QSignalSpy about(&preset, &DPreset::presetAboutToChange);
        QSignalSpy values(&preset, &DPreset::valueChanged);
        LogCapture log;
        EXPECT_FALSE(readInto(&preset, c.xml)) << c.what;
        // An empty warning marks a case whose message is left open; its refusal is still checked.
        if (*c.warning) {
            EXPECT_TRUE(log.has(QtWarningMsg, {c.warning})) << c.what << "\n" << log.text().toStdString();
        }
        // A failed read must not even announce a change, so the document has to be found good
        // before the preset is touched.
        EXPECT_EQ(about.count() + values.count(), 0) << c.what;
        EXPECT_EQ(preset.presetTypeId(), 5) << c.what;
        expectSameValues(before->rootItem(), preset.rootItem());
        expectSameRouting(before.get(), &preset);
    }
}

// A document type declaration brings entities and attribute defaults that expand past every bound
// above; the format needs none, so any DOCTYPE is refused before the document is parsed.
TEST(PresetXmlReaderTest, DocumentTypeDeclarationsAreRefusedBeforeParsing)
{
    // Well-formed XML whose name would expand to "Read". The name must remain "Before", so the
    // entity cannot have been resolved into the preset.
    const QByteArray withDtd = document("<name>&e;</name>").replace(
        "<configuration", "<!DOCTYPE configuration [<!ENTITY e \"Read\">]>\n<configuration");
    struct Case { const char *what; QByteArray xml; };
    // In the UTF-16 case, FF FE marks little-endian text. Replacing "UTF-8" by "UTF-16" adds one
    // character, so the text has size() + 1 characters of two bytes each.
    const Case cases[] = {
        {"an internal entity", withDtd},
        {"an attribute default",
         document("<name>x</name>").replace("<configuration",
                                            "<!DOCTYPE configuration [<!ATTLIST name a CDATA \"1\">]><configuration")},
        {"an external subset", document("<name>x</name>").replace("<configuration",
                                                                  "<!DOCTYPE configuration SYSTEM \"p.dtd\"><configuration")},
        {"UTF-16 text", QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(
                                      QString::fromLatin1(withDtd).replace("UTF-8", "UTF-16").utf16()),
                                  int(withDtd.size() + 1) * 2)},
    };
    for (const Case &c : cases) {
        DPreset preset(family(), nullptr);
        preset.deviceItem()->setChildData("name", QStringLiteral("Before"));
        LogCapture log;
        EXPECT_FALSE(readInto(&preset, c.xml)) << c.what;
        EXPECT_TRUE(log.has(QtWarningMsg, {"DOCTYPE"})) << c.what << "\n" << log.text().toStdString();
        EXPECT_EQ(preset.readValue(addr("/device/name")).toString(), QStringLiteral("Before")) << c.what;
    }
    // The words as text are no declaration.
    DPreset preset(family(), nullptr);
    // The word appears here escaped, inside a comment and inside a CDATA section. None of these
    // declares a type, so the document must be read.
    ASSERT_TRUE(readInto(&preset, document("<name>&lt;!DOCTYPE</name>")
                                      .replace("<device>", "<!-- <!DOCTYPE x> --><device><![CDATA[<!DOCTYPE]]>")));
    EXPECT_EQ(preset.readValue(addr("/device/name")).toString(), QStringLiteral("<!DOCTYPE"));
}

// The refusals hold in every encoding the reader reads, told by a byte order mark, by the first bytes
// ('<' in UTF-16 or UTF-32) or by the declaration: the raw bytes of UTF-16 without a mark hid a
// DOCTYPE from the scan, and its entities grew a document of some KB into a name of millions of
// characters. A name character whose UTF-16 bytes hold '>' hid the attributes after it.
TEST(PresetXmlReaderTest, RefusalsHoldInEveryEncodingTheReaderReads)
{
    // The codec decides the bytes, the declared name is what the XML declaration claims, and the
    // mark is added separately.
    struct Encoding { const char *codec; const char *declared; bool byteOrderMark; };
    // UTF-16 and UTF-32 appear in both byte orders, with and without a mark. Where the mark is
    // missing, the reader has to recognise the encoding from the first bytes or the declaration.
    const Encoding encodings[] = {
        {"UTF-8", "UTF-8", false},       {"UTF-8", "UTF-8", true},         {"UTF-16LE", "UTF-16", false},
        {"UTF-16LE", "UTF-16", true},    {"UTF-16BE", "UTF-16BE", false},  {"UTF-16BE", "UTF-16", true},
        {"UTF-32LE", "UTF-32", false},   {"UTF-32LE", "UTF-32", true},     {"UTF-32BE", "UTF-32BE", false},
        {"UTF-32BE", "UTF-32", true},    {"ISO-8859-1", "ISO-8859-1", false},
    };
    // An entity of 4000 characters referenced 1000 times would expand to 4 million characters from
    // a document of about 7 KB.
    QByteArray entityValue(4000, 'x');
    QByteArray references;
    for (int i = 0; i < 1000; ++i)
        references += "&e;";
    const QByteArray withEntities = document("<name>" + references + "</name>")
                                        .replace("<configuration", "<!DOCTYPE configuration [<!ENTITY e \"" + entityValue
                                                                       + "\">]>\n<configuration");
    QByteArray hiddenAttributes = "<name \xe3\xb8\xbe=\"\""; // U+3E3E, bytes 3E 3E in UTF-16
    // The odd name character already begins one attribute, so the loop brings the total to one
    // more than the limit.
    for (int i = 1; i <= PresetXmlReader::MaxAttributesPerElement; ++i)
        hiddenAttributes += " a" + QByteArray::number(i) + "=\"\"";
    hiddenAttributes += ">x</name>";
    struct Document { const char *what; QByteArray utf8; const char *refusal; };
    const Document documents[] = {
        {"a plain document", document("<name>Z\xc3\xa9</name>"), nullptr},
        {"a DTD with an entity", withEntities, "DOCTYPE"},
        {"attributes behind a name character", document(hiddenAttributes.constData()), "attributes on one element"},
    };
    for (const Encoding &e : encodings) {
        QTextCodec *codec = QTextCodec::codecForName(e.codec);
        ASSERT_NE(codec, nullptr) << e.codec;
        for (const Document &d : documents) {
            const std::string what = std::string(d.what) + " in " + e.codec + (e.byteOrderMark ? " with BOM" : "");
            // The text is first built as UTF-8 and then has its declaration changed to match the
            // codec it is encoded with.
            QString text = QString::fromUtf8(d.utf8).replace(QLatin1String("UTF-8"), QLatin1String(e.declared));
            // The mark is added as a character, so the codec writes it in its own byte order: FF
            // FE for little-endian UTF-16 and EF BB BF for UTF-8.
            if (e.byteOrderMark)
                text.prepend(QChar(0xfeff));
            // IgnoreHeader keeps the codec from adding a byte order mark of its own, which would
            // spoil the cases meant to have none.
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &state);
            DPreset preset(family(), nullptr);
            preset.deviceItem()->setChildData("name", QStringLiteral("Before"));
            LogCapture log;
            const bool read = readInto(&preset, bytes);
            if (!d.refusal) {
                EXPECT_TRUE(read) << what << "\n" << log.text().toStdString();
                // The accented letter has different bytes in these encodings, so reading it back
                // correctly proves that the text was decoded and not just let through.
                EXPECT_EQ(preset.readValue(addr("/device/name")).toString(), QStringLiteral("Z\u00e9")) << what;
                continue;
            }
            EXPECT_FALSE(read) << what;
            EXPECT_TRUE(log.has(QtWarningMsg, {d.refusal})) << what << "\n" << log.text().toStdString();
            EXPECT_EQ(preset.readValue(addr("/device/name")).toString(), QStringLiteral("Before")) << what;
        }
    }
}

// Answers one description for every type id.
class OneDescriptionRepo : public DeviceConfigRepo
{
public:
    // Keeps the plain pointer without owning the description, which therefore has to outlive the
    // repository.
    explicit OneDescriptionRepo(const PresetDescription *description) : m_description(description) {}
    const PresetDescription *configByPresetTypeId(PresetTypeId) const override { return m_description; }
    std::unique_ptr<PresetBinaryFileMapperInterface> buildBinaryMapperForPresetTypeId(PresetTypeId) const override
    {
        return nullptr;
    }
    const AbstractPresetPreprocessor *presetPreprocessor(DeviceTypeId) const override { return nullptr; }

private:
    const PresetDescription *m_description;
};

// A root with default children before and after its device item; with refusing, a device whose
// default children ask for more inputs than it allows.
std::unique_ptr<PresetDescription> makeWideFamily(bool refusing)
{
    // Serves the comparison of two ways to build a preset, which could differ in the order of the
    // root's children or in the default children they create.
    auto d = std::make_unique<PresetDescription>();
    d->setName(QStringLiteral("wide"));
    d->setRootXmlTag(QStringLiteral("configuration"));
    d->setHasRoutingMatrix(true);
    for (const char *tag : {"configuration", "device", "input", "output", "footer"})
        d->createTreeItemDescription(QString::fromLatin1(tag), QString::fromLatin1(tag), QMetaType::Void);
    d->createTreeItemDescription("Name", "name", QMetaType::QString)->setDefaultValue(QStringLiteral("NoName"));
    d->createTreeItemDescription("Gain", "gain", QMetaType::Double)->setMax(20);
    const auto connect = [&d](const char *parent, const char *child, int min, int max) {
        d->connectTreeItemProperties(QString::fromLatin1(parent), QString::fromLatin1(child), min, max);
    };
    // The name comes before the device and two footers after it. The name kind is connected to the
    // root as well as to the device, so one description serves two parents.
    connect("configuration", "name", 1, 1);
    connect("configuration", "device", 1, 1);
    connect("configuration", "footer", 2, 2);
    connect("device", "name", 1, 1);
    // With "refusing" the minimum of 3 lies above the maximum of 2, so the default tree cannot be
    // created at all.
    connect("device", "input", refusing ? 3 : 2, 2);
    connect("device", "output", 0, 4);
    connect("input", "gain", 1, 1);
    connect("output", "gain", 1, 1);
    connect("footer", "gain", 1, 1);
    return d;
}

// A preset built from a document is the default preset with the document read into it: the same
// tree (root children in the same order), routing, type id and messages, for documents that are
// complete, short of children, beyond the bounds or refused.
TEST(PresetXmlReaderTest, BuiltPresetsEqualTheDefaultPresetWithTheDocumentRead)
{
    const auto wide = makeWideFamily(false);
    const QByteArray routing = "<routing-connection><routing-input>2</routing-input><routing-output>1</routing-output>"
                               "<routing-gain>-3</routing-gain><routing-active>1</routing-active></routing-connection>";
    struct Case { const char *what; const PresetDescription *description; QByteArray xml; };
    const Case cases[] = {
        {"a complete document", family(), document("<name>A</name><input/><input><eq/></input><output/>", routing)},
        {"a device short of children", family(), document("<input><gain>3</gain></input>")},
        {"an empty device", family(), document("")},
        {"too many inputs", family(), document("<input/><input/><input/><input/><input/>")},
        {"a malformed value", family(), document("<delay192>soon</delay192>")},
        {"17 attributes", family(), nameWithAttributes(17)},
        {"a root with children around the device", wide.get(),
         "<configuration preset-type-id=\"9\"><device><name>W</name><input/><output/></device>" + routing
             + "</configuration>"},
        {"a wide root's device short of inputs", wide.get(),
         "<configuration preset-type-id=\"9\"><device><input><gain>4</gain></input></device></configuration>"},
    };
    for (const Case &c : cases) {
        const OneDescriptionRepo repo(c.description);
        std::unique_ptr<DPreset> plain;
        bool read = false;
        QString plainMessages;
        {
            // Each way of building has a capture in a block of its own, so the messages of the two
            // are kept apart and can be compared as whole texts.
            LogCapture log;
            plain = std::make_unique<DPreset>(c.description, nullptr);
            read = readInto(plain.get(), c.xml);
            plainMessages = log.text();
        }
        std::unique_ptr<DPreset> built;
        {
            LogCapture log;
            QBuffer buffer;
            buffer.setData(c.xml);
            built = PresetXmlReader::buildPresetUP(&buffer, &repo);
            // Compared before the results, so refused documents are covered too: both ways must
            // give the same messages in the same order.
            EXPECT_EQ(log.text(), plainMessages) << c.what;
        }
        // Both ways must agree on whether the document is accepted. Cases such as five inputs
        // where four are allowed end here, as there is no preset to compare.
        ASSERT_EQ(bool(built), read) << c.what;
        if (!built)
            continue;
        SCOPED_TRACE(c.what);
        expectSameValues(plain->rootItem(), built->rootItem());
        expectSameRouting(plain.get(), built.get());
        EXPECT_EQ(built->presetTypeId(), plain->presetTypeId());
        // A clone and a copy across descriptions take the same bare path.
        const std::unique_ptr<DPreset> clone(built->clone());
        expectSameValues(plain->rootItem(), clone->rootItem());
        expectSameRouting(plain.get(), clone.get());
        // Starts from the other description on purpose, so that copying has to replace the
        // description together with the tree and the routing.
        DPreset copy(c.description == family() ? wide.get() : family(), nullptr);
        copy.copyStateFrom(built.get(), false);
        expectSameValues(plain->rootItem(), copy.rootItem());
        expectSameRouting(plain.get(), &copy);
    }

    // A description whose default device tree refuses a child fails as the default preset does.
    const auto refusing = makeWideFamily(true);
    EXPECT_THROW(DPreset(refusing.get(), nullptr), FailedChildCreationError);
    const OneDescriptionRepo repo(refusing.get());
    QBuffer buffer;
    // The document's two inputs respect the maximum. The failure comes from the default children
    // of the device, and it must surface as an exception and not as a null result.
    buffer.setData("<configuration preset-type-id=\"9\"><device><input/><input/></device></configuration>");
    EXPECT_THROW(PresetXmlReader::buildPresetUP(&buffer, &repo), FailedChildCreationError);
}

// The reader looks for a DOCTYPE and counts attributes in one pass; it must refuse exactly what the
// two scans it stands for refuse, also where they walk the text differently.
TEST(PresetXmlReaderTest, OnePassRefusalAgreesWithBothScans)
{
    using PresetXmlDetail::Refusal;
    // The two counts lie on either side of the limit: 16 attributes pass and 17 are refused.
    const QByteArray sixteen = nameWithAttributes(16);
    const QByteArray seventeen = nameWithAttributes(17);
    struct Case { const char *what; QByteArray xml; Refusal expected; };
    // A declaration outranks the attribute count wherever it stands. After "<!" everything except
    // a complete comment or CDATA opener counts as a declaration, even a cut-off "<!-" or one
    // inside a quoted value. An unterminated comment, section or tag hides what follows it, but
    // not what came before.
    const Case cases[] = {
        {"a plain document", document("<name>x</name>"), Refusal::None},
        {"an empty text", "", Refusal::None},
        {"attributes at the limit", sixteen, Refusal::None},
        {"attributes one above the limit", seventeen, Refusal::TooManyAttributes},
        {"17 attributes, then a DOCTYPE", seventeen + "<!DOCTYPE x>", Refusal::DocumentType},
        {"a DOCTYPE inside a comment", document("<!-- <!DOCTYPE x> --><name>x</name>"), Refusal::None},
        {"a DOCTYPE inside CDATA", document("<name><![CDATA[<!DOCTYPE x>]]></name>"), Refusal::None},
        {"a DOCTYPE inside a processing instruction", "<?pi <!DOCTYPE x> ?><configuration/>", Refusal::None},
        {"a DOCTYPE after a comment", "<!-- c --><!DOCTYPE x><configuration/>", Refusal::DocumentType},
        {"17 attributes inside a comment", "<!-- " + seventeen + " -->", Refusal::None},
        {"17 attributes inside CDATA", document("<name><![CDATA[<a b=1 c=2 d=3 e=4 f=5 g=6 h=7 i=8 j=9 k=1 l=1 "
                                                "m=1 n=1 o=1 p=1 q=1 r=1>]]></name>"),
         Refusal::None},
        {"an encoding declaration with many pseudo-attributes",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9 j=1 k=1 "
         "l=1 m=1 n=1 o=1?><configuration/>",
         Refusal::None},
        {"'=' inside quoted values", document("<name a=\"x=1 y=2\" b='=='>x</name>"), Refusal::None},
        {"a \"<!\" inside a quoted value", "<a b=\"<!x>\" c=1>", Refusal::DocumentType},
        {"a comment opened inside a value hides a DOCTYPE from the type scan",
         "<a b=\"<!--\"> <!DOCTYPE x> -->", Refusal::None},
        {"a '<' inside a tag, then 17 attributes", "<a <b>" + seventeen, Refusal::TooManyAttributes},
        {"an unterminated comment", "<!-- <!DOCTYPE x>", Refusal::None},
        {"an unterminated CDATA section after 17 attributes", seventeen + "<![CDATA[ x", Refusal::TooManyAttributes},
        {"an unterminated tag", "<a b=1 c=\"", Refusal::None},
        {"a lone \"<!\" at the end", "<configuration/><!", Refusal::DocumentType},
        {"a cut-off comment opener", "<configuration/><!-", Refusal::DocumentType},
        {"a lone '<' at the end", "<configuration/><", Refusal::None},
    };
    for (const Case &c : cases) {
        // The verdict of the two separate scans, asked in this order so that a declaration wins
        // over too many attributes.
        const Refusal plain = PresetXmlDetail::declaresDocumentType(c.xml) ? Refusal::DocumentType
                              : PresetXmlDetail::mostAttributesOnOneElement(c.xml) > PresetXmlReader::MaxAttributesPerElement
                                  ? Refusal::TooManyAttributes
                                  : Refusal::None;
        EXPECT_EQ(plain, c.expected) << c.what;
        // Checked against the same expectation as the separate scans, so a failure shows which of
        // the two ways has departed from it.
        EXPECT_EQ(PresetXmlDetail::refusalBeforeParsing(c.xml, PresetXmlReader::MaxAttributesPerElement), c.expected)
            << c.what;
    }
}

// The size limit is a setting; attributes inside comments, values and declarations do not count.
TEST(PresetXmlReaderTest, BoundsFollowTheSettingAndCountOnlyRealAttributes)
{
    // The real element is at the limit of 16, so counting any of the 17 in the comment would
    // refuse the document. The empty CDATA section checks that the scan resumes properly after it.
    const QByteArray fits = nameWithAttributes(16).replace(
        "<device>", "<!-- <a b=1 c=2 d=3 e=4 f=5 g=6 h=7 i=8 j=9 k=10 l=11 m=12 n=13 o=14 p=15 q=16 r=17> -->"
                    "<device><![CDATA[]]>");
    DPreset preset(family(), nullptr);
    ASSERT_TRUE(readInto(&preset, fits));
    // The '=' signs inside the quoted value would bring the count above 16 if they were taken for
    // attributes.
    ASSERT_TRUE(readInto(&preset, nameWithAttributes(16).replace("a3=\"\"", "a3=\"x=1 y=2 z=3 w=4\"")));

    LogCapture log;
    QSettings settings;
    // The limit is inclusive: a document of exactly this many bytes is read, and with the setting
    // one byte lower the same document is refused.
    settings.setValue(QLatin1String(PresetXmlReader::MaxXmlBytesSettingsKey), fits.size());
    EXPECT_TRUE(readInto(&preset, fits));
    settings.setValue(QLatin1String(PresetXmlReader::MaxXmlBytesSettingsKey), fits.size() - 1);
    EXPECT_FALSE(readInto(&preset, fits));
    // Settings outlast the test, so the key is removed for the tests that follow. The last read
    // then shows that the default applies again without a restart.
    settings.remove(QLatin1String(PresetXmlReader::MaxXmlBytesSettingsKey));
    EXPECT_TRUE(readInto(&preset, fits));
}

TEST(PresetXmlReaderTest, UnknownTagsAndRoutingOddities)
{
    DPreset preset(family(), nullptr);
    LogCapture log;
    // The first connection names no cell, the second asks for input 7 where the document has two,
    // and the third is complete. It must still be applied after the other two.
    const char *routing = "<routing-connection><routing-gain>-3</routing-gain></routing-connection>"
                          "<routing-connection><routing-input>7</routing-input><routing-output>1</routing-output>"
                          "<routing-extra>9</routing-extra></routing-connection>"
                          "<routing-connection><routing-input>1</routing-input><routing-output>1</routing-output>"
                          "<routing-gain>2.5</routing-gain></routing-connection>";
    // The name inside the unknown element must be skipped along with it, or "no" could end up in
    // the device's name.
    ASSERT_TRUE(readInto(&preset, document("<future><name>no</name></future><name>Yes</name><input><knob/></input>"
                                           "<input/><output/>",
                                           routing)));
    EXPECT_EQ(preset.readValue(addr("/device/name")).toString(), QStringLiteral("Yes"));
    EXPECT_EQ(preset.nChildren(addr("/device"), InputTag), 2);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Skipping unknown element in routing matrix", "routing-extra"}));
    // A connection that fits no cell is logged as critical, but unlike a malformed number it does
    // not fail the read.
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed to write data to RoutingModel"}));
    EXPECT_EQ(preset.routingMatrix()->gain(0, 0), 2.5);
}

TEST(PresetXmlReaderTest, TypeIdsSubtreesAndSources)
{
    {
        QBuffer buffer;
        // The capital letter shows that the root tag is matched without regard to case. The
        // attribute for the type id is missing.
        buffer.setData("<Configuration>\n<device/></Configuration>");
        PresetXmlReader reader(&buffer);
        EXPECT_EQ(reader.presetTypeId(), PresetTypeIdMissingAttribute);
        DPreset preset(family(), nullptr);
        preset.setPresetTypeId(12);
        // The same reader was already asked for the type id, so asking must not use up the
        // document before the preset is read.
        EXPECT_TRUE(reader.readPreset(&preset));
        // The earlier id of 12 is replaced by the marker for a missing attribute and does not
        // survive the read.
        EXPECT_EQ(preset.presetTypeId(), PresetTypeIdMissingAttribute);
    }
    {
        QBuffer buffer;
        buffer.setData("<other/>");
        // A foreign root element has a marker of its own, distinct from a preset root without the
        // attribute.
        EXPECT_EQ(PresetXmlReader(&buffer).presetTypeId(), PresetTypeIdNoDocument);
    }
    {
        DPreset preset(family(), nullptr);
        ASSERT_TRUE(readInto(&preset, "<subtree><device><input/><input/><input/><name>Sub</name></device></subtree>"));
        EXPECT_EQ(preset.nChildren(addr("/device"), InputTag), 3);
        // The routing matrix has to follow the number of inputs read, also when they come from a
        // subtree document.
        EXPECT_EQ(preset.routingMatrix()->inputCount(), 3);
        EXPECT_EQ(preset.readValue(addr("/device/name")).toString(), QStringLiteral("Sub"));
    }
    {
        QFile missing(QStringLiteral("/nonexistent/preset.xml"));
        LogCapture log;
        PresetXmlReader reader(&missing);
        // A source that cannot be opened gives a third marker, so callers can tell it from a
        // document with the wrong content.
        EXPECT_EQ(reader.presetTypeId(), PresetTypeIdNotSet);
        EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to open inputStream for reading:"}));
        DPreset preset(family(), nullptr);
        EXPECT_FALSE(reader.readPreset(&preset));
    }
    FamilyRepo repo;
    EXPECT_EQ(PresetXmlReader::buildPresetUP(QStringLiteral("/nonexistent/preset.xml"), &repo), nullptr);
    QBuffer unknownType;
    unknownType.setData(document("", "", "78"));
    // The document is well-formed, but the repository knows no description for the id 78, so there
    // is nothing to build the tree from.
    EXPECT_EQ(PresetXmlReader::buildPresetUP(&unknownType, &repo), nullptr);
    QBuffer broken;
    broken.setData(document("<input><eq><eqtype>Shelf</eqtype></eq></input>"));
    EXPECT_EQ(PresetXmlReader::buildPreset(&broken, &repo, nullptr), nullptr);
    QObject parent;
    QBuffer good;
    good.setData(document("<name>Owned</name>"));
    // This variant returns a plain pointer and hands the preset to the given parent, which deletes
    // it at the end of the test.
    DPreset *owned = PresetXmlReader::buildPreset(&good, &repo, &parent);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->parent(), &parent);
}

// A frequency of 1e308 gave no tree with a reason only in the log ("beyond what a device stores"); one of
// 1 MHz was read and sent on. A file from outside is refused for a number outside its item's limits, a
// stored copy only for one no device stores (its range check reports the rest); the reason names the
// number, its line and the range. A NaN is a malformed text, logged and left out, as before.
TEST(PresetXmlReaderTest, NumbersOutsideWhatTheirItemTakes)
{
    // Kept still counts as a successful read: just the one item is left at its default and a
    // warning is logged.
    enum Outcome { Read, Kept, Refused }; // Kept: logged as malformed, the item left as it was
    // The three fields cover a scaled number with a negative minimum, one with a positive minimum
    // and a whole number. The name and range are the ones the refusal text must quote.
    const struct
    {
        const char *field;
        const char *element; // %1 for the number
        const char *address;
        const char *name;
        const char *range;
    } fields[] = {
        {"gain", "<input><gain>%1</gain></input>", "/device/input/gain", "Gain", "between -80 and 20"},
        {"frequency", "<input><eq><frequency>%1</frequency></eq></input>", "/device/input/eq/frequency", "Frequency",
         "between 20 and 24000"},
        {"delay", "<delay192>%1</delay192>", "/device/delay192", "Delay", "between 0 and 1000000000"},
    };
    // The two arrays run in parallel: what the document holds, and how the refusal text shows it,
    // so 1e308 appears as 1e+308.
    const char *numbers[] = {"1e308", "-1e308", "1000000", "1e-300", "0", "NaN"};
    const char *shown[] = {"1e+308", "-1e+308", "1000000", "1e-300", "0", "nan"};
    // The sources differ in the reachable but illegal numbers: a frequency of 0 or 1000000 is
    // refused in a file and read from a stored copy. For the whole-number delay, a text in
    // exponent form is malformed from either source, while 1000000 lies within its limits.
    const struct
    {
        PresetXmlReader::Source source;
        Outcome outcomes[3][6]; // per field, per number
    } sources[] = {
        {PresetXmlReader::Source::File,
         {{Refused, Refused, Refused, Read, Read, Kept},
          {Refused, Refused, Refused, Refused, Refused, Kept},
          {Kept, Kept, Read, Kept, Read, Kept}}},
        {PresetXmlReader::Source::StoredCopy,
         {{Refused, Refused, Read, Read, Read, Kept},
          {Refused, Refused, Read, Read, Read, Kept},
          {Kept, Kept, Read, Kept, Read, Kept}}},
    };
    for (const auto &source : sources) {
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            for (std::size_t n = 0; n < std::size(numbers); ++n) {
                SCOPED_TRACE(std::string(fields[f].field) + " = " + numbers[n]
                             + (source.source == PresetXmlReader::Source::File ? " in a file" : " in a stored copy"));
                const QString element = QString::fromLatin1(fields[f].element).arg(QLatin1String(numbers[n]));
                QBuffer buffer;
                buffer.setData(document(element.toLatin1().constData()));
                DPreset preset(family(), nullptr);
                PresetXmlReader reader(&buffer, source.source);
                LogCapture log;
                const bool read = reader.readPreset(&preset);
                switch (source.outcomes[f][n]) {
                case Read:
                    EXPECT_TRUE(read) << reader.errorString().toStdString();
                    // The tolerance leaves room for the storage grid; 1e-300 is therefore
                    // satisfied by a stored 0.
                    EXPECT_NEAR(preset.readValue(addr(fields[f].address)).toDouble(), std::atof(numbers[n]), 0.05);
                    break;
                case Kept:
                    EXPECT_TRUE(read) << reader.errorString().toStdString();
                    EXPECT_TRUE(log.has(QtWarningMsg, {"Error while parsing item:"}));
                    // Compared with the description's default, as the preset is new and nothing
                    // else has written to the item.
                    EXPECT_EQ(preset.readValue(addr(fields[f].address)),
                              preset.itemForAddress(addr(fields[f].address))->description()->defaultValue());
                    break;
                case Refused:
                    EXPECT_FALSE(read);
                    EXPECT_EQ(reader.errorString(),
                              QStringLiteral("Line 3: \"%1\" cannot be %2: it must lie %3.")
                                  .arg(QLatin1String(fields[f].name), QLatin1String(shown[n]), QLatin1String(fields[f].range)));
                    break;
                }
            }
        }
    }
}

// FIR taps that are no finite numbers, an odd count, more taps than any FIR takes and a crossover FIR of a
// billion taps were read as they stood, from a file too, and saved again ("nan"). A file refuses them with the
// reason; a stored copy keeps them for the range check, whose repair mends them.
TEST(PresetXmlReaderTest, FirTapsAndTapCountsNoFirTakes)
{
    enum Outcome { Read, Refused, Kept }; // Kept: logged as malformed, the item left as it was
    // Sixteen thousand and more zeros as text, exactly the largest number of taps a FIR may have.
    const QString many = QStringLiteral("0 ").repeated(MaxFirTaps);
    // 3.4e38 still fits a float, while 1e39 overflows to infinity and is refused like a written
    // inf. The 16386 taps are an even number, so that case hits the maximum and not the parity
    // rule. A single tap is accepted in spite of being odd, and so are counts from 1 to 16384.
    const struct
    {
        const char *element; // "fir" (the taps) or "taps" (a crossover FIR's count)
        QString text;
        Outcome outcome;
        const char *problem; // in a file
    } cases[] = {
        {"fir", QString(), Read, ""},
        {"fir", QStringLiteral("0.5"), Read, ""},
        {"fir", QStringLiteral("0.5 -0.25"), Read, ""},
        {"fir", QStringLiteral("3.4e38 -3.4e38"), Read, ""},
        {"fir", QStringLiteral("nan 1.0"), Refused, "\"FIR Vector\" holds a tap that is no finite number (tap 1 of 2)."},
        {"fir", QStringLiteral("1.0 NaN"), Refused, "\"FIR Vector\" holds a tap that is no finite number (tap 2 of 2)."},
        {"fir", QStringLiteral("inf 1.0"), Refused, "\"FIR Vector\" holds a tap that is no finite number (tap 1 of 2)."},
        {"fir", QStringLiteral("1.0 -inf"), Refused, "\"FIR Vector\" holds a tap that is no finite number (tap 2 of 2)."},
        {"fir", QStringLiteral("1e39 1.0"), Refused, "\"FIR Vector\" holds a tap that is no finite number (tap 1 of 2)."},
        {"fir", QStringLiteral("1.0 -1e39"), Refused, "\"FIR Vector\" holds a tap that is no finite number (tap 2 of 2)."},
        {"fir", QStringLiteral("1 2 3"), Refused, "\"FIR Vector\" holds 3 taps; a FIR takes an even number of them."},
        {"fir", many, Read, ""},
        {"fir", many + QStringLiteral("0 0"), Refused, "\"FIR Vector\" holds 16386 taps; a FIR takes at most 16384."},
        {"fir", QStringLiteral("0 ").repeated(200000), Refused, "\"FIR Vector\" holds 200000 taps; a FIR takes at most 16384."},
        {"taps", QStringLiteral("1"), Read, ""},
        {"taps", QStringLiteral("512"), Read, ""},
        {"taps", QStringLiteral("16384"), Read, ""},
        {"taps", QStringLiteral("16385"), Refused, "\"Taps\" cannot be 16385: a FIR takes between 1 and 16384 taps."},
        {"taps", QStringLiteral("1000000000"), Refused, "\"Taps\" cannot be 1000000000: a FIR takes between 1 and 16384 taps."},
        {"taps", QStringLiteral("0"), Refused, "\"Taps\" cannot be 0: a FIR takes between 1 and 16384 taps."},
        {"taps", QStringLiteral("-2"), Refused, "\"Taps\" cannot be -2: a FIR takes between 1 and 16384 taps."},
        {"taps", QStringLiteral("nan"), Kept, ""},
    };
    const TestRepository &repo = testRepository();
    std::unique_ptr<DPreset> original(repo.createEmptyPreset(6500, nullptr));
    ASSERT_TRUE(original);
    growTree(original->deviceItem());
    // Written once and then edited as text, because the writer itself would turn taps that are no
    // finite numbers into zeros.
    const QString xml = QString::fromUtf8(xmlOf(original.get()));
    for (const auto &c : cases) {
        // True for the vector of taps in a "fir" element, false for the "taps" element, which
        // holds a mere count.
        const bool taps = std::strcmp(c.element, "fir") == 0;
        // The first item of the tag in the tree is the first element in the document.
        const QList<TreeItem *> items = filterSubtree(original->rootItem(), [&c](const TreeItem *i) {
            return i->xmlTag() == QLatin1String(c.element);
        });
        ASSERT_FALSE(items.isEmpty()) << c.element;
        // The address is kept because the item pointer belongs to the original preset, while the
        // value is looked up in presets built later.
        const TIAddr address = original->addressForItem(items.first());
        const QVariant defaultValue = original->readValue(address);
        // An empty value is written as an empty element.
        const QRegularExpression first(QStringLiteral("<%1(/>|>[^<]*</%1>)").arg(QLatin1String(c.element)));
        // Guards the replacement below: without a match there would be no position to replace.
        ASSERT_TRUE(xml.contains(first)) << c.element;
        QString edited = xml;
        const QRegularExpressionMatch match = first.match(edited);
        // Replaces just the stretch that was matched, since a replacement by pattern would change
        // every element of this tag.
        edited.replace(match.capturedStart(), match.capturedLength(),
                       QStringLiteral("<%1> %2 </%1>").arg(QLatin1String(c.element), c.text));
        // Both sources read the same edited document, so a difference in the outcome comes from
        // the source alone.
        for (const PresetXmlReader::Source source : {PresetXmlReader::Source::File, PresetXmlReader::Source::StoredCopy}) {
            const bool file = source == PresetXmlReader::Source::File;
            SCOPED_TRACE(std::string(c.element) + " = " + c.text.left(40).toStdString() + (file ? " in a file" : " in a stored copy"));
            QBuffer buffer;
            buffer.setData(edited.toUtf8());
            QString reason;
            LogCapture log;
            const std::unique_ptr<DPreset> preset = PresetXmlReader::buildPresetUP(&buffer, &repo, source, &reason);
            // The line number depends on the family's document, so only the start and the problem
            // text are compared.
            if (c.outcome == Refused && file) {
                EXPECT_EQ(preset, nullptr);
                EXPECT_TRUE(reason.startsWith(QLatin1String("Line "))) << reason.toStdString();
                EXPECT_TRUE(reason.endsWith(QLatin1String(c.problem))) << reason.toStdString();
                continue;
            }
            ASSERT_TRUE(preset) << reason.toStdString();
            const TreeItem *item = preset->itemForAddress(address);
            // Malformed text behaves alike for both sources: a warning, and the default value
            // stays.
            if (c.outcome == Kept) {
                EXPECT_TRUE(log.has(QtWarningMsg, {"Error while parsing item:"}));
                EXPECT_EQ(item->data(), defaultValue);
                continue;
            }
            // Read as it stands; what no FIR takes is the range check's to report.
            EXPECT_EQ(item->hasLegalValue(), c.outcome == Read);
            // The reports must name this very address when the value is one no FIR takes, and must
            // not name it for a legal value.
            const QList<PresetErrorReport> reports = preset->errorReports();
            const bool reported = std::any_of(reports.begin(), reports.end(), [&](const PresetErrorReport &r) {
                return r.kind == PresetErrorReport::IllegalValue && r.addresses.contains(address);
            });
            EXPECT_EQ(reported, c.outcome != Read);
            // For the vector the number of taps is compared with the number of words in the text,
            // for the count the number itself.
            if (taps)
                EXPECT_EQ(variantToFloatVector(item->data()).size(), c.text.simplified().split(' ', Qt::SkipEmptyParts).size());
            else
                EXPECT_EQ(item->data().toDouble(), c.text.toDouble());
        }
    }
}

// The reproducer, read as a file the user opens: refused, and the reason says why.
TEST(PresetXmlReaderTest, TheReproducerWithAFrequencyOf1e308IsRefusedWithItsReason)
{
    const FamilyRepo repo;
    QString reason;
    EXPECT_EQ(PresetXmlReader::buildPresetUP(TestData::path(QStringLiteral("preset/frequency-1e308.xml")), &repo, &reason),
              nullptr);
    EXPECT_EQ(reason, QStringLiteral("Line 9: \"Frequency\" cannot be 1e+308: it must lie between 20 and 24000."));
    // The same reason variable is passed again, so the new text must replace the previous one
    // completely.
    EXPECT_EQ(PresetXmlReader::buildPresetUP(TestData::path(QStringLiteral("preset/none-here.xml")), &repo, &reason),
              nullptr);
    EXPECT_EQ(reason, QStringLiteral("The file does not exist."));
}

TEST(PresetXmlReaderTest, PresetFileOperations)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.xml"));
    DPreset preset(family(), nullptr);
    preset.setPresetTypeId(77);
    preset.deviceItem()->setChildData("name", QStringLiteral("Saved"));
    preset.saveFile(file);

    DPreset loaded(family(), file, nullptr);
    EXPECT_EQ(loaded.readValue(addr("/device/name")).toString(), QStringLiteral("Saved"));
    EXPECT_EQ(loaded.presetTypeId(), 77);

    QFile bad(dir.filePath(QStringLiteral("bad.xml")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The fault sits in the routing part, after a device that reads well, so the load has to fail
    // although the tree itself is fine.
    bad.write(document("", "<routing-connection><routing-input>1</routing-input><routing-output>1</routing-output>"
                           "<routing-gain>x</routing-gain></routing-connection>"));
    bad.close();
    try {
        loaded.loadFile(bad.fileName());
        FAIL() << "a malformed routing number must fail the load";
    } catch (const PresetLoadFailed &e) {
        // The exception names the file, and the check on the name after it shows that the preset
        // still holds what it had before the failed load.
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Failed to load preset \"%1\".").arg(bad.fileName()));
    }
    EXPECT_EQ(loaded.readValue(addr("/device/name")).toString(), QStringLiteral("Saved"));
    // When the constructor cannot load the file, it throws and leaves no preset with default
    // values behind.
    EXPECT_THROW(DPreset(family(), bad.fileName(), nullptr), PresetLoadFailed);

    QBuffer buffer;
    buffer.setData(document("<name>Buffered</name>"));
    // On success the buffer's content replaces what was loaded from the file before.
    loaded.readDataFromBuffer(&buffer);
    EXPECT_EQ(loaded.readValue(addr("/device/name")).toString(), QStringLiteral("Buffered"));
    QBuffer broken;
    // The name element is not closed, so the XML itself is broken and not just a value in it.
    broken.setData("<configuration preset-type-id=\"77\"><device><name>x</device>");
    try {
        loaded.readDataFromBuffer(&broken);
        FAIL() << "no exception";
    } catch (const PresetLoadFailed &e) {
        // A buffer has no file name, so the message carries a fixed text in its place.
        EXPECT_STREQ(e.what(), "Failed to load preset \"<< attempt to copy from buffer >>\".");
    }
}
