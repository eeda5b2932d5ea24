// The signal-flow window over a scripted curve source: one diagram per input, pictures that follow
// the preset and the curves, and one active component across the diagrams and the designer.

#include "../document/documentfixture.h"
#include "support/app/scriptedcurvesource.h"

#include "app/designer/signalflow/picturehelper.h"
#include "app/designer/signalflow/signalflowdiagram1xn.h"
#include "app/designer/signalflow/signalflowelement.h"
#include "app/designer/signalflow/signalflowwindow.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using SignalFlow::ComponentId;
using Id = Qel::FullCurveId;

// Parent of the input and output items, whose counts the fixture sets before any window exists.
const Zan::TIAddr Device = Zan::TIAddr::fromString(QStringLiteral("/device"));

// QPicture has no equality operator, so pictures are compared through their recorded paint data.
QByteArray bytes(const QPicture &picture) { return QByteArray(picture.data(), int(picture.size())); }

// Returns the diagram's block with this id, or null when the diagram has none. Callers dereference
// the result at once, so they ask only for ids that the routing puts in that diagram.
SignalFlowElement *block(const SignalFlowDiagram1xn *diagram, const ComponentId &id)
{
    for (SignalFlowElement *element : diagram->allElements()) {
        if (element->componentId() == id)
            return element;
    }
    return nullptr;
}

} // namespace

// Two inputs and three outputs: input 0 feeds outputs 0 and 1, input 1 feeds output 2. No window
// is built in SetUp, so each test can still change the document or the source before it calls
// make().
class SignalFlowWindowTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        // The base comes first, because the steps below already write to working().
        DocumentTest::SetUp();
        working()->setNChildren(Device, Zan::InputTag, 2);
        working()->setNChildren(Device, Zan::OutputTag, 3);
        source = std::make_unique<ScriptedCurveSource>(working());
        source->knowAll();
        // Set before make(), since the window lays out its diagrams from this map of input to
        // outputs.
        source->routing = {{0, {0, 1}}, {1, {2}}};
    }
    void TearDown() override
    {
        // The window holds a plain pointer to the source and both use the document, so they go in
        // this order, ahead of the base's own teardown.
        window.reset();
        source.reset();
        DocumentTest::TearDown();
    }
    // The fixture keeps ownership: the returned pointer is good until TearDown or another make().
    SignalFlowWindow *make()
    {
        window = std::make_unique<SignalFlowWindow>(source.get(), working(), nullptr);
        return window.get();
    }
    // The item's own description turns the binary value into the variant that the tree stores, so
    // the tests can pass Qel limiter constants directly.
    void setLimiterType(int output, int binary)
    {
        const Zan::TIAddr address = Zan::outputItemAddress(output).child(Zan::LimiterTypeTag);
        const Zan::TreeItem *item = working()->itemForAddress(address);
        working()->writeValue(address, item->description()->variantFromBinaryValue(binary), false);
    }

    std::unique_ptr<ScriptedCurveSource> source;
    std::unique_ptr<SignalFlowWindow> window;
};

TEST_F(SignalFlowWindowTest, OneDiagramPerInputFromTheRouting)
{
    make();
    ASSERT_EQ(window->diagrams().size(), 2);
    // Output 2 belongs to input 1 alone, so its crossover is in the second diagram and missing
    // from the first.
    EXPECT_TRUE(window->diagrams().at(0)->hasComponent({SignalFlow::Crossover, 1}));
    EXPECT_FALSE(window->diagrams().at(0)->hasComponent({SignalFlow::Crossover, 2}));
    EXPECT_TRUE(window->diagrams().at(1)->hasComponent({SignalFlow::Crossover, 2}));
    EXPECT_TRUE(window->diagrams().at(1)->hasComponent({SignalFlow::MasterEq, 1}));
    // Nothing has been clicked or set yet: the speaker block is active from the start.
    EXPECT_EQ(window->activeComponent(), ComponentId(SignalFlow::Speaker, 0));
    EXPECT_EQ(block(window->diagrams().at(0), {SignalFlow::Speaker, 0})->state(), SignalFlow::Active);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("%1 Designer - Signal Flow").arg(QCoreApplication::applicationName()));
    EXPECT_EQ(window->neededCurves(), (QSet<Id>{{Qel::Iir, Qel::InputSide, 0},
                                               {Qel::Crossover, Qel::OutputSide, 0},
                                               {Qel::Crossover, Qel::OutputSide, 1},
                                               {Qel::Crossover, Qel::OutputSide, 2}}));

    // All outputs move to input 1. The new map counts only once routingChanged is emitted, and the
    // limiters are disabled before that, so the rebuild has to carry over both the active block
    // and the disabled type. Blocks are looked up again afterwards instead of reusing earlier
    // pointers.
    source->routing = {{0, {}}, {1, {0, 1, 2}}};
    window->setComponentTypeEnabled(SignalFlow::Limiter, false);
    emit source->routingChanged();
    ASSERT_EQ(window->diagrams().size(), 2);
    EXPECT_EQ(window->diagrams().at(0)->allElements().size(), 2) << "an input that feeds nothing";
    EXPECT_EQ(block(window->diagrams().at(1), {SignalFlow::Speaker, 0})->state(), SignalFlow::Active)
        << "the active block survives the rebuild";
    EXPECT_FALSE(block(window->diagrams().at(1), {SignalFlow::Limiter, 2})->isEnabled())
        << "disabled types stay disabled";
}

TEST_F(SignalFlowWindowTest, AClickInOneDiagramDeactivatesTheOthersAndIsReportedOnce)
{
    make();
    window->show();
    // The view needs its real geometry before a scene position can be mapped to a point to click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QSignalSpy chosen(window.get(), &SignalFlowWindow::activeComponentChanged);
    SignalFlowDiagram1xn *second = window->diagrams().at(1);
    const SignalFlowElement *crossover = block(second, {SignalFlow::Crossover, 2});
    // A graphics view takes mouse events on its viewport, so the block's scene position is
    // converted to viewport coordinates.
    QTest::mouseClick(second->viewport(), Qt::LeftButton, Qt::NoModifier, second->mapFromScene(crossover->scenePos()));
    // The first diagram loses its active speaker through this click too, yet that must not add a
    // second signal.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<ComponentId>(), ComponentId(SignalFlow::Crossover, 2));
    EXPECT_EQ(block(window->diagrams().at(0), {SignalFlow::Speaker, 0})->state(), SignalFlow::Normal);
    EXPECT_EQ(window->activeComponent(), ComponentId(SignalFlow::Crossover, 2));

    // Unlike a click, setting the component from code reports from both diagrams, hence 2 here.
    // Repeating the same id adds nothing, so the count stays at 2.
    chosen.clear();
    window->setActiveComponent({SignalFlow::Limiter, 0});
    EXPECT_EQ(chosen.count(), 2) << "once per diagram";
    EXPECT_EQ(block(window->diagrams().at(0), {SignalFlow::Limiter, 0})->state(), SignalFlow::Active);
    window->setActiveComponent({SignalFlow::Limiter, 0});
    EXPECT_EQ(chosen.count(), 2) << "the id already active";
}

TEST_F(SignalFlowWindowTest, LimiterPictureFollowsTheLimiterType)
{
    make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Output 1 is fed by input 0, so its limiter is in the first diagram. The pointer is kept
    // across both writes: a type change swaps the picture and leaves the block in place.
    const SignalFlowElement *limiter = block(window->diagrams().at(0), {SignalFlow::Limiter, 1});
    setLimiterType(1, Qel::LimiterTwoBand);
    // Compared right after the write with no event loop in between, so the picture has to be
    // updated synchronously.
    EXPECT_EQ(bytes(limiter->picture()), bytes(PictureHelper::buildPictureForLimiterType(Qel::LimiterTwoBand)));
    setLimiterType(1, Qel::LimiterOff);
    EXPECT_EQ(bytes(limiter->picture()), bytes(PictureHelper::buildPictureForLimiterType(Qel::LimiterOff)));
}

TEST_F(SignalFlowWindowTest, AHiddenWindowRequestsNothingAndShowingBringsItUpToDate)
{
    make();
    EXPECT_TRUE(source->recomputed.isEmpty());
    // Invalidations that arrive while hidden are not requested, but they must not be lost either:
    // crossover 0 has to be among the curves asked for once the window shows.
    source->invalidate({Qel::Crossover, Qel::OutputSide, 0});
    source->invalidate({Qel::Iir, Qel::InputSide, 0});
    EXPECT_TRUE(source->recomputed.isEmpty());

    QSignalSpy visibility(window.get(), &SignalFlowWindow::visibilityChanged);
    // Marked complete before show(), so the window can draw crossover 1 at once and has no reason
    // to request it.
    source->completed = {{Qel::Crossover, Qel::OutputSide, 1}};
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(visibility.count(), 1);
    // A set, because neither the order of the requests nor a repeat matters here.
    const QSet<Id> asked(source->recomputed.cbegin(), source->recomputed.cend());
    EXPECT_TRUE(asked.contains({Qel::Crossover, Qel::OutputSide, 0}));
    EXPECT_TRUE(asked.contains({Qel::Iir, Qel::InputSide, 1}));
    EXPECT_FALSE(asked.contains({Qel::Crossover, Qel::OutputSide, 1})) << "complete already";
    EXPECT_FALSE(block(window->diagrams().at(0), {SignalFlow::Crossover, 1})->picture().isNull());
    EXPECT_FALSE(block(window->diagrams().at(0), {SignalFlow::Limiter, 0})->picture().isNull());

    // Emptied so that the list comparison covers just the next two invalidations: one request for
    // crossover 2, none for the Net curve.
    source->recomputed.clear();
    source->invalidate({Qel::Crossover, Qel::OutputSide, 2});
    source->invalidate({Qel::Net, Qel::OutputSide, 2});
    EXPECT_EQ(source->recomputed, QList<Id>{Id(Qel::Crossover, Qel::OutputSide, 2)}) << "only needed curves";

    source->complete({Qel::Iir, Qel::InputSide, 0});
    EXPECT_FALSE(block(window->diagrams().at(0), {SignalFlow::MasterEq, 0})->picture().isNull());
    // Closing emits the second visibilityChanged, this time with false.
    window->close();
    EXPECT_EQ(visibility.count(), 2);
    EXPECT_FALSE(visibility.at(1).at(0).toBool());
}

TEST_F(SignalFlowWindowTest, CrossoverPictureTellsTheFilterKind)
{
    const Zan::TIAddr output = Zan::outputItemAddress(0);
    // Sets the flag on each child with the tag and does nothing when there is none, which is why a
    // filter child is ensured below.
    const auto activate = [&](const QString &tag, bool on) {
        for (Zan::TreeItem *item : working()->itemForAddress(output)->childrenByXmlTag(tag))
            item->setChildData(QStringLiteral("active"), on);
    };
    if (working()->itemForAddress(output)->childrenByXmlTag(Zan::FilterTag).isEmpty())
        working()->setNChildren(output, Zan::FilterTag, 1);
    source->completeEverything();
    make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const SignalFlowElement *crossover = block(window->diagrams().at(0), {SignalFlow::Crossover, 0});
    // The expected pictures use the very curve the source hands out, so a mismatch points to the
    // filter kind.
    const auto curve = source->getIrregularCurve({Qel::Crossover, Qel::OutputSide, 0});
    struct Case
    {
        bool iir, fir;
        Jov::XoverType kind;
    };
    // Active IIR filters alone give XoverIir, an active FIR alone gives the FIR kind, both
    // together count as custom and neither as off.
    for (const Case &c : {Case{false, false, Jov::XoverOff}, Case{true, false, Jov::XoverIir},
                          Case{false, true, Jov::XoverFirWithoutSpeakerCompensation}, Case{true, true, Jov::XoverCustom}}) {
        activate(QStringLiteral("filter"), c.iir);
        activate(QStringLiteral("crossover-fir"), c.fir);
        // Completed after both flags are set, so the picture compared below was drawn with them.
        source->complete({Qel::Crossover, Qel::OutputSide, 0});
        EXPECT_EQ(bytes(crossover->picture()), bytes(PictureHelper::buildXoverPicture(c.kind, curve))) << c.iir << c.fir;
    }
    // No expectation follows: the call just has to return although the source no longer knows the
    // curve.
    source->known.remove({Qel::Crossover, Qel::OutputSide, 0});
    source->complete({Qel::Crossover, Qel::OutputSide, 0}); // routing not settled: logged and left alone
}
