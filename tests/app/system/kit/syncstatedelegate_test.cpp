// The sync-state delegate on a list of every state: LED colours (the blinking ones sampled twice) and
// hover texts, no state, a state arriving or changing, the phase kept across repaints, backgrounds.

#include "app/system/kit/syncstatedelegate.h"

#include "qel/store/kepenums.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/style/globalstyleparams.h"

#include <QLabel>
#include <QListView>
#include <QPropertyAnimation>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using State = Qel::Kep::SyncState;
using ZanGui::GlobalStyleParams;
using Colour = QColor (GlobalStyleParams::*)() const;

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the widget, so counting does not disturb the painting.
        return false;
    }
    int paints = 0;
};

// Rows 0 to 7 hold the state with the same number, so int(State) serves as row index throughout;
// row 8 has no state. Each test starts with the list shown and painted once.
class DelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the first state is stored in a variant.
        Qel::Kep::registerSyncMetaTypes();
        for (int s = 0; s < 8; ++s) {
            auto *item = new QStandardItem(QStringLiteral("Object %1").arg(s));
            item->setData(QVariant::fromValue(State(s)), SyncStateDelegate::SyncStateRole);
            model.appendRow(item);
        }
        model.appendRow(new QStandardItem(QStringLiteral("Without state")));
        view.setModel(&model);
        // Being given the view is enough: the delegate is not set on it separately. The view owns
        // it as its parent.
        delegate = new SyncStateDelegate(&view, QSize(12, 12));
        view.resize(300, 400);
        view.show();
        // A view that is not exposed is not painted, and the fixture relies on a first paint
        // having taken place.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        paintAll();
    }

    // repaint() paints at once; processing events afterwards lets through whatever the paint left
    // queued.
    void paintAll()
    {
        view.viewport()->repaint();
        QCoreApplication::processEvents();
    }

    QWidget *widgetOf(int row) const { return view.indexWidget(model.index(row, 0)); }
    // Needs a row that already has its widget, as does blinkOf(). Tests check widgetOf() first
    // where that is in question.
    ZanGui::LedIndicator *ledOf(int row) const { return widgetOf(row)->findChild<ZanGui::LedIndicator *>(); }
    QPropertyAnimation *blinkOf(int row) const { return ledOf(row)->findChild<QPropertyAnimation *>(); }

    // Declared before the view, so it is destroyed after it.
    QStandardItemModel model;
    QListView view;
    SyncStateDelegate *delegate = nullptr;
};

TEST_F(DelegateTest, EachStateHasItsColourAndHoverText)
{
    const GlobalStyleParams *style = GlobalStyleParams::instance();
    const struct
    {
        State state;
        // Pointers to the style's getters, so each colour is read from the style when it is
        // compared. A steady state has only the first; a blinking one runs from the first to the
        // second.
        Colour from;
        Colour to;
        const char *toolTip;
    } cases[] = {
        {State::Unmapped, &GlobalStyleParams::meterBackground, nullptr, "Object is not associated to a physical device"},
        {State::Offline, &GlobalStyleParams::linkIndicatorOutOfSync, nullptr, "Physical device is unreachable"},
        {State::Inconsistent, &GlobalStyleParams::meterBackground, &GlobalStyleParams::linkIndicatorOutOfSync,
         "Object state is inconsistent"},
        {State::FetchingState, &GlobalStyleParams::linkIndicatorSyncing, nullptr, "Communicating..."},
        {State::ReadyToSync, &GlobalStyleParams::linkIndicatorSyncing, &GlobalStyleParams::linkIndicatorInSync,
         "Device is ready, but currently not synced."},
        {State::Syncing, &GlobalStyleParams::linkIndicatorSyncing, nullptr, "Currently syncing state..."},
        {State::InSync, &GlobalStyleParams::linkIndicatorInSync, nullptr,
         "Device is in sync.\nAuto EQ will apply immediately if selected."},
        {State::SyncLost, &GlobalStyleParams::linkIndicatorOutOfSync, &GlobalStyleParams::linkIndicatorSyncing,
         "Synchronisation has been lost"},
    };
    QVector<QColor> first;
    for (const auto &c : cases) {
        const int row = int(c.state);
        ASSERT_NE(widgetOf(row), nullptr) << row;
        EXPECT_EQ(widgetOf(row)->toolTip(), QLatin1String(c.toolTip)) << row;
        EXPECT_TRUE(ledOf(row)->isVisible()) << row;
        EXPECT_EQ(ledOf(row)->size(), QSize(12, 12));
        EXPECT_EQ(widgetOf(row)->findChild<QLabel *>()->text(), QStringLiteral("Object %1").arg(row));
        // Appended in table order but read back by row further down, so the table has to stay in
        // the order of the state numbers.
        first.append(ledOf(row)->color());
        if (!c.to) {
            EXPECT_EQ(ledOf(row)->color(), (style->*c.from)()) << row;
            // A steady LED has an animation as well, it just must not be running.
            EXPECT_NE(blinkOf(row)->state(), QAbstractAnimation::Running) << row;
        } else {
            EXPECT_EQ(blinkOf(row)->state(), QAbstractAnimation::Running) << row;
            EXPECT_EQ(blinkOf(row)->startValue().value<QColor>(), (style->*c.from)()) << row;
            EXPECT_EQ(blinkOf(row)->endValue().value<QColor>(), (style->*c.to)()) << row;
            // One run of the animation covers half a blink period.
            EXPECT_EQ(blinkOf(row)->duration(), SyncStateDelegate::BlinkPeriodMs / 2) << row;
        }
    }
    // The second sample: the blinking ones have moved on, the steady ones have not.
    QTest::qWait(200);
    for (const auto &c : cases) {
        const int row = int(c.state);
        // Start and end colours alone would not show that anything moves; comparing with the first
        // sample does.
        if (c.to)
            EXPECT_NE(ledOf(row)->color(), first.at(row)) << row;
        else
            EXPECT_EQ(ledOf(row)->color(), first.at(row)) << row;
    }
}

TEST_F(DelegateTest, ItemWithoutStateShowsTextAndNoLedUntilAStateArrives)
{
    const int row = 8;
    ASSERT_NE(widgetOf(row), nullptr);
    // The LED exists even without a state and is only hidden, so a state arriving later has
    // something to show.
    EXPECT_FALSE(ledOf(row)->isVisible());
    EXPECT_EQ(widgetOf(row)->findChild<QLabel *>()->text(), QStringLiteral("Without state"));
    model.item(row)->setData(QVariant::fromValue(State::Offline), SyncStateDelegate::SyncStateRole);
    paintAll();
    EXPECT_TRUE(ledOf(row)->isVisible());
    EXPECT_EQ(ledOf(row)->color(), GlobalStyleParams::instance()->linkIndicatorOutOfSync());
    EXPECT_EQ(widgetOf(row)->toolTip(), QStringLiteral("Physical device is unreachable"));
    // An invalid variant takes the state away again, and the row must return to text alone.
    model.item(row)->setData(QVariant(), SyncStateDelegate::SyncStateRole);
    paintAll();
    EXPECT_FALSE(ledOf(row)->isVisible());
}

TEST_F(DelegateTest, RepaintKeepsTheBlinkPhaseAndMakesNothingNew)
{
    const int row = int(State::SyncLost);
    // Gives the animation time to advance, so that a restart caused by the repaint would show as a
    // time back near 0.
    QTest::qWait(120);
    const int before = blinkOf(row)->currentTime();
    // The child pointers, not just their number: the second comparison would also notice a widget
    // that was replaced by a new one.
    const QObjectList children = view.viewport()->children();
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    paintAll();
    EXPECT_GE(blinkOf(row)->currentTime(), before);
    EXPECT_EQ(view.viewport()->children(), children);
    // With steady LEDs alone (a blinking one repaints what lies behind it), a paint of an unchanged list
    // asks for no further paint.
    for (int blinking : {2, 4, 7})
        model.item(blinking)->setData(QVariant::fromValue(State::InSync), SyncStateDelegate::SyncStateRole);
    // Painting, waiting and painting again lets everything set off by the three changed states run
    // out. The counter is reset only then, so it sees only paints that an unchanged list asks for
    // by itself.
    paintAll();
    QTest::qWait(50);
    paintAll();
    counter.paints = 0;
    QTest::qWait(100);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(view.viewport()->children(), children);
}

TEST_F(DelegateTest, StateChangeFromInSyncToSyncLostStartsBlinking)
{
    // Starts from a steady state, so the animation seen running later can only come from the
    // change.
    const int row = int(State::InSync);
    EXPECT_NE(blinkOf(row)->state(), QAbstractAnimation::Running);
    model.item(row)->setData(QVariant::fromValue(State::SyncLost), SyncStateDelegate::SyncStateRole);
    paintAll();
    EXPECT_EQ(blinkOf(row)->state(), QAbstractAnimation::Running);
    EXPECT_EQ(blinkOf(row)->startValue().value<QColor>(), GlobalStyleParams::instance()->linkIndicatorOutOfSync());
    EXPECT_EQ(blinkOf(row)->endValue().value<QColor>(), GlobalStyleParams::instance()->linkIndicatorSyncing());
    EXPECT_EQ(widgetOf(row)->toolTip(), QStringLiteral("Synchronisation has been lost"));
}

TEST_F(DelegateTest, ValuesOtherThanAStateAreReadAsNumbers)
{
    // 6 is the number of InSync, so a plain number gives the same hover text as the state itself.
    model.item(0)->setData(6, SyncStateDelegate::SyncStateRole); // a plain int
    // Text that is no number reads as 0, which is Unmapped.
    model.item(1)->setData(QStringLiteral("no state"), SyncStateDelegate::SyncStateRole);
    model.item(2)->setData(42, SyncStateDelegate::SyncStateRole); // outside the table
    const QColor kept = ledOf(2)->color();
    paintAll();
    EXPECT_EQ(widgetOf(0)->toolTip(), QStringLiteral("Device is in sync.\nAuto EQ will apply immediately if selected."));
    EXPECT_EQ(widgetOf(1)->toolTip(), QStringLiteral("Object is not associated to a physical device"));
    // 42 matches no state, so there is no text to show.
    EXPECT_TRUE(widgetOf(2)->toolTip().isEmpty());
    // Row 2 began as Inconsistent, whose blink starts at this same colour.
    EXPECT_EQ(blinkOf(2)->startValue().value<QColor>(), GlobalStyleParams::instance()->meterBackground());
    Q_UNUSED(kept)
}

TEST_F(DelegateTest, BackgroundBrushIsARoundedFillOtherwiseTheSelectionShows)
{
    // The style is one instance shared by all tests in the program, so the radius is set back to 0
    // at the end. The checks in between do not abort the test, so that line is reached.
    GlobalStyleParams::instance()->setDefaultCornerRadius(8);
    const QColor fill(200, 40, 160);
    model.item(3)->setData(QBrush(fill), Qt::BackgroundRole);
    // Row 5 has no brush of its own, so the selection colour has to show there.
    view.setCurrentIndex(model.index(5, 0));
    paintAll();
    const QImage picture = view.viewport()->grab().toImage();
    const QRect filled = view.visualRect(model.index(3, 0));
    // One pixel in at half height lies on the straight part of the edge, where the rounding does
    // not reach.
    EXPECT_EQ(picture.pixelColor(filled.left() + 1, filled.center().y()), fill);
    // With a radius of 8 the outermost corner pixel lies outside the rounded fill.
    EXPECT_NE(picture.pixelColor(filled.topLeft()), fill);
    const QRect selected = view.visualRect(model.index(5, 0));
    EXPECT_EQ(picture.pixelColor(selected.left() + 1, selected.center().y()), view.palette().color(QPalette::Highlight));
    GlobalStyleParams::instance()->setDefaultCornerRadius(0);
}

TEST_F(DelegateTest, SizeHintIsTheIndexWidgetsOnceItWasPainted)
{
    QStandardItemModel other;
    other.appendRow(new QStandardItem(QStringLiteral("Never painted")));
    QListView hidden;
    // A model handed to the view alone is not followed: its rows get their widgets when painted.
    SyncStateDelegate fresh(&hidden, QSize(18, 18));
    hidden.setModel(&other);
    QStyleOptionViewItem option;
    const QSize base = QItemDelegate().sizeHint(option, other.index(0, 0));
    // Without an index widget the delegate falls back to the hint of a plain QItemDelegate.
    EXPECT_EQ(fresh.sizeHint(option, other.index(0, 0)), base);
    // The fixture has painted this row, so here the widget decides the size.
    EXPECT_EQ(delegate->sizeHint(option, model.index(0, 0)), widgetOf(0)->sizeHint());
}

} // namespace

namespace {

// The view laid out its rows before the index widgets existed; they take the widgets' height after
// the first paint, so that no item overlaps the next.
TEST_F(DelegateTest, RowsTakeTheHeightOfTheirIndexWidgets)
{
    QStandardItemModel tall;
    QListView list;
    list.setModel(&tall);
    // LEDs of 30 pixels make the widgets taller than a line of text, so rows still at their first
    // height would fail the check. The list owns the delegate.
    new SyncStateDelegate(&list, QSize(30, 30));
    list.resize(300, 300);
    list.show();
    // The list is laid out while still empty, so the rows below arrive in a finished layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Rows that come to a laid-out list.
    for (int s = 0; s < 3; ++s) {
        auto *item = new QStandardItem(QStringLiteral("Tall %1").arg(s));
        item->setData(QVariant::fromValue(State(s)), SyncStateDelegate::SyncStateRole);
        tall.appendRow(item);
    }
    // The first wait lets the view lay out the new rows, the repaint paints them, and the second
    // wait gives a layout requested after that time to run.
    QTest::qWait(20);
    list.viewport()->repaint();
    QTest::qWait(20);
    for (int row = 0; row < 3; ++row) {
        const QWidget *widget = list.indexWidget(tall.index(row, 0));
        ASSERT_NE(widget, nullptr);
        // Equal heights mean that each widget fills its own row and does not reach into the next.
        EXPECT_EQ(list.visualRect(tall.index(row, 0)).height(), widget->sizeHint().height()) << row;
    }
}

} // namespace

namespace {

// The widgets come with the rows of a model shown through the delegate, or shown before it was made,
// before any paint: what waits for the rows' texts (a picture of the list) finds them.
TEST(SyncStateDelegate, RowsHoldTheirWidgetsBeforeAnyPaint)
{
    // This test does without the fixture, so it registers the types itself.
    Qel::Kep::registerSyncMetaTypes();
    // Reads what a row shows through its widget. The placeholder for a row without one makes a
    // failure readable and keeps the helper from using a null pointer.
    const auto text = [](const QAbstractItemView &view, int row) {
        const QWidget *widget = view.indexWidget(view.model()->index(row, 0));
        const QLabel *label = widget ? widget->findChild<QLabel *>() : nullptr;
        return label ? label->text() : QStringLiteral("(no widget)");
    };
    // The caller gets a bare pointer; appendRow() hands the item over to the model.
    const auto item = [](const QString &name, State state) {
        auto *made = new QStandardItem(name);
        made->setData(QVariant::fromValue(state), SyncStateDelegate::SyncStateRole);
        return made;
    };
    // Both orders have to work: a delegate that finds a model already in the view, and one that is
    // given the model afterwards.
    for (bool modelFirst : {false, true}) {
        SCOPED_TRACE(modelFirst ? "the view had its model first" : "shown through the delegate");
        QStandardItemModel model;
        model.appendRow(item(QStringLiteral("Beam Right: Input 1"), State::InSync));
        QListView view;
        if (modelFirst)
            view.setModel(&model);
        auto *delegate = new SyncStateDelegate(&view, QSize(12, 12));
        if (!modelFirst)
            delegate->setModel(&model);
        // Neither a paint nor the event loop has run since the delegate got its model, so the
        // widget must have been made right then.
        EXPECT_EQ(text(view, 0), QStringLiteral("Beam Right: Input 1"));
        model.appendRow(item(QStringLiteral("Main Left: Input 2"), State::Offline));
        // A row added later gets its widget during the insertion itself.
        EXPECT_EQ(text(view, 1), QStringLiteral("Main Left: Input 2"));
        const QWidget *second = view.indexWidget(model.index(1, 0));
        ASSERT_TRUE(second);
        const auto *led = second->findChild<ZanGui::LedIndicator *>();
        ASSERT_TRUE(led);
        // The LED has its colour as well, not just the label its text.
        EXPECT_EQ(led->color(), GlobalStyleParams::instance()->linkIndicatorOutOfSync());
        model.item(0)->setText(QStringLiteral("Beam Right: Input 3"));
        // A changed text reaches the existing label at once, again without a paint.
        EXPECT_EQ(text(view, 0), QStringLiteral("Beam Right: Input 3"));
        // A reset drops the rows' widgets with its rows; the new rows get theirs.
        model.clear();
        model.appendRow(item(QStringLiteral("Fills: Input 1"), State::Unmapped));
        EXPECT_EQ(text(view, 0), QStringLiteral("Fills: Input 1"));
        // The view was never shown, so no paint can have made the widgets found above.
        EXPECT_FALSE(view.isVisible());
    }
}

} // namespace
