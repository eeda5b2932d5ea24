/*
 * Pins down how a tree of TreeItem behaves: child limits, values and their binary form, copies,
 * corrections and signals. A fixture connects the kinds first and then builds a default tree, so
 * each test starts with one device that has two inputs and no outputs. The root reports changes
 * for the whole tree, which is why most spies sit there. Removed items are deleted later, so
 * pending deletions are run by hand before the kinds go away. A second, parameterised fixture
 * compares default building and structure correction with a plain step-by-step version.
 */
#include "zan/common/dspenums.h"
#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include "support/logcapture.h"
#include "zan/preset/treetags.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

using Zan::ChangeType;
using Zan::TreeItem;
using Zan::TreeItemDescription;

// Delivers the pending deleteLater requests of all objects at once, so a test can see items
// disappear without returning to an event loop.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Calls f and returns the text of the E it throws. An exception of another type passes through and
// fails the test; a call that does not throw gives a marker that matches no expected message.
template<typename E, typename F>
QString messageOf(F &&f)
{
    try {
        f();
    } catch (const E &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no throw>");
}

// A small family: configuration > device > {input (2..4), output (0..8), settings}, each input
// with gain and frequency, each output with eq bands.
class TreeItemTest : public ::testing::Test
{
protected:
    // The kinds have to be complete before the last two statements, because the tree is built from
    // the connections and defaults that exist at that moment.
    TreeItemTest()
    {
        // The binary gain is value * 10 + 800, so -3 is 770 and 20 is 1000.
        gain.setTransformFactor(10);
        gain.setTransformOffset(800);
        // Steps of 0.5. No default is set, so a new frequency reads 0.0, which is below the
        // minimum of 20.
        frequency.setTransformFactor(2);
        frequency.setMin(20);
        frequency.setMax(24000);
        name.setMax(22);
        QStringList eqTexts;
        for (const char *text : Zan::EqtypeTexts)
            eqTexts << QString::fromLatin1(text);
        eqtype.setValueList(eqTexts, {});
        eqtype.setDefaultValue(QStringLiteral("Bell"));
        // The place in the list is the binary value: 0 stands for "44100" and 5 for "192000".
        samplerate.setValueList({QStringLiteral("44100"), QStringLiteral("48000"), QStringLiteral("88200"),
                                 QStringLiteral("96000"), QStringLiteral("176400"), QStringLiteral("192000")},
                                {});
        samplerate.setDefaultValue(QStringLiteral("48000"));
        // The second argument maps another spelling to a place in the list: "no" means choice 0,
        // "Off".
        state.setValueList({QStringLiteral("Off"), QStringLiteral("On")}, {{QStringLiteral("no"), 0}});

        configuration.addChildItem(&device, 1, 1);
        // The default tree has just these two inputs and so sits at the lower limit: a removal is
        // refused until an input has been added.
        device.addChildItem(&input, 2, 4);
        device.addChildItem(&output, 0, 8);
        device.addChildItem(&name, 1, 1);
        device.addChildItem(&samplerate, 1, 1);
        device.addChildItem(&state, 1, 1);
        device.addChildItem(&colour, 1, 1);
        device.addChildItem(&fir, 1, 1);
        device.addChildItem(&active, 1, 1);
        input.addChildItem(&gain, 1, 1);
        input.addChildItem(&frequency, 1, 1);
        output.addChildItem(&eq, 1, 3);
        eq.addChildItem(&eqtype, 1, 1);
        // The same kind is also a direct child of the device, so the tag "active" occurs at two
        // levels.
        eq.addChildItem(&active, 1, 1);

        root = std::make_unique<TreeItem>(&configuration, true);
        dev = root->child(Zan::DeviceTag, 0);
    }
    ~TreeItemTest() override
    {
        // The order matters: the tree goes first, then the removed items that still wait for their
        // deletion. The kinds are members and are destroyed after this body, so no item outlives
        // the kind it refers to.
        root.reset();
        processDeferredDeletes();
    }

    // Looks the input up anew on each call, so in(1) can be a different item after an insertion, a
    // removal or a reordering. Throws if there is no such input.
    TreeItem *in(int index) const { return dev->child(Zan::InputTag, index); }
    TreeItem *at(const char *tag) const { return dev->child(QString::fromLatin1(tag), 0); }

    TreeItemDescription configuration{QStringLiteral("Configuration"), QStringLiteral("configuration"), QMetaType::Void};
    TreeItemDescription device{QStringLiteral("Device"), QStringLiteral("device"), QMetaType::Void};
    TreeItemDescription input{QStringLiteral("Input"), QStringLiteral("input"), QMetaType::Void};
    TreeItemDescription output{QStringLiteral("Output"), QStringLiteral("output"), QMetaType::Void};
    TreeItemDescription eq{QStringLiteral("EQ"), QStringLiteral("eq"), QMetaType::Void};
    TreeItemDescription gain{QStringLiteral("Gain"), QStringLiteral("gain"), QMetaType::Double};
    TreeItemDescription frequency{QStringLiteral("Frequency"), QStringLiteral("frequency"), QMetaType::Double};
    TreeItemDescription name{QStringLiteral("Name"), QStringLiteral("name"), QMetaType::QString};
    // An enumeration item holds its choice as an int. Items with a plain value list, such as
    // samplerate and state, hold the text of the choice, even though samplerate is declared as
    // Int.
    TreeItemDescription eqtype{QStringLiteral("EQ type"), QStringLiteral("eqtype"), TreeItemDescription::EnumerationType};
    TreeItemDescription samplerate{QStringLiteral("Samplerate"), QStringLiteral("samplerate"), QMetaType::Int};
    TreeItemDescription state{QStringLiteral("State"), QStringLiteral("state"), QMetaType::QString};
    TreeItemDescription colour{QStringLiteral("Colour"), QStringLiteral("colour"), QMetaType::QColor};
    // The id of the float vector type is not a constant: it comes from registering the type, which
    // therefore happens before the tree is built.
    TreeItemDescription fir{QStringLiteral("FIR"), QStringLiteral("fir"), Zan::registerFloatVectorMetaType()};
    TreeItemDescription active{QStringLiteral("Active"), QStringLiteral("active"), QMetaType::Bool};

    std::unique_ptr<TreeItem> root;
    // Points into root's tree and is valid only as long as root is.
    TreeItem *dev = nullptr;
};

TEST_F(TreeItemTest, DefaultTreeHasEveryKindAtItsMinimum)
{
    EXPECT_EQ(root->childItems().size(), 1);
    EXPECT_EQ(dev->childCountByXmlTag(Zan::InputTag), 2);
    EXPECT_EQ(dev->childCountByXmlTag(Zan::OutputTag), 0);
    EXPECT_EQ(dev->childCountByItemDescription(&input), 2);
    EXPECT_EQ(in(0)->childItems().size(), 2); // gain and frequency, recursively
    // Positions count among siblings of the same tag, not in the whole child list.
    EXPECT_EQ(in(1)->position(), 1);
    EXPECT_EQ(dev->position(), 0);
    // Without a parent there is no list to have a place in, hence -1.
    EXPECT_EQ(root->position(), -1);
    EXPECT_EQ(in(1)->rootItem(), root.get());
    EXPECT_EQ(root->rootItem(), root.get());
    EXPECT_EQ(in(1)->parentItem(), dev);
    EXPECT_EQ(dev->xmlTag(), QStringLiteral("device"));
    EXPECT_EQ(dev->descriptionName(), QStringLiteral("Device"));
    EXPECT_FALSE(root->data().isValid()); // void kinds hold nothing

    // Values start as the kinds' defaults.
    EXPECT_EQ(at("samplerate")->data(), QVariant(QStringLiteral("48000")));
    EXPECT_EQ(at("name")->data(), QVariant(QString()));
    EXPECT_EQ(at("active")->data(), QVariant(false));

    // The constructor alone builds no children and does not add itself to the parent.
    TreeItem bare(&device, false, dev);
    EXPECT_TRUE(bare.childItems().isEmpty());
    EXPECT_EQ(root->childItems().size(), 1);
    EXPECT_EQ(dev->childItems().contains(&bare), false);
    // Cuts the tie to dev before the item, which lives on the stack, is destroyed.
    bare.detachFromTree();
}

TEST_F(TreeItemTest, FindingChildren)
{
    EXPECT_TRUE(dev->hasChild(QStringLiteral("input")));
    EXPECT_FALSE(dev->hasChild(QStringLiteral("output")));
    EXPECT_EQ(dev->childrenByXmlTag(Zan::InputTag), (QList<TreeItem *>{in(0), in(1)}));
    // An index past the end or below 0 gives null here, while child() throws and names the
    // parent's display name and the child's tag.
    EXPECT_EQ(dev->childOrNull(Zan::InputTag, 2), nullptr);
    EXPECT_EQ(dev->childOrNull(Zan::InputTag, -1), nullptr);
    EXPECT_EQ(messageOf<Zan::ChildNotFoundError>([&] { dev->child(Zan::InputTag, 2); }),
              QStringLiteral("ChildNotFoundError: Device has not enough children named input"));
    EXPECT_THROW(dev->childData(Zan::OutputTag, 0), Zan::ChildNotFoundError);

    // Two inputs within 2..4 leave room for another but none to spare. An output may be added but
    // not removed, as there is none. An unknown tag gives false both ways instead of an exception,
    // and name is already full at 1..1.
    EXPECT_TRUE(dev->mayAdd(Zan::InputTag));
    EXPECT_TRUE(dev->mayAdd(&output));
    EXPECT_FALSE(dev->mayRemove(Zan::InputTag));
    EXPECT_FALSE(dev->mayRemove(&output));
    EXPECT_FALSE(dev->mayAdd(QStringLiteral("unknown")));
    EXPECT_FALSE(dev->mayRemove(QStringLiteral("unknown")));
    EXPECT_FALSE(dev->mayAdd(Zan::NameTag));
}

TEST_F(TreeItemTest, CreateChildUpToTheMaximum)
{
    QSignalSpy rootSpy(root.get(), &TreeItem::structureChanged);
    QSignalSpy deviceSpy(dev, &TreeItem::structureChanged);
    for (int i = 0; i < 8; ++i) {
        TreeItem *created = dev->createChild(Zan::OutputTag);
        ASSERT_EQ(rootSpy.size(), i + 1);
        // The arguments are the parent, the sort of change, the child's tag and its index among
        // the children of that tag.
        const QList<QVariant> args = rootSpy.last();
        EXPECT_EQ(args.at(0).value<TreeItem *>(), dev);
        EXPECT_EQ(args.at(1).value<ChangeType>(), ChangeType::Add);
        EXPECT_EQ(args.at(2).toString(), QStringLiteral("output"));
        EXPECT_EQ(args.at(3).toInt(), i);
        EXPECT_EQ(created->childCountByXmlTag(Zan::EqTag), 1); // built with default children
    }
    EXPECT_FALSE(dev->mayAdd(&output));

    // Taken to show that the refused calls below leave no half-made child behind.
    const int childCount = dev->childItems().size();
    LogCapture log;
    EXPECT_EQ(messageOf<Zan::FailedChildCreationError>([&] { dev->createChild(Zan::OutputTag); }),
              QStringLiteral("FailedChildCreationError: Device could not create output: Add not allowed."));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Item xmlTag:", "device", ", failed to add child:", "output"}))
        << log.text().toStdString();
    EXPECT_EQ(messageOf<Zan::FailedChildCreationError>([&] { dev->createChild(QStringLiteral("mixer")); }),
              QStringLiteral("FailedChildCreationError: Device could not create mixer: Child xml-tag not known."));
    // The internal variant checks the maximum as well; it is not a way round the limits.
    EXPECT_THROW(dev->createChildInternal(&output), Zan::FailedChildCreationError);
    EXPECT_THROW(dev->createChild(&gain), Zan::FailedChildCreationError); // not a child kind of device
    EXPECT_EQ(dev->childItems().size(), childCount);
    EXPECT_EQ(rootSpy.size(), 8);
    EXPECT_EQ(deviceSpy.size(), 0); // only the root emits
}

TEST_F(TreeItemTest, RemoveChildRespectsTheMinimumAndDeletesLater)
{
    QSignalSpy spy(root.get(), &TreeItem::structureChanged);
    const QList<TreeItem *> before = dev->childItems();
    // Removing one of two inputs would leave 1, below the minimum of 2. The check comes before any
    // change, so the list and the signal count stay as they were.
    EXPECT_EQ(messageOf<Zan::IllegalChildArraySizeError>([&] { dev->removeChild(in(1)); }),
              QStringLiteral("Size 1 forbidden device > input, allowed range is 2..4"));
    EXPECT_EQ(dev->childItems(), before);
    EXPECT_EQ(spy.size(), 0);

    // A third input makes a removal legal. The middle one is then removed, so the reported index 1
    // can be told from the end of the list, and the third moves up into its place.
    TreeItem *third = dev->createChild(Zan::InputTag);
    spy.clear();
    // A QPointer turns null when its object is destroyed, which is how the test tells "removed"
    // from "deleted".
    QPointer<TreeItem> removed = in(1);
    dev->removeChild(removed);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.last().at(1).value<ChangeType>(), ChangeType::Remove);
    EXPECT_EQ(spy.last().at(2).toString(), QStringLiteral("input"));
    EXPECT_EQ(spy.last().at(3).toInt(), 1);
    EXPECT_EQ(in(1), third);
    ASSERT_FALSE(removed.isNull()); // still valid until the event loop runs
    EXPECT_EQ(removed->parentItem(), nullptr);
    processDeferredDeletes();
    EXPECT_TRUE(removed.isNull());
}

TEST_F(TreeItemTest, ResizeChildArray)
{
    QSignalSpy spy(root.get(), &TreeItem::structureChanged);
    TreeItem *first = in(0);
    TreeItem *second = in(1);
    dev->resizeChildArray(QStringLiteral("input"), 4);
    EXPECT_EQ(dev->childCountByXmlTag(Zan::InputTag), 4);
    EXPECT_EQ(in(3)->childItems().size(), 2);
    // Two new inputs give one signal. Its index is -1, as the change does not belong to a single
    // position.
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.last().at(1).value<ChangeType>(), ChangeType::Other);
    EXPECT_EQ(spy.last().at(3).toInt(), -1);

    // Asking for the present size does nothing and emits nothing.
    dev->resizeChildArray(QStringLiteral("input"), 4);
    EXPECT_EQ(spy.size(), 1);

    EXPECT_EQ(messageOf<Zan::IllegalChildArraySizeError>([&] { dev->resizeChildArray(QStringLiteral("input"), 5); }),
              QStringLiteral("Size 5 forbidden device > input, allowed range is 2..4"));
    EXPECT_THROW(dev->resizeChildArray(QStringLiteral("input"), 1), Zan::IllegalChildArraySizeError);
    EXPECT_EQ(dev->childCountByXmlTag(Zan::InputTag), 4);

    QPointer<TreeItem> third = in(2);
    QPointer<TreeItem> fourth = in(3);
    // Shrinking takes children from the end: the first two inputs remain the same objects, and the
    // others are deleted later.
    dev->resizeChildArray(QStringLiteral("input"), 2);
    EXPECT_EQ(dev->childrenByXmlTag(Zan::InputTag), (QList<TreeItem *>{first, second}));
    EXPECT_EQ(spy.size(), 2);
    processDeferredDeletes();
    EXPECT_TRUE(third.isNull());
    EXPECT_TRUE(fourth.isNull());
}

TEST_F(TreeItemTest, ReorderMovesTheTagBehindTheOtherChildren)
{
    TreeItem *first = in(0);
    TreeItem *second = in(1);
    QList<TreeItem *> others = dev->childItems();
    others.removeAll(first);
    others.removeAll(second);
    QSignalSpy spy(root.get(), &TreeItem::structureChanged);
    // Swaps the two inputs. They were connected first and so stood at the front; afterwards they
    // stand behind the children of all other tags.
    dev->reorderChildrenOfTag(QStringLiteral("input"), {1, 0});
    EXPECT_EQ(dev->childItems().mid(0, others.size()), others); // in their order
    EXPECT_EQ(in(0), second);
    EXPECT_EQ(in(1), first);
    EXPECT_EQ(dev->childItems().mid(dev->childItems().size() - 2), (QList<TreeItem *>{second, first}));
    EXPECT_EQ(first->parentItem(), dev);
    // The item is now the last in the whole list, yet its position is 1, as only inputs are
    // counted.
    EXPECT_EQ(first->position(), 1);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.last().at(3).toInt(), -1);

    // An order that is not a permutation would lose or duplicate children: refused.
    const QList<TreeItem *> before = dev->childItems();
    LogCapture log;
    // A repeated index, a list that is too short, an index past the end and a negative one.
    for (const QVector<int> &bad : {QVector<int>{0, 0}, QVector<int>{0}, QVector<int>{0, 2}, QVector<int>{-1, 0}})
        dev->reorderChildrenOfTag(QStringLiteral("input"), bad);
    EXPECT_EQ(dev->childItems(), before);
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(TreeItemTest, SetDataQuantisesThroughTheBinaryValue)
{
    TreeItem *freq = in(1)->child(Zan::FrequencyTag, 0);
    QSignalSpy spy(root.get(), &TreeItem::itemChanged);
    QSignalSpy inputSpy(in(1), &TreeItem::itemChanged);
    EXPECT_TRUE(freq->setData(20.3));
    EXPECT_EQ(freq->data().userType(), QMetaType::Double);
    EXPECT_EQ(freq->data().toDouble(), 20.5);
    ASSERT_EQ(spy.size(), 1);
    // The chain runs from the changed item up to the root, both included. Items in between appear
    // in it but emit nothing themselves.
    EXPECT_EQ(spy.last().at(0).value<QList<TreeItem *>>(), (QList<TreeItem *>{freq, in(1), dev, root.get()}));
    EXPECT_EQ(inputSpy.size(), 0);

    // 20.4 * 2 = 40.8 rounds to 41, just as 20.3 did, so this is no change. 21 would be 42 and
    // does differ.
    EXPECT_FALSE(freq->setData(20.4)); // same binary value
    EXPECT_EQ(spy.size(), 1);
    EXPECT_TRUE(freq->valueEquals(20.4));
    EXPECT_FALSE(freq->valueEquals(21));
    EXPECT_EQ(freq->stringValue(), QStringLiteral("20.5"));

    // setData does not test ranges: that is the preset's business.
    EXPECT_TRUE(freq->setData(10));
    EXPECT_FALSE(freq->hasLegalValue());
    // A text that is not a number throws, and the 10 set before stays.
    EXPECT_THROW(freq->setData(QStringLiteral("loud")), Zan::IllegalItemData);
    EXPECT_EQ(freq->data().toDouble(), 10.0);
}

TEST_F(TreeItemTest, ValueListItems)
{
    TreeItem *rate = at("samplerate");
    TreeItem *st = at("state");
    TreeItem *type = dev->createChild(Zan::OutputTag)->child(Zan::EqTag, 0)->child(Zan::EqTypeTag, 0);
    QSignalSpy spy(root.get(), &TreeItem::itemChanged);

    // The refusal comes before anything is stored, so neither the value nor the signal count
    // moves.
    EXPECT_THROW(rate->setData(QStringLiteral("32000")), Zan::IllegalItemData);
    EXPECT_EQ(rate->data(), QVariant(QStringLiteral("48000")));
    // The number is matched with the list by its text, and the text is what the item then holds.
    EXPECT_TRUE(rate->setData(96000));
    EXPECT_EQ(rate->data(), QVariant(QStringLiteral("96000")));
    EXPECT_EQ(rate->stringValue(), QStringLiteral("96000"));

    // No default was set for state, so even its first choice counts as a change and returns true.
    EXPECT_TRUE(st->setData(QStringLiteral("no"))); // alternative text
    EXPECT_EQ(st->data(), QVariant(QStringLiteral("Off")));
    EXPECT_TRUE(st->setData(QStringLiteral("ON"))); // case is ignored, the stored text is the list's
    EXPECT_EQ(st->data(), QVariant(QStringLiteral("On")));

    EXPECT_EQ(type->data(), QVariant(int(Zan::EqBell)));
    EXPECT_EQ(type->stringValue(), QStringLiteral("Bell"));
    EXPECT_TRUE(type->setData(int(Zan::EqAllpass12)));
    EXPECT_EQ(type->stringValue(), QStringLiteral("Allpass 12"));
    EXPECT_THROW(type->setData(11), Zan::IllegalItemData);
    EXPECT_EQ(type->data(), QVariant(int(Zan::EqAllpass12)));
    // One signal each for 96000, "no", "ON" and EqAllpass12; the two refused writes gave none.
    EXPECT_EQ(spy.size(), 4);
}

TEST_F(TreeItemTest, SetDataFromBinaryImported)
{
    TreeItem *type = dev->createChild(Zan::OutputTag)->child(Zan::EqTag, 0)->child(Zan::EqTypeTag, 0);
    TreeItem *rate = at("samplerate");
    TreeItem *gainItem = in(0)->child(Zan::GainTag, 0);
    QSignalSpy spy(root.get(), &TreeItem::itemChanged);

    EXPECT_THROW(type->setDataFromBinaryImported(11), Zan::IllegalItemData);
    EXPECT_THROW(type->setDataFromBinaryImported(-1), Zan::IllegalItemData);
    // Bell is the default and so already the value: the import is legal but changes nothing and
    // returns false.
    EXPECT_FALSE(type->setDataFromBinaryImported(Zan::EqBell));
    EXPECT_EQ(spy.size(), 0);

    // (1000 - 800) / 10 = 20.
    EXPECT_TRUE(gainItem->setDataFromBinaryImported(1000));
    EXPECT_EQ(gainItem->data().toDouble(), 20.0);
    // A bool takes numbers other than 0 and 1 too: 5 is stored as true.
    EXPECT_TRUE(dev->setChildDataFromBinaryImported(QStringLiteral("active"), 5));
    EXPECT_EQ(dev->childData(Zan::ActiveTag, 0), QVariant(true));
    EXPECT_EQ(spy.size(), 2);

    // A binary value outside a value list has no value: refused, and the item stays writable.
    EXPECT_EQ(messageOf<Zan::IllegalItemData>([&] { rate->setDataFromBinaryImported(6); }),
              QStringLiteral("\"Samplerate\" has no choice number 6; it takes \"44100\", \"48000\", \"88200\", "
                             "\"96000\", \"176400\" or \"192000\"."));
    EXPECT_THROW(rate->setDataFromBinaryImported(-1), Zan::IllegalItemData);
    EXPECT_EQ(rate->data(), QVariant(QStringLiteral("48000")));
    // 5 is the last place in the list of six. That it works right after two refusals shows that
    // those left the item usable.
    EXPECT_TRUE(rate->setDataFromBinaryImported(5));
    EXPECT_EQ(rate->data(), QVariant(QStringLiteral("192000")));
    EXPECT_TRUE(rate->setData(44100));
    // The gain and the active flag gave two, 192000 and 44100 the other two.
    EXPECT_EQ(spy.size(), 4);

    // Kinds without a binary value refuse binary values.
    EXPECT_THROW(at("name")->setDataFromBinaryImported(1), Zan::IllegalItemData);
}

// Reading the binary value is the inverse of importing one, for every kind that has binary values,
// through the item and through its parent.
TEST_F(TreeItemTest, BinaryValueReadsBackWhatWasImported)
{
    struct Case
    {
        const char *what;
        // A function and not a pointer, so that the item is looked up, or for the enumeration
        // first created, only when its case runs.
        std::function<TreeItem *()> item;
        // Has to differ from the item's starting value, as the import returns false when nothing
        // changes.
        int binary;
        QVariant value;
    };
    // The colour's number has its highest bit set and so travels as a negative int. It has to come
    // back as the same int, and the value has to be the opaque colour.
    const QList<Case> cases = {
        {"double with offset", [&] { return in(0)->child(Zan::GainTag, 0); }, 770, -3.0},
        {"double with factor", [&] { return in(1)->child(Zan::FrequencyTag, 0); }, 41, 20.5},
        {"value list", [&] { return at("samplerate"); }, 3, QStringLiteral("96000")},
        {"enumeration",
         [&] {
             TreeItem *band = dev->createChild(Zan::OutputTag)->child(Zan::EqTag, 0);
             return band->child(Zan::EqTypeTag, 0);
         },
         int(Zan::EqAllpass12), int(Zan::EqAllpass12)},
        {"bool", [&] { return at("active"); }, 1, true},
        {"colour", [&] { return at("colour"); }, int(0xFF010203u), QColor(1, 2, 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TreeItem *item = c.item();
        EXPECT_TRUE(item->setDataFromBinaryImported(c.binary));
        EXPECT_EQ(item->data(), c.value);
        EXPECT_EQ(item->binaryValue(), c.binary);
        // The same number has to come out when the parent is asked by tag and position.
        EXPECT_EQ(item->parentItem()->childBinaryValue(item->xmlTag(), item->position()), c.binary);
    }

    // The child form reads the index-th child of the tag.
    TreeItemDescription bank(QStringLiteral("Bank"), QStringLiteral("bank"), QMetaType::Void);
    // A minimum of 2 puts two gains under one parent. Only the second is changed; the first keeps
    // 800, the binary value of 0, so a lookup that ignored the index would show.
    bank.addChildItem(&gain, 2, 2);
    TreeItem gains(&bank, true);
    gains.child(Zan::GainTag, 1)->setDataFromBinaryImported(900);
    EXPECT_EQ(gains.childBinaryValue(Zan::GainTag, 0), 800);
    EXPECT_EQ(gains.childBinaryValue(Zan::GainTag, 1), 900);
}

TEST_F(TreeItemTest, BinaryValueOfAValueWithoutOneThrows)
{
    struct Case
    {
        const char *what;
        const TreeItem *item;
    };
    const QList<Case> cases = {
        {"node", dev},
        {"text", at("name")},
        {"float vector", at("fir")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.item->binaryValue(), Zan::IllegalItemData);
    }
    // The parent form passes the item's error on. A child that does not exist is a different
    // error, as the next line shows.
    EXPECT_THROW(dev->childBinaryValue(Zan::NameTag, 0), Zan::IllegalItemData);
    EXPECT_THROW(in(0)->childBinaryValue(Zan::GainTag, 1), Zan::ChildNotFoundError);
}

TEST_F(TreeItemTest, ItemWhoseValueHasNoBinaryValueStaysWritable)
{
    TreeItemDescription odd(QStringLiteral("Odd"), QStringLiteral("odd"), QMetaType::QString);
    odd.setDefaultValue(QStringLiteral("legacy")); // outside the list below
    odd.setValueList({QStringLiteral("Off"), QStringLiteral("On")}, {});
    TreeItem item(&odd, false);
    // Reading the binary value fails for a text outside the list, but writing still has to work.
    // So setData must not let a failure to convert the old value escape, or the item could never
    // be given a legal one.
    EXPECT_EQ(messageOf<Zan::IllegalItemData>([&] { item.binaryValue(); }),
              QStringLiteral("\"Odd\" cannot be \"legacy\"; it takes \"Off\" or \"On\"."));
    EXPECT_TRUE(item.setData(QStringLiteral("On")));
    EXPECT_EQ(item.data(), QVariant(QStringLiteral("On")));
}

// The range check of a preset reported "No range violations" for an FIR holding NaN or infinite taps,
// which the project then saved and its reader refused. Such a list is still taken (taps are compared and
// copied as they are) but counts as a range violation.
TEST_F(TreeItemTest, AnFirWithATapThatIsNoFiniteNumberHasNoLegalValue)
{
    TreeItemDescription firKind(QStringLiteral("FIR Vector"), QStringLiteral("fir"), Zan::registerFloatVectorMetaType());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The bad tap stands first, last or in between, so looking at one end of the list is not
    // enough. 3.4e38 is close to the largest float but still finite, and an empty list has no tap
    // that could be wrong.
    const struct
    {
        const char *name;
        FloatVector taps;
        bool legal;
    } cases[] = {
        {"finite", {1.f, -0.5f, 0.f, 3.4e38f}, true},
        {"empty", {}, true},
        {"NaN first", {nan, 1.f}, false},
        {"infinite last", {1.f, inf}, false},
        {"minus infinite", {1.f, -inf, 0.f, 0.f}, false},
    };
    for (const auto &c : cases) {
        TreeItem fir(&firKind, false);
        fir.setData(Zan::variantFromFloatVector(c.taps));
        // Sizes are compared instead of contents, because NaN does not equal itself.
        EXPECT_EQ(Zan::variantToFloatVector(fir.data()).size(), c.taps.size()) << c.name << ": taken as it is";
        EXPECT_EQ(fir.hasLegalValue(), c.legal) << c.name;
    }
}

TEST_F(TreeItemTest, TextAndOtherValues)
{
    TreeItem *nameItem = at("name");
    EXPECT_FALSE(nameItem->hasBinaryExportValue());
    // A control character is replaced by a question mark before the text is stored.
    EXPECT_TRUE(nameItem->setData(QStringLiteral("Amp\u0001A")));
    EXPECT_EQ(nameItem->data(), QVariant(QStringLiteral("Amp?A")));
    const QString tooLong(30, QLatin1Char('x'));
    EXPECT_TRUE(nameItem->setData(tooLong)); // lengths are the caller's business
    EXPECT_EQ(nameItem->data(), QVariant(tooLong));
    EXPECT_FALSE(nameItem->hasLegalValue());
    // Writing the same text again is no change, even though the text is illegal.
    EXPECT_FALSE(nameItem->setData(tooLong));
    EXPECT_TRUE(dev->setChildData(QStringLiteral("name"), QStringLiteral("Left")));
    EXPECT_EQ(dev->childData(Zan::NameTag, 0), QVariant(QStringLiteral("Left")));
    EXPECT_TRUE(nameItem->valueEquals(QStringLiteral("Left")));

    TreeItem *colourItem = at("colour");
    // The alpha of 4 is dropped.
    EXPECT_TRUE(colourItem->setData(QColor(1, 2, 3, 4)));
    EXPECT_EQ(colourItem->data().value<QColor>(), QColor(1, 2, 3)); // stored opaque

    TreeItem *firItem = at("fir");
    EXPECT_FALSE(firItem->hasBinaryExportValue());
    EXPECT_EQ(firItem->stringValue(), QString());
    EXPECT_TRUE(firItem->setData(Zan::variantFromFloatVector({1.f, -0.5f})));
    // Each tap is written with nine decimals and followed by a space, the last one included.
    EXPECT_EQ(firItem->stringValue(), QStringLiteral("1.000000000e+00 -5.000000000e-01 "));
    EXPECT_FALSE(firItem->setData(Zan::variantFromFloatVector({1.f, -0.5f}))); // equal contents
    EXPECT_TRUE(firItem->valueEquals(Zan::variantFromFloatVector({1.f, -0.5f})));

    TreeItem *activeItem = at("active");
    EXPECT_EQ(activeItem->stringValue(), QStringLiteral("false"));
    EXPECT_TRUE(activeItem->setData(true));
    EXPECT_EQ(activeItem->stringValue(), QStringLiteral("true"));

    EXPECT_FALSE(dev->hasBinaryExportValue());
    EXPECT_TRUE(at("samplerate")->hasBinaryExportValue());
    EXPECT_TRUE(colourItem->hasBinaryExportValue());
    EXPECT_TRUE(in(0)->child(Zan::GainTag, 0)->hasBinaryExportValue());
}

TEST_F(TreeItemTest, CloneIsADeepDetachedCopy)
{
    dev->createChild(Zan::OutputTag);
    in(1)->setChildData(QStringLiteral("frequency"), 1000);
    dev->setChildData(QStringLiteral("name"), QStringLiteral("Left"));
    // The copy has no parent that would delete it, so the unique_ptr owns it.
    std::unique_ptr<TreeItem> copy(dev->clone());
    EXPECT_EQ(copy->parentItem(), nullptr);
    EXPECT_EQ(copy->rootItem(), copy.get());

    // A std::function, since the lambda calls itself. ASSERT leaves just the current call, so a
    // differing number of children ends the walk below that pair before an index can run past the
    // end.
    std::function<void(const TreeItem *, const TreeItem *)> compare = [&](const TreeItem *a, const TreeItem *b) {
        ASSERT_NE(a, b);
        // Both items point to the same kind: a clone copies items and values, not descriptions.
        EXPECT_EQ(a->description(), b->description());
        EXPECT_EQ(a->data(), b->data()) << a->xmlTag().toStdString();
        ASSERT_EQ(a->childItems().size(), b->childItems().size());
        for (int i = 0; i < a->childItems().size(); ++i) {
            EXPECT_EQ(b->childItems().at(i)->parentItem(), b);
            compare(a->childItems().at(i), b->childItems().at(i));
        }
    };
    compare(dev, copy.get());

    // After cloning there are two trees with two roots, so a change to the copy has to show on the
    // copy's root alone.
    QSignalSpy originalSpy(root.get(), &TreeItem::itemChanged);
    QSignalSpy copySpy(copy.get(), &TreeItem::itemChanged);
    copy->setChildData(QStringLiteral("name"), QStringLiteral("Right"));
    EXPECT_EQ(originalSpy.size(), 0);
    EXPECT_EQ(copySpy.size(), 1);
    EXPECT_EQ(dev->childData(Zan::NameTag, 0), QVariant(QStringLiteral("Left")));
}

TEST_F(TreeItemTest, CorrectStructure)
{
    // One input where two are required.
    dev->removeAllChildrenWithTag(QStringLiteral("input"));
    dev->addChildInternal(new TreeItem(&input, true));
    {
        LogCapture log;
        dev->correctStructure();
        EXPECT_TRUE(log.has(QtDebugMsg, {"Not enough children of type ", "input", ", found: ", "1", ", required:", "2",
                                         "Correcting."}))
            << log.text().toStdString();
    }
    // One input was added to the one found. It was built with its own gain and frequency, as the
    // next line checks.
    EXPECT_EQ(dev->childCountByXmlTag(Zan::InputTag), 2);
    EXPECT_EQ(in(1)->childItems().size(), 2);

    // Five where four are allowed: only logged.
    for (int i = 0; i < 3; ++i)
        dev->addChildInternal(new TreeItem(&input, true));
    // Installed after the extra inputs are in, to show at the end that neither form of the
    // correction emits structureChanged.
    QSignalSpy spy(root.get(), &TreeItem::structureChanged);
    {
        LogCapture log;
        dev->correctStructure();
        EXPECT_TRUE(log.has(QtWarningMsg, {"Too many children of type ", "input", ", found:", "5", ", allowed:", "4",
                                           "Ignoring."}))
            << log.text().toStdString();
    }
    // All five remain: surplus children may hold the user's values, so the correction deletes
    // nothing.
    EXPECT_EQ(dev->childCountByXmlTag(Zan::InputTag), 5);

    // Recursively: a gain missing below an input is restored.
    TreeItem *gainItem = in(0)->child(Zan::GainTag, 0);
    gainItem->detachFromTree();
    delete gainItem;
    // Starts at the configuration, so it has to go through the device to reach the input that
    // lacks its gain.
    root->correctStructureRecursively();
    EXPECT_TRUE(in(0)->hasChild(QStringLiteral("gain")));
    EXPECT_EQ(spy.size(), 0);
}

TEST_F(TreeItemTest, ResetChildReplacesItWithADefaultItem)
{
    in(1)->setChildData(QStringLiteral("frequency"), 1000);
    // Watches the old item up to its deletion. It still exists when the addresses are compared, so
    // the new item cannot have been given the same one by chance.
    QPointer<TreeItem> old = in(1);
    QSignalSpy spy(root.get(), &TreeItem::structureChanged);
    dev->resetChild(QStringLiteral("input"), 1);
    EXPECT_NE(in(1), old.data());
    EXPECT_EQ(in(1)->parentItem(), dev);
    // The 1000 is gone, and the new item has the 0.0 of a frequency without a default.
    EXPECT_EQ(in(1)->childData(Zan::FrequencyTag, 0).toDouble(), 0.0);
    ASSERT_EQ(spy.size(), 1);
    // A reset is reported as one change of the sort Other with the child's index, not as a removal
    // followed by an addition.
    EXPECT_EQ(spy.last().at(1).value<ChangeType>(), ChangeType::Other);
    EXPECT_EQ(spy.last().at(3).toInt(), 1);
    EXPECT_THROW(dev->resetChild(QStringLiteral("input"), 2), Zan::ChildNotFoundError);
    processDeferredDeletes();
    EXPECT_TRUE(old.isNull());
}

TEST_F(TreeItemTest, ReplaceItemsOfTagWithCopiesOfThemselves)
{
    in(0)->setChildData(QStringLiteral("gain"), 6);
    const QList<TreeItem *> originals = dev->childrenByXmlTag(Zan::InputTag);
    QSignalSpy spy(root.get(), &TreeItem::structureChanged);
    // The list holds the very children that are being replaced, so the copies have to be made
    // before the originals go.
    dev->replaceItemsOfTagWithCopiesOf(QStringLiteral("input"), originals);
    const QList<TreeItem *> copies = dev->childrenByXmlTag(Zan::InputTag);
    ASSERT_EQ(copies.size(), 2);
    // Compares addresses without following them, so it does not matter whether the originals still
    // exist.
    EXPECT_FALSE(copies.contains(originals.at(0)));
    EXPECT_EQ(copies.at(0)->childData(Zan::GainTag, 0).toDouble(), 6.0);
    EXPECT_EQ(copies.at(1)->parentItem(), dev);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.last().at(3).toInt(), -1);

    dev->removeAllChildrenWithTag(QStringLiteral("input")); // below the minimum, silently
    EXPECT_FALSE(dev->hasChild(QStringLiteral("input")));
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(TreeItemTest, InsertReplaceDetachAndDelete)
{
    QSignalSpy spy(root.get(), &TreeItem::structureChanged);
    auto *inserted = new TreeItem(&input, true);
    // The new item goes in front of the given one and takes over its index 1.
    dev->insertChild(inserted, in(1));
    EXPECT_EQ(in(1), inserted);
    EXPECT_EQ(inserted->parentItem(), dev);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.last().at(1).value<ChangeType>(), ChangeType::Other);
    EXPECT_EQ(spy.last().at(3).toInt(), 1);
    auto *appended = new TreeItem(&output, true);
    // With null as the second argument the item goes to the end.
    dev->insertChild(appended, nullptr);
    EXPECT_EQ(dev->childItems().last(), appended);

    auto *added = new TreeItem(&output, true);
    dev->addChild(added);
    EXPECT_EQ(spy.last().at(1).value<ChangeType>(), ChangeType::Add);
    // The output appended before has index 0, so this one is reported with 1.
    EXPECT_EQ(spy.last().at(3).toInt(), 1);

    // The replacement takes the child's place and knows its parent, so deleting it later
    // leaves no dangling pointer behind.
    QPointer<TreeItem> old = appended;
    auto *replacement = new TreeItem(&output, true);
    dev->replaceItemInternal(appended, replacement);
    EXPECT_EQ(dev->child(Zan::OutputTag, 0), replacement);
    EXPECT_EQ(replacement->parentItem(), dev);
    EXPECT_EQ(replacement->position(), 0);
    EXPECT_EQ(old->parentItem(), nullptr);
    processDeferredDeletes();
    EXPECT_TRUE(old.isNull());
    delete replacement;
    // The output made with addChild is the one that is left.
    EXPECT_EQ(dev->childCountByXmlTag(Zan::OutputTag), 1);

    // A detached item is the root of its own tree.
    TreeItem *detached = in(0);
    detached->detachFromTree();
    // There were three inputs after the insertion, so two remain.
    EXPECT_EQ(dev->childCountByXmlTag(Zan::InputTag), 2);
    QSignalSpy detachedSpy(detached, &TreeItem::itemChanged);
    detached->setChildData(QStringLiteral("gain"), 3);
    EXPECT_EQ(detachedSpy.size(), 1);
    // No parent owns a detached item, so the test has to delete it.
    delete detached;

    // Deleting a child takes it out of its parent, silently.
    const int signalCount = spy.size();
    // One input remains, below the minimum of 2: deleting an item directly does not check the
    // limits.
    delete in(1);
    EXPECT_EQ(dev->childCountByXmlTag(Zan::InputTag), 1);
    EXPECT_EQ(spy.size(), signalCount);
}

// A queued signal stores copies of its arguments until the event loop delivers them, so their
// types have to be known to Qt's meta-type system. Otherwise Qt prints a warning and the slot is
// not called, which is why the test checks both the values that arrive and an empty log.
TEST_F(TreeItemTest, SignalsCanBeQueued)
{
    QList<TreeItem *> chain;
    // Starts with something other than the expected Other, so a signal that never arrives shows.
    ChangeType type = ChangeType::Add;
    // Declared after the variables the lambdas write to, so it is destroyed first and its
    // connections end before those variables do.
    QObject receiver;
    QObject::connect(root.get(), &TreeItem::itemChanged, &receiver,
                     [&](const QList<TreeItem *> &c) { chain = c; }, Qt::QueuedConnection);
    QObject::connect(root.get(), &TreeItem::structureChanged, &receiver,
                     [&](TreeItem *, ChangeType t, const QString &, int) { type = t; }, Qt::QueuedConnection);
    LogCapture log;
    in(0)->setChildData(QStringLiteral("gain"), 1);
    dev->resizeChildArray(QStringLiteral("input"), 3);
    QCoreApplication::processEvents();
    // Gain, input, device and configuration.
    EXPECT_EQ(chain.size(), 4);
    EXPECT_EQ(type, ChangeType::Other);
    EXPECT_EQ(log.count(), 0) << log.text().toStdString();
}

// Kinds connected more than once, or sharing a tag, and children of a kind the parent does not
// connect: the children made by default and by correctStructure are those the plain way gives
// (every default child added through createChildInternal; one childCountByXmlTag per connection).
struct ConnectionCase
{
    const char *name;
    std::vector<std::tuple<int, int, int>> connections; // kind (index into kinds), min, max
    // May name the foreign kinds 3 and 4 and may exceed a maximum. Only the correction test uses
    // it.
    std::vector<int> present;                            // kinds of the children before the correction
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const ConnectionCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChildCountingTest : public ::testing::TestWithParam<ConnectionCase>
{
protected:
    // 0 and 1 differ in kind and share the tag "a"; 2 is "b"; 3 is a foreign "a" (never connected);
    // 4 is a foreign "c".
    TreeItemDescription kinds[5] = {
        {QStringLiteral("A"), QStringLiteral("a"), QMetaType::Int},
        {QStringLiteral("A too"), QStringLiteral("a"), QMetaType::Int},
        {QStringLiteral("B"), QStringLiteral("b"), QMetaType::Int},
        {QStringLiteral("Foreign A"), QStringLiteral("a"), QMetaType::Int},
        {QStringLiteral("Foreign C"), QStringLiteral("c"), QMetaType::Int},
    };
    TreeItemDescription parent{QStringLiteral("P"), QStringLiteral("p"), QMetaType::Void};

    // Connects in the order given by the case. The order matters where connections share a tag, as
    // children made for an earlier one count for a later one.
    void SetUp() override
    {
        for (const auto &c : GetParam().connections)
            parent.addChildItem(&kinds[std::get<0>(c)], std::get<1>(c), std::get<2>(c));
    }

    // The false leaves out the default children, and addChildInternal also takes kinds that the
    // parent does not connect, which createChildInternal would refuse.
    std::unique_ptr<TreeItem> withPresentChildren() const
    {
        auto item = std::make_unique<TreeItem>(&parent, false);
        for (const int kind : GetParam().present)
            item->addChildInternal(new TreeItem(&kinds[kind], true));
        return item;
    }

    // Lists display names, since three of the kinds share the tag "a" and could not be told apart
    // by it.
    static QStringList kindsOf(const TreeItem *item)
    {
        QStringList names;
        for (const TreeItem *child : item->childItems())
            names << child->descriptionName();
        return names;
    }
};

// The reference adds the default kinds one at a time and stops at the first refusal, keeping its
// text. The constructor then has to give the same kinds in the same order, or throw with the same
// text.
TEST_P(ChildCountingTest, DefaultChildrenAreThoseAddedOneByOne)
{
    TreeItem plain(&parent, false);
    QString plainFailure;
    try {
        for (const TreeItemDescription *kind : parent.defaultChildren())
            plain.createChildInternal(kind);
    } catch (const Zan::FailedChildCreationError &e) {
        plainFailure = QString::fromUtf8(e.what());
    }
    if (plainFailure.isEmpty()) {
        const TreeItem made(&parent, true);
        EXPECT_EQ(kindsOf(&made), kindsOf(&plain));
    } else {
        EXPECT_EQ(messageOf<Zan::FailedChildCreationError>([&] { TreeItem made(&parent, true); }), plainFailure);
    }
}

// The reference counts by tag anew at every connection. In OneKindTwice, with {0, 2, 5} and {0, 3,
// 5} and no children, the first connection adds 2, and the second finds these 2 and adds 1, so the
// result is 3 children and not 5.
TEST_P(ChildCountingTest, CorrectStructureCountsAsChildCountByXmlTag)
{
    const std::unique_ptr<TreeItem> plain = withPresentChildren();
    LogCapture plainLog;
    for (const Zan::TreeItemConnection &connection : parent.children()) {
        const int count = plain->childCountByXmlTag(connection.child->xmlTag());
        if (count > connection.maxElements)
            qCWarning(Zan::lcPreset) << "Too many children of type " << connection.child->xmlTag() << ", found:" << count;
        // Starts at the count read above, so it adds the difference to the minimum, or nothing if
        // there are enough.
        for (int i = count; i < connection.minElements; ++i)
            plain->addChildInternal(new TreeItem(connection.child, true));
    }
    // Read before correctStructure runs, so it holds the warnings of the reference alone.
    const QStringList plainWarnings = plainLog.messages({QtWarningMsg});

    const std::unique_ptr<TreeItem> corrected = withPresentChildren();
    LogCapture log;
    corrected->correctStructure();
    EXPECT_EQ(kindsOf(corrected.get()), kindsOf(plain.get()));
    const QStringList warnings = log.messages({QtWarningMsg});
    ASSERT_EQ(warnings.size(), plainWarnings.size()) << log.text().toStdString();
    // The reference text ends after the number found, while the real warning goes on with the
    // number allowed, so only the beginning is compared.
    for (int i = 0; i < warnings.size(); ++i)
        EXPECT_TRUE(warnings.at(i).startsWith(plainWarnings.at(i))) << warnings.at(i).toStdString();
}

// In TwoKindsOneTag the child of kind 1 already satisfies the first connection through the shared
// tag; the second adds a "B", and the third adds one more "A too" to reach 2. In TooManyOfATag
// three children carry "a" and two carry "b", so each of the three connections warns once. The
// case names become part of the test names, so they have to be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Connections, ChildCountingTest,
    ::testing::Values(
        ConnectionCase{"Plain", {{0, 2, 4}, {2, 1, 1}}, {2}},
        ConnectionCase{"OneKindTwice", {{0, 2, 5}, {0, 3, 5}}, {}},
        ConnectionCase{"OneKindTwiceOverItsFirstMaximum", {{0, 2, 3}, {0, 2, 8}}, {}},
        ConnectionCase{"OneKindTwiceUnderItsSecondMaximum", {{0, 1, 8}, {0, 2, 2}}, {0, 0}},
        ConnectionCase{"TwoKindsOneTag", {{0, 1, 4}, {2, 1, 1}, {1, 2, 4}}, {1}},
        ConnectionCase{"ForeignKindOfAConnectedTag", {{0, 3, 4}}, {3, 3}},
        ConnectionCase{"ForeignKindOfAnotherTag", {{0, 1, 2}, {2, 1, 1}}, {4, 4, 2}},
        ConnectionCase{"TooManyOfATag", {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}}, {0, 1, 3, 2, 2}},
        ConnectionCase{"MinimumOverMaximum", {{2, 3, 2}}, {}}),
    [](const ::testing::TestParamInfo<ConnectionCase> &info) { return std::string(info.param.name); });

} // namespace
