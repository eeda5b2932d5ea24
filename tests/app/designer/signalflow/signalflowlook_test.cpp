// What the signal-flow blocks draw: a caption of two lines stays readable under its picture, the filter
// kinds' labels read on their translucent indicator, and the window opens whole on its screen, as large as
// its diagrams (at 192 DPI it opened 1455x314 half below the screen's edge, cut behind scroll bars).

#include "app/common/windowplacement.h"
#include "app/designer/signalflow/abstractsignalflowdiagram.h"
#include "app/designer/signalflow/picturehelper.h"
#include "app/designer/signalflow/signalflowelement.h"
#include "app/designer/signalflow/signalflowwindow.h"
#include "app/designer/widgets/palette.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/start/programrun.h"
#include "support/app/contrast.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <iostream>

namespace {

// The element alone in a scene, rendered four times its size.
QImage render(SignalFlowElement *element)
{
    QGraphicsScene scene;
    scene.addItem(element);
    const QRectF source = element->sceneBoundingRect();
    QImage image((source.size() * 4).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), source);
    painter.end();
    scene.removeItem(element);
    return image;
}

// The caption's dark pixels drawn without a picture stay dark with one: the picture leaves the caption be.
TEST(SignalFlowLookTest, APictureLeavesItsCaptionReadable)
{
    const PictureHelper::Curve none;
    const struct {
        const char *caption;
        QPicture picture;
    } cases[] = {{"Master/Room EQ", PictureHelper::buildEqPicture(none)},
                 {"Crossover", PictureHelper::buildXoverPicture(Jov::XoverIir, none)},
                 {"Limiter", PictureHelper::buildPictureForLimiterType(Qel::LimiterSimple)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        SignalFlowElement bare(QString::fromLatin1(c.caption), {SignalFlow::MasterEq, 0});
        SignalFlowElement pictured(QString::fromLatin1(c.caption), {SignalFlow::MasterEq, 0});
        pictured.setPicture(c.picture);
        const QImage without = render(&bare);
        const QImage with = render(&pictured);
        ASSERT_EQ(without.size(), with.size());
        int text = 0, covered = 0;
        for (int y = 0; y < without.height(); ++y)
            for (int x = 0; x < without.width(); ++x)
                if (qGray(without.pixel(x, y)) < 60) {
                    ++text;
                    if (qGray(with.pixel(x, y)) >= 120)
                        ++covered;
                }
        ASSERT_GT(text, 0);
        EXPECT_EQ(covered, 0) << covered << " of the caption's " << text << " dark pixels covered";
        // The picture is still drawn.
        EXPECT_NE(without, with);
    }
}

// The filter kinds' and the limiter kinds' labels on their indicator over the element's light background:
// "IIR" and "FIR" were white on light green at 1.6:1, the limiter's "Simple" and "2 Band" 2.3:1 and its
// "Custom" 4.3:1.
TEST(SignalFlowLookTest, TheFilterAndLimiterKindLabelsRead)
{
    const PictureHelper::Curve none;
    const struct {
        const char *label;
        QPicture picture;
    } cases[] = {
        {"IIR", PictureHelper::buildXoverPicture(Jov::XoverIir, none)},
        {"FIR", PictureHelper::buildXoverPicture(Jov::XoverFirWithoutSpeakerCompensation, none)},
        {"FIR with compensation", PictureHelper::buildXoverPicture(Jov::XoverFirWithSpeakerCompensation, none)},
        {"Simple", PictureHelper::buildPictureForLimiterType(Qel::LimiterSimple)},
        {"2 Band", PictureHelper::buildPictureForLimiterType(Qel::LimiterTwoBand)},
        {"Custom", PictureHelper::buildPictureForLimiterType(Qel::LimiterCustom)},
        {"Off", PictureHelper::buildPictureForLimiterType(Qel::LimiterOff)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QPicture &picture = c.picture;
        const QRect bounds = picture.boundingRect();
        constexpr int Zoom = 4;
        QImage image(bounds.size() * Zoom, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(37, 5, 230)); // the element's background
        QPainter painter(&image);
        painter.scale(Zoom, Zoom);
        painter.drawPicture(-bounds.topLeft(), picture);
        painter.end();
        // Inside the indicator's rounded border: its fill and the label.
        const QRect inside = image.rect().adjusted(4 * Zoom, 4 * Zoom, -4 * Zoom, -4 * Zoom);
        QHash<QRgb, int> counts;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ++counts[image.pixel(x, y)];
        QRgb fill = 0;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                fill = it.key();
            }
        double strongest = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            strongest = std::max(strongest, Contrast::ratio(QColor(it.key()), QColor(fill)));
        EXPECT_GE(strongest, 4.5);
    }
}

using SignalFlowProgramTest = ProgramFixture;

// View › Signal Flow opens the window whole on its screen and as large as its diagrams where the screen has
// the room; only where it has not do the diagrams scroll.
TEST_F(SignalFlowProgramTest, OpensWholeOnItsScreen)
{
    auto *designer = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(designer);
    QAction *view = menuAction(designer, {QStringLiteral("&View"), QStringLiteral("Signal Flow")});
    ASSERT_TRUE(view);
    view->trigger();
    QTest::qWait(300);
    SignalFlowWindow *window = designer->signalFlowWindow();
    ASSERT_TRUE(window->isVisible());
    const QRect available = window->screen()->availableGeometry();
    const QSize room = WindowPlacement::clientRoom(window);
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    QSize needed(0, 0);
    const QList<AbstractSignalFlowDiagram *> diagrams = window->findChildren<AbstractSignalFlowDiagram *>();
    ASSERT_FALSE(diagrams.isEmpty());
    for (AbstractSignalFlowDiagram *diagram : diagrams) {
        const QSize scene = diagram->transform().mapRect(diagram->sceneRect()).size().toSize();
        needed = QSize(std::max(needed.width(), scene.width()), needed.height() + scene.height());
        // Whole across, or the window as wide as its room (Qt's own hint stopped at three quarters of it).
        if (scene.width() + 2 * diagram->frameWidth() <= room.width())
            EXPECT_FALSE(diagram->horizontalScrollBar()->isVisible()) << "cut across with room on the screen";
        else
            EXPECT_GE(window->width(), room.width() - 2) << "cut across, the window " << window->width() << " of "
                                                         << room.width();
    }
    // As large as its diagrams where the screen has the room, else as large as the room.
    EXPECT_EQ(window->width(), std::min(window->sizeHint().width(), room.width()));
    EXPECT_EQ(window->height(), std::min(window->sizeHint().height(), room.height()));
    std::cout << "[ figures ] signal flow " << window->width() << "x" << window->height() << " for diagrams of "
              << needed.width() << "x" << needed.height() << " on " << available.width() << "x"
              << available.height() << "\n";
}

// The diagrams' rows the window shows whole, top to bottom, and how many it has.
std::pair<int, int> wholeRows(SignalFlowWindow *window)
{
    int whole = 0;
    const QList<AbstractSignalFlowDiagram *> diagrams = window->findChildren<AbstractSignalFlowDiagram *>();
    for (AbstractSignalFlowDiagram *diagram : diagrams) {
        const QRect inWindow(diagram->mapTo(window, QPoint(0, 0)), diagram->size());
        const int scene = diagram->transform().mapRect(diagram->sceneRect()).toAlignedRect().height();
        if (window->rect().contains(inWindow) && diagram->viewport()->height() >= scene)
            ++whole;
    }
    return {whole, int(diagrams.size())};
}

// The window fits the diagram of the module it shows now: placed with a one-row type-135 diagram, closed, and
// opened again after a change to type 176 with a new project, it kept the earlier size (782x84 at 96 DPI),
// one of three rows in view behind a scroll bar.
TEST_F(SignalFlowProgramTest, FitsTheDiagramAgainAfterATypeChange)
{
    auto *designer = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(designer);
    QAction *view = menuAction(designer, {QStringLiteral("&View"), QStringLiteral("Signal Flow")});
    ASSERT_TRUE(view);
    SignalFlowWindow *window = designer->signalFlowWindow();
    for (const int type : {135, 176, 141}) {
        SCOPED_TRACE(type);
        if (window->isVisible())
            window->close();
        prompter.answer(QStringLiteral("Start a new Project"));
        designer->projectManagement()->trySwitchDeviceId(Zan::DeviceTypeId(type));
        ASSERT_TRUE(waitFor([&] { return run().presetManager()->currentDeviceTypeId() == Zan::DeviceTypeId(type); },
                            10000));
        QTest::qWait(300);
        view->trigger();
        QTest::qWait(300);
        ASSERT_TRUE(window->isVisible());
        const QSize room = WindowPlacement::clientRoom(window);
        const auto [whole, rows] = wholeRows(window);
        // Every row in view where the screen has the room for the diagrams.
        if (window->sizeHint().height() <= room.height() && window->sizeHint().width() <= room.width()) {
            EXPECT_EQ(whole, rows) << "the window " << window->width() << "x" << window->height() << " for "
                                   << window->sizeHint().width() << "x" << window->sizeHint().height();
        }
        EXPECT_EQ(window->height(), std::min(window->sizeHint().height(), room.height()));
        EXPECT_EQ(window->width(), std::min(window->sizeHint().width(), room.width()));
    }
}

} // namespace
