/*
 * Exercises the small kit widgets one at a time through their public interface, with synthetic
 * mouse events, grabs and signal spies in place of a user. Widgets that draw are judged by pixels:
 * tint and alpha, blended colours, a marker, the extent of rotated text. Those that arrange or
 * forward are judged by geometry, layout stretch and the state of the attached action. The
 * translucency tests for PlotControl share the ControlledCanvas fixture, whose window must be
 * exposed before its screen content is read.
 */
#include "zangui/widgets/accordeonwidget.h"
#include "zangui/widgets/actionpushbutton.h"
#include "zangui/widgets/clickableicon.h"
#include "zangui/widgets/fancyslider.h"
#include "zangui/widgets/flexiblesizestackedwidget.h"
#include "zangui/widgets/plotcontrol.h"
#include "zangui/widgets/popupexplicationicon.h"
#include "zangui/widgets/verticallabel.h"

#include "support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace ZanGui;

TEST(ClickableIcon, TintsVisiblePixelsKeepingAlphaAndReportsClicks)
{
    // One opaque, one half-transparent and many clear pixels: the tint must replace the colour of
    // the visible ones and leave each one's alpha alone.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(1, 1, QColor(255, 0, 0, 255));
    image.setPixelColor(2, 2, QColor(0, 0, 255, 128));
    ClickableIcon icon(image);
    EXPECT_EQ(icon.sizeHint(), QSize(4, 4));
    EXPECT_EQ(icon.cursor().shape(), Qt::ArrowCursor);

    QImage shown = icon.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(0xa0, 0xa0, 0xa4));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
    // A pixmap may store colours multiplied by alpha, so the way there and back is allowed to cost
    // one step.
    EXPECT_NEAR(shown.pixelColor(2, 2).alpha(), 128, 1);

    icon.setColourHover(QColor(0, 255, 0));
    // The event is sent straight to the widget, so the result does not depend on where the real
    // pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&icon, &enter);
    shown = icon.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(0, 255, 0));
    // Changing the normal colour while hovered must not show yet; blue appears once the leave
    // event has ended the hover.
    icon.setColour(Qt::blue);
    shown = icon.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(0, 255, 0)) << "still hovered";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&icon, &leave);
    shown = icon.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::blue));

    QSignalSpy clicked(&icon, &ClickableIcon::clicked);
    QTest::mouseClick(&icon, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(PlotControl, SitsInItsCornerAndBrightensUnderTheMouse)
{
    QWidget plot;
    plot.resize(400, 300);
    plot.show(); // hidden widgets get no resize events
    const struct {
        PlotControl::Position position;
        // The control keeps 5 pixels from the edges: 400 − 30 − 5 = 365 across and 300 − 20 − 5 =
        // 275 down.
        QPoint expected;
    } cases[] = {
        {PlotControl::TopLeft, {5, 5}},
        {PlotControl::TopRight, {365, 5}},
        {PlotControl::BottomRight, {365, 275}},
    };
    for (const auto &c : cases) {
        auto *control = new PlotControl(c.position, &plot);
        control->resize(30, 20);
        // The control is placed when its parent is resized, and it has only now taken its own
        // size. Resizing the plot to the size it already has would send no event, so it goes one
        // pixel wider and back.
        plot.resize(401, 300);
        plot.resize(400, 300);
        EXPECT_EQ(control->pos(), c.expected) << c.position;
        EXPECT_DOUBLE_EQ(control->opacity(), 0.7);
    }
    auto *control = new PlotControl(PlotControl::TopRight, &plot);
    control->resize(30, 20);
    plot.resize(200, 100);
    EXPECT_EQ(control->pos(), QPoint(165, 5));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(control, &enter);
    EXPECT_DOUBLE_EQ(control->opacity(), 0.99);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control, &leave);
    EXPECT_DOUBLE_EQ(control->opacity(), 0.7);
}

namespace {

// A part of a control in one colour that counts its paints.
class CountingPart : public QWidget
{
public:
    using QWidget::QWidget;
    // Plain members: setting the colour schedules no paint, so a test that changes it has to call
    // update().
    QColor colour = Qt::blue;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

// A control that draws a panel of its own under its parts.
class PanelledControl : public PlotControl
{
public:
    using PlotControl::PlotControl;

protected:
    // Drawn by the control itself rather than by a child, so the tests also cover this second way
    // for content to reach the canvas.
    void paintPanel(QPainter &painter) override { painter.fillRect(rect(), Qt::yellow); }
};

// A red canvas with three controls: one holding a blue part in its left half, one that fills its
// background green, one that draws a yellow panel of its own.
struct ControlledCanvas
{
    QWidget canvas;
    // Owned by its control and, through it, by the canvas, so it is valid as long as the fixture
    // lives.
    CountingPart *part = nullptr;

    ControlledCanvas()
    {
        canvas.setAutoFillBackground(true);
        QPalette red = canvas.palette();
        red.setColor(QPalette::Window, Qt::red);
        canvas.setPalette(red);
        // With the 5 pixel margin the first control covers x 5 to 44 and y 5 to 24, and its part x
        // 5 to 24. The two 30 pixel wide controls on the right cover x 165 to 194. The pixels
        // sampled in the tests follow from these numbers.
        canvas.resize(200, 100);
        auto *control = new PlotControl(PlotControl::TopLeft, &canvas);
        control->resize(40, 20);
        part = new CountingPart(control);
        part->setGeometry(0, 0, 20, 20);
        auto *filled = new PlotControl(PlotControl::BottomRight, &canvas);
        filled->resize(30, 20);
        QPalette green = filled->palette();
        green.setColor(QPalette::Window, Qt::green);
        filled->setPalette(green);
        filled->setAutoFillBackground(true);
        (new PanelledControl(PlotControl::TopRight, &canvas))->resize(30, 20);
    }

    // What the window shows, as its store holds it.
    QImage onScreen() const
    {
        // Unlike QWidget::grab(), which has the widgets paint again, this reads what the window
        // already shows. It needs an exposed window and can come back null.
        return canvas.screen()->grabWindow(canvas.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

::testing::AssertionResult near(const QColor &got, const QColor &expected)
{
    // Blending at 0.7 lands between two integers, as 0.7 × 255 = 178.5 does, so each channel may
    // be off by 2. The result carries both colours into the failure message.
    if (std::abs(got.red() - expected.red()) <= 2 && std::abs(got.green() - expected.green()) <= 2
        && std::abs(got.blue() - expected.blue()) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << qPrintable(got.name()) << " instead of " << qPrintable(expected.name());
}

} // namespace

// The controls and their parts lie over the canvas at 0.7 opacity, on screen as in a grab of the canvas,
// and a grab of a part alone draws it as it is.
TEST(PlotControl, PartsAndPanelsLieTranslucentlyOverTheCanvas)
{
    ControlledCanvas fixture;
    fixture.canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.canvas));
    // Exposure only says that the window is on screen; the wait leaves time for paints that are
    // still queued.
    QTest::qWait(50);
    const QImage screen = fixture.onScreen();
    ASSERT_FALSE(screen.isNull());
    const QImage grabbed = fixture.canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Each channel is 0.7 × the upper colour + 0.3 × red. Blue over red gives 76.5 and 178.5,
    // hence (77, 0, 178). Yellow and red share a full red channel, so that one stays 255.
    const struct {
        const char *where;
        QPoint pixel;
        QColor expected;
    } cases[] = {
        {"the part: blue over red", {15, 15}, QColor(77, 0, 178)},
        {"the control beside its part: nothing drawn", {35, 15}, QColor(Qt::red)},
        {"a filled background: green over red", {180, 85}, QColor(77, 178, 0)},
        {"a panel of its own: yellow over red", {180, 15}, QColor(255, 178, 0)},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(near(screen.pixelColor(c.pixel), c.expected)) << c.where << ", on screen";
        EXPECT_TRUE(near(grabbed.pixelColor(c.pixel), c.expected)) << c.where << ", grabbed";
    }
    // The coordinates are now the part's own, and the expected blue is unblended: the control's
    // opacity must not leak into a grab of its child.
    const QImage part = fixture.part->grab().toImage();
    EXPECT_TRUE(near(part.pixelColor(5, 5), Qt::blue)) << "the part grabbed alone";
}

// The canvas repaints under a control at every map and move: its parts are not drawn anew each time, only
// now and then to see whether one changed by itself, and such a change is shown.
TEST(PlotControl, TheCanvasRepaintingUnderAControlDrawsItsPartsSeldom)
{
    ControlledCanvas fixture;
    fixture.canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixture.canvas));
    // Lets the paints caused by showing the window finish, so that they fall into the baseline and
    // not into the count of the loop.
    QTest::qWait(200);
    const int painted = fixture.part->paints;
    ASSERT_GT(painted, 0);
    constexpr int Frames = 30;
    for (int frame = 0; frame < Frames; ++frame) {
        // repaint() paints at once, while update() would merge several requests into one; so the
        // canvas really is painted on each of the 30 passes. Drawing the part every time would add
        // 30 paints, and 15 are allowed.
        fixture.canvas.repaint();
        QApplication::processEvents();
    }
    EXPECT_LE(fixture.part->paints - painted, Frames / 2);

    fixture.part->colour = Qt::white;
    fixture.part->update();
    // The change may reach the screen with a delay, so the condition takes a new screen grab on
    // each call. White over red at 0.7 leaves red at 255 and gives 178.5 for green and blue.
    EXPECT_TRUE(waitFor([&] { return bool(near(fixture.onScreen().pixelColor(15, 15), QColor(255, 178, 178))); }))
        << qPrintable(fixture.onScreen().pixelColor(15, 15).name());
}

TEST(PopUpExplicationIcon, ClicksToggleThePopUpAndAClickInTheWindowHidesIt)
{
    QWidget window;
    window.resize(300, 200);
    auto *icon = new PopUpExplicationIcon(&window);
    icon->setGeometry(10, 10, 16, 16);
    icon->setExplanation("<b>Why</b>");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLabel *popUp = icon->popUp();
    EXPECT_EQ(popUp->parentWidget(), &window);
    EXPECT_TRUE(popUp->property("popUp").toBool());
    EXPECT_EQ(popUp->text(), "<b>Why</b>");
    EXPECT_FALSE(icon->isActive());

    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_TRUE(icon->isActive());
    EXPECT_TRUE(icon->property("isActive").toBool());
    // The pop-up is a window of its own although it has a parent, so its position is in screen
    // coordinates: its top left corner meets the icon's bottom left one.
    EXPECT_EQ(popUp->pos(), icon->mapToGlobal(icon->rect().bottomLeft()));
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_FALSE(icon->isActive());
    EXPECT_FALSE(icon->property("isActive").toBool());

    QTest::mouseClick(icon, Qt::LeftButton);
    ASSERT_TRUE(icon->isActive());
    // The point (200, 150) is inside the window and well away from the icon, which ends at 25 in
    // both directions. A click on the icon would test the toggle again instead.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_FALSE(icon->isActive());
    EXPECT_FALSE(icon->property("isActive").toBool());

    QTest::mouseClick(icon, Qt::LeftButton);
    icon->move(40, 40);
    EXPECT_FALSE(icon->isActive()) << "moving the icon hides the pop-up";
}

TEST(AccordeonWidget, FoldedSectionsGiveTheirStretchAway)
{
    AccordeonWidget accordion;
    auto *first = new QWidget;
    auto *second = new QWidget;
    accordion.addWidget(first, "Inputs", 2);
    accordion.addWidget(second, "Outputs", 1);
    // The items are two sections and the closing stretch. Each section is an AccordeonWidgetItem
    // around the widget passed in, so index 0 is the wrapper of first and not first itself.
    auto *layout = qobject_cast<QVBoxLayout *>(accordion.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 7, 0, 0));
    EXPECT_EQ(layout->spacing(), 7);
    ASSERT_EQ(layout->count(), 3);
    EXPECT_NE(layout->itemAt(2)->spacerItem(), nullptr) << "the closing stretch stays last";
    EXPECT_EQ(layout->stretch(0), 2);
    EXPECT_EQ(layout->stretch(1), 1);

    auto *section = qobject_cast<AccordeonWidgetItem *>(layout->itemAt(0)->widget());
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->titleButton()->isChecked());
    EXPECT_EQ(section->titleButton()->text(), "Inputs");

    // The section is addressed by its content widget. With its stretch at 0 the space goes to the
    // second section, which keeps its 1.
    accordion.setWidgetOpen(first, false);
    EXPECT_FALSE(section->titleButton()->isChecked());
    // isHidden() is used because the accordion is not shown: isVisible() would be false for an
    // open section too.
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(layout->stretch(0), 0);
    EXPECT_EQ(layout->stretch(1), 1);

    // Opening by click must give back the 2 passed to addWidget, so folding may not lose the
    // original stretch.
    section->titleButton()->click();
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(layout->stretch(0), 2);
}

TEST(ActionPushButton, MirrorsAndTriggersItsActionUntilDetached)
{
    QAction action("Store");
    action.setToolTip("Store the preset");
    action.setStatusTip("Stores");
    action.setCheckable(true);
    action.setChecked(true);
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    const QIcon icon(pixmap);
    ActionPushButton button(&action, icon);
    EXPECT_EQ(button.text(), "Store");
    EXPECT_EQ(button.toolTip(), "Store the preset");
    EXPECT_EQ(button.statusTip(), "Stores");
    EXPECT_TRUE(button.isCheckable());
    EXPECT_TRUE(button.isChecked());

    action.setText("Recall");
    action.setEnabled(false);
    EXPECT_EQ(button.text(), "Recall");
    EXPECT_FALSE(button.isEnabled());
    // Equal cache keys mean the same icon: an update from the action, which has no icon of its
    // own, must not replace the one given to the constructor.
    EXPECT_EQ(button.icon().cacheKey(), icon.cacheKey());

    // A disabled button ignores click(), so the action is enabled again before triggers are
    // counted.
    action.setEnabled(true);
    action.setCheckable(false);
    QSignalSpy triggered(&action, &QAction::triggered);
    button.click();
    EXPECT_EQ(triggered.count(), 1);

    QAction other("Other");
    // After the switch the old action must be cut off both ways: a click no longer triggers it,
    // and its new text no longer reaches the button.
    button.setAction(&other);
    button.click();
    EXPECT_EQ(triggered.count(), 1);
    action.setText("Old");
    EXPECT_EQ(button.text(), "Other");

    {
        // The action dies while it is still set. The button has to notice and fall back to null,
        // and the click that follows must not reach the destroyed object.
        QAction shortLived("Gone");
        button.setAction(&shortLived);
    }
    EXPECT_EQ(button.action(), nullptr);
    button.click();
}

TEST(FancySlider, PaintsLikeAPlainSliderUntilAMarkerIsSet)
{
    ZanGui::FancySlider fancy;
    QSlider plain;
    for (QSlider *slider : {static_cast<QSlider *>(&fancy), &plain}) {
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(20);
        slider->resize(200, 30);
    }
    const QImage plainImage = plain.grab().toImage();
    // An exact match is possible because both sliders have the same range, value and size, so
    // everything but the marker is equal.
    EXPECT_EQ(fancy.grab().toImage(), plainImage);

    fancy.setMarkerColor(Qt::red);
    fancy.setMarkerValue(80);
    const QImage marked = fancy.grab().toImage();
    EXPECT_NE(marked, plainImage);
    // Only pure red counts, so blended edge pixels are left out; each match adds 1 through the
    // conversion from bool.
    int redPixels = 0;
    for (int x = 0; x < marked.width(); ++x)
        for (int y = 0; y < marked.height(); ++y)
            redPixels += marked.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_GT(redPixels, 0);
    EXPECT_GT(fancy.rightPadding(), -1);

    // The marker colour stays red here, so it is the missing value alone that turns the marker
    // off.
    fancy.setMarkerValue(std::nullopt);
    EXPECT_EQ(fancy.grab().toImage(), plainImage);
}

TEST(FlexibleSizeStackedWidget, TakesTheSizeOfTheCurrentPage)
{
    FlexibleSizeStackedWidget stack;
    auto *small = new QWidget;
    small->setMinimumSize(10, 10);
    auto *large = new QWidget;
    large->setMinimumSize(300, 200);
    stack.addWidget(small);
    stack.addWidget(large);
    // A plain QStackedWidget makes room for its largest page. Here both hints must follow the page
    // in front, which is why they are compared again after the switch.
    stack.setCurrentWidget(small);
    EXPECT_EQ(stack.sizeHint(), small->sizeHint());
    EXPECT_EQ(stack.minimumSizeHint(), small->minimumSizeHint());
    stack.setCurrentWidget(large);
    EXPECT_EQ(stack.sizeHint(), large->sizeHint());
}

TEST(VerticalLabel, TextReadsFromBottomToTop)
{
    VerticalLabel label("MMMMMMMM");
    label.setAlignment(Qt::AlignCenter);
    label.setStyleSheet("color: black; background: white;");
    // Width and height are swapped against a normal label: the font's height sets the width and
    // the text's length the height, with a little room to spare, so that the turned text is not
    // clipped.
    label.resize(label.fontMetrics().height() + 4, label.fontMetrics().horizontalAdvance("MMMMMMMM") + 10);
    const QImage image = label.grab().toImage();
    // Starts empty and grows by one-pixel rectangles into the bounding box of the dark pixels; the
    // sheet's black on white makes 128 a clear divide.
    QRect ink;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 3 * ink.width()) << "the text runs along the height";
    EXPECT_EQ(label.sizeHint(), QLabel("MMMMMMMM").sizeHint()) << "hints stay those of the unrotated text";
}
