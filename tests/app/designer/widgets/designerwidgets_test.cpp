// The busy overlay over the designer window and the preset list.

#include "app/designer/widgets/jovdevglassoverlay.h"
#include "app/designer/widgets/jovpresetlistview.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each begin call shows the overlay or keeps it shown, and the texts persist from one call to the
// next.
TEST(JovDevGlassOverlay, BeginKeepsTheMessageAndOneEndHides)
{
    QWidget window;
    window.resize(500, 400);
    window.show();
    JovDevGlassOverlay overlay(&window);
    EXPECT_FALSE(overlay.isVisible());
    overlay.beginBlockingForDownload(QStringLiteral("Top"));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.messageLabel()->text(), QStringLiteral("downloading \"Top\" from device"));
    // The plain variant sets the title and leaves the message of the download in place.
    overlay.beginBlocking();
    EXPECT_EQ(overlay.titleLabel()->text(), QStringLiteral("Please Wait..."));
    EXPECT_EQ(overlay.messageLabel()->text(), QStringLiteral("downloading \"Top\" from device"));
    overlay.beginBlockingForFirComputation(QStringLiteral("Sub"));
    EXPECT_EQ(overlay.messageLabel()->text(), QStringLiteral("computing FIR for \"Sub\""));
    // Three begin calls came before, and this single end must still hide the overlay and stop its
    // animation.
    overlay.endBlocking();
    EXPECT_FALSE(overlay.isVisible()) << "calls do not nest";
    EXPECT_NE(overlay.animation()->state(), QMovie::Running);
}

// A shown list of three rows. It has to be exposed, because the tests take click positions from
// the row rectangles of the laid-out view.
class PresetListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        view.setModel(&model);
        view.resize(200, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The enabled states of the context menu's three entries at the row; empty when no menu came.
    QList<bool> menuAt(const QPoint &pos)
    {
        QList<bool> enabled;
        QTimer closer; // dies with this call, so a menu that never came leaves no pending close behind
        closer.setSingleShot(true);
        // Runs inside the menu's own event loop: it notes the entries, skipping separators, then
        // closes the menu so that the blocked call below can return. With no popup active the cast
        // gives null and the list stays empty.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *a : menu->actions())
                    if (!a->isSeparator())
                        enabled << a->isEnabled();
                menu->close();
            }
        });
        // Started before the event is sent, since sendEvent does not return while the menu is
        // open.
        closer.start(0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view.viewport(), &event);
        return enabled;
    }
    // In viewport coordinates, which is why the events are sent to the viewport and not to the
    // view.
    QPoint rowCentre(int row) { return view.visualRect(model.index(row, 0)).center(); }
    // Sends a release without a press, as the swap is requested on release.
    void release(int key, Qt::KeyboardModifiers modifiers) { QTest::keyRelease(&view, Qt::Key(key), modifiers); }

    QStringListModel model;
    // Declared after the model, so it is destroyed first and never outlives the model it shows.
    JovPresetListView view;
};

TEST_F(PresetListViewTest, MenuEntriesFollowTheRow)
{
    // The first entry is disabled on the first row and the second on the last row. The third needs
    // more than one row, as the single-row case below shows.
    EXPECT_EQ(menuAt(rowCentre(0)), (QList<bool>{false, true, true}));
    EXPECT_EQ(menuAt(rowCentre(2)), (QList<bool>{true, false, true}));
    EXPECT_TRUE(menuAt(QPoint(10, 280)).isEmpty()) << "no menu below the last row";
    // The one remaining row is first and last at once, so all three entries are disabled.
    model.setStringList({QStringLiteral("Only")});
    EXPECT_EQ(menuAt(rowCentre(0)), (QList<bool>{false, false, false}));
}

TEST_F(PresetListViewTest, ShortcutsRequestSwapsWithoutMovingTheCurrentRow)
{
    QSignalSpy swaps(&view, &JovPresetListView::presetSwapRequested);
    const Qt::KeyboardModifiers shortcut = Qt::ControlModifier | Qt::ShiftModifier;
    view.setCurrentRow(0);
    QTest::keyPress(&view, Qt::Key_Down, shortcut);
    EXPECT_EQ(view.currentIndex().row(), 0) << "the press is swallowed";
    release(Qt::Key_Up, shortcut);
    EXPECT_EQ(swaps.count(), 0) << "nothing above the first row";
    release(Qt::Key_Down, shortcut);
    ASSERT_EQ(swaps.count(), 1);
    // The arguments are the current row and the row to swap with: 0 and 1 going down, later 2 and
    // 1 going up.
    EXPECT_EQ(swaps.at(0), (QList<QVariant>{0, 1}));
    // The view only asks for a swap and the model is unchanged, so the test moves to the last row
    // itself.
    view.setCurrentRow(2);
    // Some platforms, macOS among them, report arrow keys with the keypad modifier, so the
    // shortcut has to match with it as well.
    release(Qt::Key_Down, shortcut | Qt::KeypadModifier);
    EXPECT_EQ(swaps.count(), 1) << "nothing below the last row";
    release(Qt::Key_Up, shortcut | Qt::KeypadModifier);
    ASSERT_EQ(swaps.count(), 2);
    EXPECT_EQ(swaps.at(1), (QList<QVariant>{2, 1}));
    QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(swaps.count(), 2) << "other modifiers keep the default handling";
}

TEST_F(PresetListViewTest, OnlyTheLeftButtonSelects)
{
    // Created after SetUp, so changes made while the model was set are not counted.
    QSignalSpy current(&view, &JovPresetListView::sigCurrentChanged);
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, rowCentre(1));
    EXPECT_EQ(current.count(), 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowCentre(1));
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toModelIndex().row(), 1);
}

} // namespace

namespace {

// The overlay hides what lies below it: a black child under it is no longer black in the picture.
// Under a style sheet, as in the program, a plain widget is transparent unless it paints the sheet's
// background: the overlay must, and so darkens a white window below it.
TEST(JovDevGlassOverlay, CoversTheWindowBelow)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("JovDevGlassOverlay { background-color: #1d1d1d; }"));
    window.resize(300, 200);
    auto *below = new QWidget(&window);
    below->setGeometry(0, 0, 300, 200);
    // Without this a plain child paints no background of its own, and the white palette colour
    // would not show.
    below->setAutoFillBackground(true);
    QPalette white = below->palette();
    white.setColor(QPalette::Window, Qt::white);
    below->setPalette(white);
    // Created after the white widget, so it is stacked above it. Being added before show(), it
    // would appear together with its parent unless it hides itself explicitly, which the first
    // grab also checks.
    auto *overlay = new JovDevGlassOverlay(&window);
    overlay->setGeometry(0, 0, 300, 200);
    window.show();
    // The baseline shows that the later darkening comes from the overlay. White has a grey value
    // of 255, above 200, while the sheet's #1d1d1d gives 29, well below 128.
    ASSERT_GT(qGray(window.grab().toImage().pixel(280, 190)), 200) << "white below while the overlay is hidden";
    overlay->beginBlocking();
    EXPECT_LT(qGray(window.grab().toImage().pixel(280, 190)), 128) << "the overlay's background covers the window";
}

} // namespace

#include "app/designer/widgets/chosehwversiondialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Drives the modal dialog through its real buttons, with a new dialog per case so that no choice
// carries over.
TEST(ChoseHwVersionDialog, StartsOnVersionsOneToThree)
{
    const struct
    {
        bool chooseV4;
        QDialogButtonBox::StandardButton button;
        int result;
        // Expected selectedVersion(), true for version 4. It follows the radio button and not the
        // way the dialog closed: in the third case it is still true after Cancel, so a caller has
        // to look at the result of exec() first.
        bool v4;
    } cases[] = {{false, QDialogButtonBox::Ok, QDialog::Accepted, false},
                 {true, QDialogButtonBox::Ok, QDialog::Accepted, true},
                 {true, QDialogButtonBox::Cancel, QDialog::Rejected, true}};
    for (const auto &c : cases) {
        ChoseHwVersionDialog dialog;
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("v1Button"))->isChecked()) << "no earlier choice";
        // exec() blocks, so the clicks are queued beforehand and run in the dialog's own event
        // loop.
        QTimer::singleShot(0, &dialog, [&] {
            if (c.chooseV4)
                dialog.findChild<QRadioButton *>(QStringLiteral("v4Button"))->click();
            // The widgets are found by object name, so renaming one in the dialog breaks this
            // lookup.
            dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(c.button)->click();
        });
        EXPECT_EQ(dialog.exec(), c.result);
        EXPECT_EQ(dialog.selectedVersion(), c.v4);
        // The two radio buttons exclude each other: once version 4 is chosen, the first must be
        // unchecked.
        EXPECT_FALSE(dialog.findChild<QRadioButton *>(QStringLiteral("v1Button"))->isChecked() && c.v4);
    }
}

} // namespace
