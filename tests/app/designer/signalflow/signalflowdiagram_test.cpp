// The diagram of one input: where its blocks lie, which blocks act together, how activation, hover
// and enabling show.

#include "app/designer/signalflow/abstractsignalflowgroup.h"
#include "app/designer/signalflow/picturehelper.h"
#include "app/designer/signalflow/signalflowdiagram1xn.h"
#include "app/designer/signalflow/signalflowelement.h"
#include "app/designer/signalflow/switchelement.h"
#include "support/app/programlook.h"
#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using SignalFlow::ComponentId;

// Goes through all elements, so it also finds the blocks inside a group, which the diagram's own
// elementByComponentId() does not. Null if the diagram has no such block.
SignalFlowElement *find(const SignalFlowDiagram1xn &diagram, const ComponentId &id)
{
    for (SignalFlowElement *element : diagram.allElements()) {
        if (element->componentId() == id)
            return element;
    }
    return nullptr;
}

// The y positions in the order in which the diagram lists its elements. The tests compare them
// with the order of the outputs, so a changed order fails as well as a wrong position.
QList<double> rowsOf(const SignalFlowDiagram1xn &diagram, SignalFlow::ComponentType type)
{
    QList<double> ys;
    for (const SignalFlowElement *element : diagram.allElements()) {
        if (element->componentId().first == type)
            ys << element->pos().y();
    }
    return ys;
}

// Sends the event straight to the item through its scene, so the view need not be shown and the
// real mouse pointer plays no part.
void hover(SignalFlowElement *element, bool enter)
{
    QGraphicsSceneHoverEvent event(enter ? QEvent::GraphicsSceneHoverEnter : QEvent::GraphicsSceneHoverLeave);
    element->scene()->sendEvent(element, &event);
}

// Clicks in the viewport, so the event takes the same way as a user's click. The view has to be
// shown and the block has to lie inside it. scenePos() also holds for a block that sits inside a
// parent item.
void click(SignalFlowDiagram1xn &diagram, const SignalFlowElement *element)
{
    const QPoint at = diagram.mapFromScene(element->scenePos());
    QTest::mouseClick(diagram.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// QPicture has no comparison of its own, so the recorded drawing commands are compared byte by
// byte.
QByteArray bytes(const QPicture &picture) { return QByteArray(picture.data(), int(picture.size())); }

} // namespace

TEST(SignalFlowDiagram, RowsAreCentredOnTheInput)
{
    struct Case
    {
        QList<int> outputs;
        QList<double> ys;
    };
    // Rows are 75 apart and centred on y 0, where the input lies: four outputs start at -1.5 * 75
    // = -112.5. The row follows from the place in the list and not from the channel number, so
    // output 4 on its own lies at 0.
    const Case cases[] = {
        {{}, {}},
        {{0, 1}, {-37.5, 37.5}},
        {{0, 1, 2, 3}, {-112.5, -37.5, 37.5, 112.5}},
        {{4}, {0}},
    };
    for (const Case &c : cases) {
        SignalFlowDiagram1xn diagram;
        diagram.init(0, c.outputs, QStringLiteral("Analog 1"));
        for (auto type : {SignalFlow::Crossover, SignalFlow::ChannelEq, SignalFlow::Limiter, SignalFlow::Speaker})
            EXPECT_EQ(rowsOf(diagram, type), c.ys) << c.outputs.size() << " outputs, type " << type;
        // The wires are the scene's path items. One belongs to the input whatever the outputs are,
        // and each output adds four, so four outputs make 17 and an empty list still has one.
        int wires = 0;
        for (const QGraphicsItem *item : diagram.scene()->items())
            wires += qgraphicsitem_cast<const QGraphicsPathItem *>(item) ? 1 : 0;
        EXPECT_EQ(wires, 1 + 4 * c.outputs.size());
        EXPECT_EQ(find(diagram, {SignalFlow::Input, 0})->pos(), QPointF(-240, 0));
        EXPECT_EQ(find(diagram, {SignalFlow::Input, 0})->text(), QStringLiteral("Input\nAnalog 1"));
    }
}

TEST(SignalFlowDiagram, ChannelNumbersAndRowPensAreKeptApart)
{
    SignalFlowDiagram1xn diagram;
    // The outputs are given out of order. Output 3 comes first and takes the upper row at -37.5,
    // and output 1 takes the lower one, while the captions keep the channel number counted from 1.
    diagram.init(1, {3, 1}, QStringLiteral("AES 1"));
    EXPECT_EQ(find(diagram, {SignalFlow::Speaker, 3})->text(), QStringLiteral("Speaker 4"));
    EXPECT_EQ(find(diagram, {SignalFlow::Speaker, 3})->pos(), QPointF(360, -37.5));
    EXPECT_EQ(find(diagram, {SignalFlow::Crossover, 1})->pos(), QPointF(0, 37.5));
    EXPECT_NE(find(diagram, {SignalFlow::MasterEq, 1}), nullptr) << "the master EQ carries the input";
    EXPECT_FALSE(find(diagram, {SignalFlow::Speaker, 3})->picture().isNull());
    // A group answers to the id of its speaker. The channel EQ beside it exists as an element, but
    // a search by component id does not reach it.
    EXPECT_TRUE(diagram.hasComponent({SignalFlow::Speaker, 3})) << "the group";
    EXPECT_FALSE(diagram.hasComponent({SignalFlow::ChannelEq, 3})) << "group members are not searched";
    EXPECT_EQ(diagram.elementByComponentId({SignalFlow::ChannelEq, 3}), nullptr);
}

TEST(SignalFlowDiagram, AGroupActivatesAsAWholeAndEveryCallIsReported)
{
    SignalFlowDiagram1xn diagram;
    diagram.init(0, {0, 1}, QString());
    QSignalSpy changed(&diagram, &AbstractSignalFlowDiagram::activeComponentChanged);
    SignalFlowElement *channelEq = find(diagram, {SignalFlow::ChannelEq, 1});
    SignalFlowElement *speaker = find(diagram, {SignalFlow::Speaker, 1});

    // No block answers to this id, yet the call is reported, which makes it the first of the three
    // signals counted below.
    diagram.setActiveComponent({SignalFlow::ChannelEq, 1});
    EXPECT_EQ(channelEq->state(), SignalFlow::Normal) << "channel EQ blocks are only group members";

    diagram.setActiveComponent({SignalFlow::Speaker, 1});
    EXPECT_EQ(channelEq->state(), SignalFlow::Active);
    EXPECT_EQ(speaker->state(), SignalFlow::Active);
    diagram.setActiveComponent({SignalFlow::Speaker, 1});
    EXPECT_EQ(changed.count(), 3) << "also for the id already active";

    // One component is active at a time, so making the limiter active has to release the whole
    // speaker group.
    diagram.setActiveComponent({SignalFlow::Limiter, 0});
    EXPECT_EQ(speaker->state(), SignalFlow::Normal);
    EXPECT_EQ(find(diagram, {SignalFlow::Limiter, 0})->state(), SignalFlow::Active);
}

TEST(SignalFlowDiagram, ClicksActivateTheirComponent)
{
    SignalFlowDiagram1xn diagram;
    diagram.init(0, {0, 1}, QString());
    // The clicks go to positions in the viewport, so the view needs a size that holds the blocks,
    // and it must be exposed before the first click.
    diagram.resize(600, 300);
    diagram.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&diagram));
    QSignalSpy changed(&diagram, &AbstractSignalFlowDiagram::activeComponentChanged);

    // The click lands on the channel EQ, but the signal carries the group's id, and the speaker
    // lights up with it.
    click(diagram, find(diagram, {SignalFlow::ChannelEq, 0}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<ComponentId>(), ComponentId(SignalFlow::Speaker, 0)) << "the group's id";
    EXPECT_EQ(find(diagram, {SignalFlow::Speaker, 0})->state(), SignalFlow::Active);

    click(diagram, find(diagram, {SignalFlow::Crossover, 1}));
    EXPECT_EQ(diagram.activeComponent(), ComponentId(SignalFlow::Crossover, 1));
    EXPECT_EQ(find(diagram, {SignalFlow::Speaker, 0})->state(), SignalFlow::Normal);

    // Disabling works on the type, so it covers the limiters of both outputs. The crossover
    // activated before has to stay active after the click.
    diagram.setComponentTypeEnabled(SignalFlow::Limiter, false);
    click(diagram, find(diagram, {SignalFlow::Limiter, 0}));
    EXPECT_EQ(diagram.activeComponent(), ComponentId(SignalFlow::Crossover, 1)) << "a disabled block takes no click";
}

TEST(SignalFlowDiagram, HoverLightsTheWholeGroupButNotAnActiveBlock)
{
    SignalFlowDiagram1xn diagram;
    diagram.init(0, {0}, QString());
    SignalFlowElement *channelEq = find(diagram, {SignalFlow::ChannelEq, 0});
    SignalFlowElement *speaker = find(diagram, {SignalFlow::Speaker, 0});
    SignalFlowElement *limiter = find(diagram, {SignalFlow::Limiter, 0});

    // Either block of the group can receive the hover: the speaker does here, the channel EQ
    // further down, and both blocks change together.
    hover(speaker, true);
    EXPECT_EQ(channelEq->state(), SignalFlow::Hover);
    EXPECT_EQ(speaker->state(), SignalFlow::Hover);
    hover(speaker, false);
    EXPECT_EQ(channelEq->state(), SignalFlow::Normal);

    diagram.setActiveComponent({SignalFlow::Limiter, 0});
    // Active outranks hover: neither entering nor leaving changes the limiter, so leaving cannot
    // reset it to normal.
    hover(limiter, true);
    EXPECT_EQ(limiter->state(), SignalFlow::Active);
    hover(limiter, false);
    EXPECT_EQ(limiter->state(), SignalFlow::Active);

    // No leave event follows. The group is hovered, then activated, then released by the limiter,
    // and it must end up normal and not fall back to the hover state it had before.
    hover(channelEq, true);
    diagram.setActiveComponent({SignalFlow::Speaker, 0});
    diagram.setActiveComponent({SignalFlow::Limiter, 0});
    EXPECT_EQ(channelEq->state(), SignalFlow::Normal) << "deactivated under the pointer: normal again";
}

TEST(SignalFlowDiagram, PicturesOnlyOnStandaloneBlocks)
{
    SignalFlowDiagram1xn diagram;
    diagram.init(0, {0}, QString());
    const QPicture picture = PictureHelper::buildPictureForLimiterType(Qel::LimiterTwoBand);
    diagram.setPixmapOnElement({SignalFlow::Limiter, 0}, picture);
    EXPECT_EQ(bytes(find(diagram, {SignalFlow::Limiter, 0})->picture()), bytes(picture));
    // A group member takes no picture. It is checked through find(), because the block does exist
    // and merely stays without one.
    diagram.setPixmapOnElement({SignalFlow::ChannelEq, 0}, picture);
    EXPECT_TRUE(find(diagram, {SignalFlow::ChannelEq, 0})->picture().isNull());
    diagram.setPixmapOnElement({SignalFlow::Limiter, 5}, picture); // nothing there: nothing happens
}

TEST(SignalFlowPictures, KindsOutsideTheirRangeDrawNothingVisible)
{
    // A response of 1.0 at five frequencies, enough to build a curve from without giving it a
    // shape.
    const PictureHelper::Curve flat{QVector<std::complex<double>>(5, 1.0), {20, 200, 2000, 10000, 20000}};
    // Whatever the kind, valid or not, the picture keeps the same frame of 65 by 30, so an unknown
    // kind or a limiter that is off does not change the size.
    for (const QPicture &picture :
         {PictureHelper::buildXoverPicture(static_cast<Jov::XoverType>(7), flat),
          PictureHelper::buildPictureForLimiterType(static_cast<Qel::LimiterType>(9)),
          PictureHelper::buildPictureForLimiterType(Qel::LimiterOff), PictureHelper::buildEqPicture(flat),
          PictureHelper::buildXoverPicture(Jov::XoverIir, flat)})
        EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 65, 30));

    QImage image(65, 30, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing it to transparent is what lets any pixel with
    // some alpha count as drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPicture(0, 0, PictureHelper::buildPictureForLimiterType(static_cast<Qel::LimiterType>(9)));
    // The painter has to be finished before the pixels of its image are read.
    painter.end();
    bool anything = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            anything = anything || qAlpha(image.pixel(x, y)) != 0;
    EXPECT_FALSE(anything);
    // The counterpart to the blank picture: two valid kinds must differ, so a builder that drew
    // nothing for any kind would fail here.
    EXPECT_NE(bytes(PictureHelper::buildPictureForLimiterType(Qel::LimiterSimple)),
              bytes(PictureHelper::buildPictureForLimiterType(Qel::LimiterTwoBand)));
}

TEST(SignalFlowPictures, WiresAndSwitchContacts)
{
    // The wire leaves level to x 7, slants to x 13 at the other height and arrives level at x 20.
    // With the start point that makes four elements.
    const QPainterPath path = AbstractSignalFlowDiagram::getConnectionPath({0, 0}, {20, 10});
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(7, 0));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(13, 10));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(20, 10));

    SwitchElement contacts;
    // Moved away from the origin, so that edges given in the element's own coordinates would fail.
    contacts.setPos(100, 50);
    // The left contacts lie 13 to the left of the centre and 10 apart: contact 0 is 10 above it
    // and contact 2 is 10 below. The single right contact lies level with the centre.
    EXPECT_EQ(contacts.leftEdge(0), QPointF(87, 40));
    EXPECT_EQ(contacts.leftEdge(2), QPointF(87, 60));
    EXPECT_EQ(contacts.rightEdge(), QPointF(113, 50));
    // In the element's own coordinates, hence around zero in spite of the move. It reaches one
    // unit beyond the contacts on either side.
    EXPECT_EQ(contacts.boundingRect(), QRectF(-14, -14, 28, 28));
}

// At the program's scale (computed from the screen: 96 DPI here, 192 in the case's scale-2 run) the captions
// keep the design scale's size in whichever unit the application font has: the program sizes its font in
// pixels, where a point size is -1 and dividing it left the font as it was.
TEST(SignalFlowDiagram, CaptionsKeepTheDesignSizeInPixelsAndInPoints)
{
    const ProgramLook look;
    // The application font is 12 design pixels times the scale. The scene's font below has to be
    // back at 12 at any scale.
    ASSERT_EQ(QApplication::font().pixelSize(), ZanGui::Scaler().px(12));
    {
        SignalFlowDiagram1xn diagram;
        EXPECT_EQ(diagram.scene()->font().pixelSize(), 12);
    }
    QFont points = QApplication::font();
    // Setting a point size makes pixelSize() return -1, so the diagram now has to take the other
    // way. The size is multiplied by the scale here, and the scene has to end up at 8 again.
    points.setPointSizeF(8 * ZanGui::Scaler::factor);
    QApplication::setFont(points);
    {
        // A new diagram, built after the application font has changed, so that it starts from the
        // font in points.
        SignalFlowDiagram1xn diagram;
        EXPECT_NEAR(diagram.scene()->font().pointSizeF(), 8, 1e-9);
    }
}
