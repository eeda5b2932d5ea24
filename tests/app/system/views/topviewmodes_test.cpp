// The top view's interaction modes driven by mouse and keys over the filled scenario: Move drags and
// Escape restores, Modify turns and reshapes (an area's handle before an aim handle), Select toggles and
// adds by rubber band, Default pans and opens editors; the mode keys count only over the view and never
// mid-gesture; objects removed mid-gesture or while highlighted drop the gesture.

#include "topviewfixture.h"

#include "app/system/views/topviewplotcontrol.h"

#include "qel/scenario/speakergroupobject.h"
#include "support/persistentobjectaccess.h"
#include "zan/common/vector3d.h"

#include <QPushButton>
#include <QSignalSpy>

#include <qwt_plot_picker.h>

#include <gtest/gtest.h>

namespace {

using Qel::Kep::UiMode;

// Drives the top view's gestures on a filled scenario with the pointer counted as over the view. A
// case first puts its object on a lonely spot, which refits the view, and only then turns plan
// points into pixels, because pixels taken before the refit would point elsewhere. dragTo leaves
// the button down, so a case can act in mid-gesture before it calls release. Results are read back
// from the objects and the view, so the cases check what a gesture wrote and not how it was
// carried out.
class TopViewModesTest : public TopViewFixture
{
protected:
    // The base fixture comes first, since make and pointerOver build on it. The pointer types are
    // registered so that QSignalSpy can record them and value<>() can take them out again. Without
    // pointerOver the mode keys would be ignored.
    void SetUp() override
    {
        TopViewFixture::SetUp();
        qRegisterMetaType<Qel::ListenerObject *>();
        qRegisterMetaType<Qel::DeviceObject *>();
        make(ScenarioFixture::Kind::Filled);
        pointerOver();
    }

    // The object at a plan point well away from the others (they sit near the origin), on a pixel.
    void placeAlone(Qel::AbstractPersistentObject *object, const QString &prefix, const QPointF &spot)
    {
        // The rough spot is written first so that the fit below already takes in the object at its
        // far place.
        Qel::writeText(*object, prefix + QStringLiteral("pos_x"), spot.x());
        Qel::writeText(*object, prefix + QStringLiteral("pos_y"), spot.y());
        // The fit changes the scale, so the pixel the object is to sit on can be worked out only
        // after it.
        view->fitToScenario();
        settle();
        // Snapping to a pixel lets the cases compare written values to 1e-9: the pixel pressed and
        // the object's position are then the same plan point. Only a replot follows, not another
        // fit, so the scale used here still holds when the case starts.
        const QPointF exact = onPixel(spot);
        Qel::writeText(*object, prefix + QStringLiteral("pos_x"), exact.x());
        Qel::writeText(*object, prefix + QStringLiteral("pos_y"), exact.y());
        view->replot();
    }
    // Every aim line (5 km long, a handle along all of it) points to +x from near the origin, away from
    // the spots the cases use.
    void aimEverythingRight()
    {
        for (Qel::LoudspeakerSystemObject *s : devices->speakerSystems())
            Qel::writeText(*s, QStringLiteral("ls.dir_phi"), 0.0);
        for (int id : scenario->filled().positions)
            Qel::writeText(*listener<Qel::ListenerPosition>(id), QStringLiteral("dir_phi"), 0.0);
    }
    // Asked anew at each call, because placeAlone refits the view and so can change the scale
    // between two uses.
    double pixelsPerMetre() const { return view->planScale().pixelsPerMetre; }
    QPoint metres(double dx, double dy) const
    {
        // Plan y grows upwards and pixel y downwards, hence the minus. At 10 pixels per metre,
        // metres(3, 1) is (30, -10). The result is rounded to whole pixels, so a case that needs
        // the exact distance takes it back from the pixels with planOf.
        return QPoint(qRound(dx * pixelsPerMetre()), qRound(-dy * pixelsPerMetre()));
    }
    void key(QEvent::Type type, Qt::Key k)
    {
        // Keys go to the window and not to the view, which listens to the keys of the window it is
        // in.
        if (type == QEvent::KeyPress)
            QTest::keyPress(window.get(), k);
        else
            QTest::keyRelease(window.get(), k);
    }
};

TEST_F(TopViewModesTest, AMoveDragWritesTheOffsetAndEscapePutsTheObjectBack)
{
    // The prefix goes before every property key: a loudspeaker system keeps its position under
    // "ls.pos_x", the listeners under plain "pos_x".
    struct Case
    {
        Qel::AbstractPersistentObject *object;
        QString prefix;
        QPointF spot;
    };
    const Case cases[] = {
        {listener<Qel::ListenerPosition>(scenario->filled().positions[0]), QString(), {-40, 25}},
        {listener<Qel::ListenerAreaObject>(scenario->filled().areas[0]), QString(), {40, -25}},
        {system(scenario->filled().lineArray), QStringLiteral("ls."), {-40, -25}},
    };
    // Move is chosen by its button, not by holding Control, so no key release is due that would
    // end it.
    QTest::mouseClick(view->plotControl()->moveButton(), Qt::LeftButton);
    ASSERT_EQ(view->mode(), UiMode::Move);
    for (const Case &c : cases) {
        ASSERT_NE(c.object, nullptr);
        placeAlone(c.object, c.prefix, c.spot);
        const QString keyX = c.prefix + QStringLiteral("pos_x");
        const QString keyY = c.prefix + QStringLiteral("pos_y");
        // An area is taken by its outline.
        auto *area = qobject_cast<Qel::ListenerAreaObject *>(c.object);
        const QPointF grab = area ? area->xyPolygon().at(0) : c.spot;
        // Kept as read, not as rounded numbers, so that the checks after Escape ask for the very
        // same value and not for a near one.
        const QVariant x0 = Qel::readText(*c.object, keyX);
        const QVariant y0 = Qel::readText(*c.object, keyY);
        const QPoint from = pixelOf(grab);
        const QPoint to = from + metres(3, 1);
        dragTo(from, to);
        // The true offset, after rounding to pixels. At 7.3 pixels per metre, 3 m would be 21.9
        // pixels, rounded to 22, which is 3.014 m. The object must follow this value to 1e-9,
        // while the wished 3 m is met only to within a pixel.
        const QPointF offset = planOf(to) - planOf(from);
        EXPECT_NEAR(offset.x(), 3.0, 1.0 / pixelsPerMetre());
        EXPECT_NEAR(offset.y(), 1.0, 1.0 / pixelsPerMetre());
        EXPECT_NEAR(Qel::readText(*c.object, keyX).toDouble(), x0.toDouble() + offset.x(), 1e-9) << keyX.toStdString();
        EXPECT_NEAR(Qel::readText(*c.object, keyY).toDouble(), y0.toDouble() + offset.y(), 1e-9) << keyY.toStdString();
        EXPECT_EQ(view->canvas()->cursor().shape(), Qt::ClosedHandCursor);

        // Only the press is sent. It cancels the drag and leaves the mode alone; it is the release
        // of Escape that returns the view to Default.
        key(QEvent::KeyPress, Qt::Key_Escape);
        EXPECT_EQ(Qel::readText(*c.object, keyX), x0);
        EXPECT_EQ(Qel::readText(*c.object, keyY), y0);
        // The button is still down after Escape. Letting it go must not write the offset a second
        // time.
        release(to); // nothing more
        EXPECT_EQ(Qel::readText(*c.object, keyX), x0);
        EXPECT_EQ(view->mode(), UiMode::Move);
        EXPECT_EQ(view->canvas()->cursor().shape(), Qt::OpenHandCursor);
    }
}

TEST_F(TopViewModesTest, ControlReleasedMidDragKeepsMoveUntilTheNextRelease)
{
    auto *position = listener<Qel::ListenerPosition>(scenario->filled().positions[0]);
    placeAlone(position, QString(), {-40, 25});
    key(QEvent::KeyPress, Qt::Key_Control);
    ASSERT_EQ(view->mode(), UiMode::Move);
    EXPECT_TRUE(view->plotControl()->moveButton()->isChecked());
    // Taken from the object and not from the spot asked for, since placeAlone may have shifted it
    // onto a pixel.
    const QPoint from = pixelOf(position->pos().toPointF());
    dragTo(from, from + metres(2, 0));
    key(QEvent::KeyRelease, Qt::Key_Control); // mid-drag: ignored
    key(QEvent::KeyPress, Qt::Key_Alt);       // no other mode under a running mover either
    EXPECT_EQ(view->mode(), UiMode::Move);
    // The end of the drag does not catch up on the Control release ignored before: Move stays
    // until another release of the key arrives.
    release(from + metres(2, 0));
    EXPECT_NEAR(position->pos().x(), -40 + 2, 1.0 / pixelsPerMetre());
    EXPECT_EQ(view->mode(), UiMode::Move);
    key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(view->mode(), UiMode::Default);
    EXPECT_FALSE(view->plotControl()->moveButton()->isChecked());
}

TEST_F(TopViewModesTest, ModeKeysCountOnlyWhileTheViewIsUnderTheMouse)
{
    struct Case
    {
        Qt::Key key;
        UiMode mode;
        QPushButton *button;
    };
    const Case cases[] = {{Qt::Key_Control, UiMode::Move, view->plotControl()->moveButton()},
                          {Qt::Key_Alt, UiMode::Modify, view->plotControl()->modifyButton()},
                          {Qt::Key_Shift, UiMode::Select, view->plotControl()->selectButton()}};
    for (const Case &c : cases) {
        // The attribute is set by hand, so the case does not depend on where the real pointer is.
        view->setAttribute(Qt::WA_UnderMouse, false);
        key(QEvent::KeyPress, c.key);
        EXPECT_EQ(view->mode(), UiMode::Default) << c.key;
        key(QEvent::KeyRelease, c.key);
        view->setAttribute(Qt::WA_UnderMouse, true);
        key(QEvent::KeyPress, c.key);
        EXPECT_EQ(view->mode(), c.mode) << c.key;
        EXPECT_TRUE(c.button->isChecked()) << c.key;
        key(QEvent::KeyRelease, c.key);
        EXPECT_EQ(view->mode(), UiMode::Default) << c.key;
        EXPECT_FALSE(c.button->isChecked()) << c.key;
    }
    // Escape returns to Default as well; a mode set twice stays.
    view->setMode(UiMode::Modify);
    // Setting the same mode again must not toggle it, unlike a second click on a checked mode
    // button, which goes back to Default.
    view->setMode(UiMode::Modify);
    EXPECT_EQ(view->mode(), UiMode::Modify);
    // The release alone is enough, with no press before it.
    key(QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_EQ(view->mode(), UiMode::Default);
}

// A window that loses the focus while a mode key is down (Alt+F4 over the view) never hears the key go
// up: the mode the key held ends with the focus; one chosen at the control stays.
TEST_F(TopViewModesTest, LosingTheFocusReleasesTheModeKeys)
{
    view->setAttribute(Qt::WA_UnderMouse, true);
    for (QEvent::Type lost : {QEvent::WindowDeactivate, QEvent::Hide}) {
        SCOPED_TRACE(int(lost));
        // Each round presses Alt afresh and never sends its release; the event sent to the window
        // has to end the mode by itself.
        key(QEvent::KeyPress, Qt::Key_Alt);
        ASSERT_EQ(view->mode(), UiMode::Modify);
        QEvent event(lost);
        QCoreApplication::sendEvent(view->window(), &event);
        EXPECT_EQ(view->mode(), UiMode::Default);
        EXPECT_FALSE(view->plotControl()->modifyButton()->isChecked());
    }
    // No key holds this mode, so the loss of focus has nothing to release.
    view->setMode(UiMode::Select);
    QEvent event(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(view->window(), &event);
    EXPECT_EQ(view->mode(), UiMode::Select);
}

// A view put into another window later listens to that window's keys.
TEST_F(TopViewModesTest, TheModeKeysFollowTheViewIntoAnotherWindow)
{
    QWidget other;
    auto *layout = new QVBoxLayout(&other);
    // Adding the view to the layout makes it a child of the other window, and from then on that
    // window's keys count.
    layout->addWidget(view);
    other.show();
    pointerOver();
    QTest::keyPress(&other, Qt::Key_Control);
    EXPECT_EQ(view->mode(), UiMode::Move);
    QTest::keyRelease(&other, Qt::Key_Control);
    // The former window must no longer be heard: Control pressed there leaves the view in Default.
    QTest::keyPress(window.get(), Qt::Key_Control);
    EXPECT_EQ(view->mode(), UiMode::Default);
    // The view goes back before the other window is destroyed at the end of the case. As its child
    // it would be deleted along with it, while the fixture still holds a pointer to it.
    layout->removeWidget(view);
    view->setParent(window.get());
}

TEST_F(TopViewModesTest, LeavingTheViewEndsADragWhereTheObjectIs)
{
    auto *position = listener<Qel::ListenerPosition>(scenario->filled().positions[0]);
    placeAlone(position, QString(), {-40, 25});
    view->setMode(UiMode::Move);
    const QPoint from = pixelOf(position->pos().toPointF());
    dragTo(from, from + metres(3, -3));
    const QVector3D moved = position->pos();
    // -40 + 3 = -37; the tolerance takes up the rounding of the drag to whole pixels.
    EXPECT_NEAR(moved.x(), -37.0, 0.1);
    // Leaving ends the drag and the mode but keeps the object where it was dragged, whereas Escape
    // would put it back.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(view->mode(), UiMode::Default);
    EXPECT_FALSE(view->plotControl()->moveButton()->isChecked());
    EXPECT_EQ(position->pos(), moved);
    release(from);
    // A move with the button still reported as down must find no drag to go on with.
    hover(from + metres(5, 5), Qt::LeftButton);
    EXPECT_EQ(position->pos(), moved);
}

TEST_F(TopViewModesTest, ModifyTurnsTowardsThePointerAndEscapeRestoresTheAngle)
{
    struct Case
    {
        Qel::AbstractPersistentObject *object;
        QString prefix;
    };
    const Case cases[] = {{system(scenario->filled().lineArray), QStringLiteral("ls.")},
                          {listener<Qel::ListenerPosition>(scenario->filled().positions[0]), QString()}};
    const struct
    {
        // Offsets in plan metres and the angle expected for them. Angles run clockwise in the
        // plan: +y is 270 and -y is 90. The last entry turns the object back to 0, so the Escape
        // check that follows starts from an angle other than the 270 it drags to.
        double dx, dy, deg;
    } directions[] = {{0, 2, 270.0}, {0, -2, 90.0}, {-2, 0, 180.0}, {2, 0, 0.0}}; // inside the fitted view
    // Done before any object is placed: an aim line crossing the spot would offer its own handle
    // there and could be turned instead of the object under test.
    aimEverythingRight();
    view->setMode(UiMode::Modify);
    for (const Case &c : cases) {
        placeAlone(c.object, c.prefix, {-40, 25});
        const QString angle = c.prefix + QStringLiteral("dir_phi");
        const QPoint centre = pixelOf(QPointF(Qel::readText(*c.object, c.prefix + QStringLiteral("pos_x")).toDouble(),
                                              Qel::readText(*c.object, c.prefix + QStringLiteral("pos_y")).toDouble()));
        for (const auto &d : directions) {
            // The aim handle starts at the object.
            dragTo(centre, centre + metres(d.dx, d.dy));
            release(centre + metres(d.dx, d.dy));
            // Exact in spite of the pixel rounding: each drag runs along one pixel row or column
            // from the object's own pixel, so rounding changes its length but not its direction.
            EXPECT_NEAR(Qel::readText(*c.object, angle).toDouble(), d.deg, 1e-9) << angle.toStdString() << " " << d.deg;
        }
        const QVariant before = Qel::readText(*c.object, angle);
        dragTo(centre, centre + metres(0, 2));
        EXPECT_NEAR(Qel::readText(*c.object, angle).toDouble(), 270.0, 1e-9);
        key(QEvent::KeyPress, Qt::Key_Escape);
        EXPECT_EQ(Qel::readText(*c.object, angle), before);
        release(centre);
        Qel::writeText(*c.object, c.prefix + QStringLiteral("pos_x"), 60.0); // out of the next case's way
        // Pointing right from x = 60, the aim line leads away from the next object at x = -40.
        Qel::writeText(*c.object, c.prefix + QStringLiteral("dir_phi"), 0.0);
    }
}

TEST_F(TopViewModesTest, AnAreaHandleBeatsAnAimHandleUnderTheSamePoint)
{
    auto *area = listener<Qel::ListenerAreaObject>(scenario->filled().areas[0]);
    Qel::LoudspeakerSystemObject *speaker = system(scenario->filled().lineArray);
    aimEverythingRight();
    placeAlone(area, QString(), {40, -25});
    // The system is put on this very point, where its aim handle starts, so one press finds both
    // handles and the view has to choose.
    const QPointF handle = onPixel(area->handles().at(0));
    Qel::writeText(*speaker, QStringLiteral("ls.pos_x"), handle.x());
    Qel::writeText(*speaker, QStringLiteral("ls.pos_y"), handle.y());
    Qel::writeText(*speaker, QStringLiteral("ls.dir_phi"), 0.0);
    view->setMode(UiMode::Modify);
    // A copy taken before the drag, used to check the return after Escape and the change after the
    // second drag.
    const QVector<QPointF> handlesBefore = area->handles();
    const QPoint from = pixelOf(handle);
    // Escape mid-drag puts the handle back where it was.
    dragTo(from, from + metres(0, 3));
    EXPECT_NE(area->handles(), handlesBefore);
    key(QEvent::KeyPress, Qt::Key_Escape);
    for (int k = 0; k < handlesBefore.size(); ++k) {
        EXPECT_NEAR(area->handles().at(k).x(), handlesBefore.at(k).x(), 1e-6) << k;
        EXPECT_NEAR(area->handles().at(k).y(), handlesBefore.at(k).y(), 1e-6) << k;
    }
    // Ends the cancelled gesture. The handle is back in its place, so the second drag can start
    // from the same pixel.
    release(from + metres(0, 3));
    dragTo(from, from + metres(0, 3));
    release(from + metres(0, 3));
    // Had the aim handle been taken, dragging 3 m towards +y would have turned the system to 270.
    EXPECT_EQ(speaker->dirPhi_deg(), 0.0);
    EXPECT_NE(area->handles(), handlesBefore);
}

TEST_F(TopViewModesTest, SelectTogglesAClickedSystemKeepsTheCurrentOneAndAddsByRubberBand)
{
    Qel::LoudspeakerSystemObject *a = system(scenario->filled().lineArray);
    Qel::LoudspeakerSystemObject *b = system(scenario->filled().cluster);
    placeAlone(a, QStringLiteral("ls."), {-40, 25});
    placeAlone(b, QStringLiteral("ls."), {40, 25});
    auto *selection = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
    ASSERT_NE(selection, nullptr);
    // The scenario may already have b in the selection, so the click is checked as a change from
    // this state and not against a fixed one.
    const bool bWasIn = selection->members().contains(b);
    view->setCurrentObject(a);
    QSignalSpy selected(view, &TopViewWidget::deviceSelected);

    key(QEvent::KeyPress, Qt::Key_Shift);
    ASSERT_EQ(view->mode(), UiMode::Select);
    const auto click = [this](const QPoint &p) {
        // The hover comes first so that the object under the pointer is highlighted before the
        // press acts on it.
        hover(p, Qt::NoButton, Qt::ShiftModifier);
        press(p, Qt::ShiftModifier);
        release(p, Qt::ShiftModifier);
    };
    // The current system toggles and is added back: it stays in, whatever it was before.
    for (int k = 0; k < 2; ++k) {
        click(pixelOf(Zan::toVector3D(a->pos()).toPointF()));
        EXPECT_TRUE(selection->members().contains(a));
    }
    click(pixelOf(Zan::toVector3D(b->pos()).toPointF()));
    EXPECT_EQ(selection->members().contains(b), !bWasIn);
    EXPECT_TRUE(selection->members().contains(a));
    // One announcement for each click: two on a and one on b. The signal carries the whole
    // selection, not the system clicked.
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected.last().at(0).value<Qel::DeviceObject *>(), selection);

    // A band around b (Shift held) adds it and removes nothing.
    if (selection->members().contains(b))
        selection->toggleMember(b);
    const QPoint bAt = pixelOf(Zan::toVector3D(b->pos()).toPointF());
    // With b near (40, 25) the band runs from about (37, 28) to (43, 22). It has to start on empty
    // space, as a press on b would toggle it instead.
    const QPoint corner = bAt + metres(-3, 3);
    hover(corner, Qt::NoButton, Qt::ShiftModifier);
    press(corner, Qt::ShiftModifier);
    hover(bAt, Qt::LeftButton, Qt::ShiftModifier);
    hover(bAt + metres(3, -3), Qt::LeftButton, Qt::ShiftModifier);
    release(bAt + metres(3, -3), Qt::ShiftModifier);
    EXPECT_TRUE(selection->members().contains(b));
    EXPECT_TRUE(selection->members().contains(a));
    EXPECT_EQ(selected.count(), 4);

    // A band around nothing changes nothing and still announces the selection, which has members.
    const QVector<Qel::LoudspeakerSystemObject *> members = selection->members();
    const QPoint empty = pixelOf(QPointF(0, 28));
    // No Shift modifier is passed here, yet the mode is still Select, because the release of the
    // Shift key was never sent.
    press(empty);
    hover(empty + metres(2, -1), Qt::LeftButton);
    release(empty + metres(2, -1));
    EXPECT_EQ(selection->members(), members);
    EXPECT_EQ(selected.count(), 5);
}

// Shift released mid-band (the band started on empty space, so nothing is in action): back to Default,
// the band goes and selects nothing.
TEST_F(TopViewModesTest, ShiftReleasedDuringARubberBandEndsItWithoutASelection)
{
    Qel::LoudspeakerSystemObject *b = system(scenario->filled().cluster);
    placeAlone(b, QStringLiteral("ls."), {40, 25});
    auto *selection = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
    ASSERT_NE(selection, nullptr);
    // b must be out beforehand, or a band that wrongly selected it would go unnoticed.
    if (selection->members().contains(b))
        selection->toggleMember(b);
    const QVector<Qel::LoudspeakerSystemObject *> members = selection->members();
    QSignalSpy selected(view, &TopViewWidget::deviceSelected);
    key(QEvent::KeyPress, Qt::Key_Shift);
    const QPoint bAt = pixelOf(Zan::toVector3D(b->pos()).toPointF());
    const QPoint corner = bAt + metres(-3, 3);
    hover(corner, Qt::NoButton, Qt::ShiftModifier);
    press(corner, Qt::ShiftModifier);
    // The band now encloses b, so completing it would add b to the selection.
    hover(bAt + metres(3, -3), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(view->picker()->isActive());
    key(QEvent::KeyRelease, Qt::Key_Shift);
    EXPECT_EQ(view->mode(), UiMode::Default);
    EXPECT_EQ(view->picker()->rubberBand(), QwtPicker::NoRubberBand);
    // The button comes up only after the mode has changed, and must not complete the band.
    release(bAt + metres(3, -3));
    EXPECT_EQ(selection->members(), members);
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(TopViewModesTest, DefaultPansAndADoubleClickOpensTheEditorOfTheObject)
{
    auto *position = listener<Qel::ListenerPosition>(scenario->filled().positions[0]);
    Qel::LoudspeakerSystemObject *speaker = system(scenario->filled().lineArray);
    placeAlone(position, QString(), {-40, 25});
    placeAlone(speaker, QStringLiteral("ls."), {40, 25});
    QSignalSpy listenerSelected(view, &TopViewWidget::listenerSelected);
    QSignalSpy deviceSelected(view, &TopViewWidget::deviceSelected);
    const auto doubleClick = [this](const QPoint &p) {
        hover(p);
        // The double click is sent as a single event, without the first click that a real mouse
        // would send before it.
        mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        release(p);
    };
    doubleClick(pixelOf(position->pos().toPointF()));
    ASSERT_EQ(listenerSelected.count(), 1);
    EXPECT_EQ(listenerSelected.at(0).at(0).value<Qel::ListenerObject *>(), position);
    doubleClick(pixelOf(Zan::toVector3D(speaker->pos()).toPointF()));
    ASSERT_EQ(deviceSelected.count(), 1);
    EXPECT_EQ(deviceSelected.at(0).at(0).value<Qel::DeviceObject *>(), speaker);
    doubleClick(pixelOf(QPointF(0, 28)));
    // The double click on empty space adds nothing: one listener and one device make 2.
    EXPECT_EQ(listenerSelected.count() + deviceSelected.count(), 2);

    // The arrow over an object, the view's own cursor elsewhere.
    hover(pixelOf(position->pos().toPointF()));
    EXPECT_EQ(view->canvas()->cursor().shape(), Qt::ArrowCursor);
    hover(pixelOf(QPointF(0, 28)));
    EXPECT_EQ(view->canvas()->cursor().shape(), view->defaultCursor().shape());

    // A pan drags the plan with the pointer: the point pressed stays under it.
    const QPoint from = pixelOf(QPointF(0, 28));
    const QPointF grabbed = planOf(from);
    const QPointF centre = view->centre();
    const QVector3D placed = position->pos();
    dragTo(from, from + QPoint(60, 30));
    release(from + QPoint(60, 30));
    // Within a pixel: Qwt's maps span one pixel less than the canvas.
    const double pixel = 1.0 / pixelsPerMetre();
    // The centre moves against the pointer. At 10 pixels per metre, 60 pixels right and 30 down
    // take it 6 m towards -x and 3 m towards +y, the second sign turned because pixel y grows
    // downwards.
    EXPECT_NEAR(view->centre().x(), centre.x() - 60 * pixel, pixel);
    EXPECT_NEAR(view->centre().y(), centre.y() + 30 * pixel, pixel);
    EXPECT_NEAR(planOf(from + QPoint(60, 30)).x(), grabbed.x(), pixel);
    EXPECT_NEAR(planOf(from + QPoint(60, 30)).y(), grabbed.y(), pixel);
    EXPECT_EQ(position->pos(), placed); // nothing moved but the view
}

// Another window removes the object: the gesture is dropped, the mode keys work again, nothing touches
// the removed object (the address sanitizer watches).
TEST_F(TopViewModesTest, AnObjectRemovedMidDragOrWhileHighlightedDropsTheGesture)
{
    const struct
    {
        UiMode mode;
        Qt::Key key;
    } cases[] = {{UiMode::Move, Qt::Key_Control}, {UiMode::Modify, Qt::Key_Alt}};
    int k = 0;
    for (const auto &c : cases) {
        // Each round removes its position, so the next one takes another from the list.
        auto *position = listener<Qel::ListenerPosition>(scenario->filled().positions[k++]);
        placeAlone(position, QString(), {-40, 25});
        key(QEvent::KeyPress, c.key);
        ASSERT_EQ(view->mode(), c.mode);
        const QPoint from = pixelOf(position->pos().toPointF());
        dragTo(from, from + metres(1, 1));
        removeNow(position);
        hover(from + metres(2, 2), Qt::LeftButton);
        // A mode key's release is ignored while a drag runs, so reaching Default here shows that
        // the removal ended the gesture.
        key(QEvent::KeyRelease, c.key);
        EXPECT_EQ(view->mode(), UiMode::Default) << int(c.mode);
        release(from);
    }
    // Highlighted, then removed: a press takes nothing.
    auto *area = listener<Qel::ListenerAreaObject>(scenario->filled().areas[0]);
    placeAlone(area, QString(), {40, -25});
    view->setMode(UiMode::Move);
    const QPoint edge = pixelOf(area->xyPolygon().at(0));
    hover(edge);
    // Makes sure that the area really is highlighted; otherwise the null check after the removal
    // would prove nothing.
    ASSERT_EQ(view->currentlyHighlightedObject(), area);
    removeNow(area);
    EXPECT_EQ(view->currentlyHighlightedObject(), nullptr);
    press(edge);
    hover(edge + metres(1, 1), Qt::LeftButton);
    // Had the press taken hold of something, this release would be ignored and Move would stay.
    key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(view->mode(), UiMode::Default);
}

} // namespace
