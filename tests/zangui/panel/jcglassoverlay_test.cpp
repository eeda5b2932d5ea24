/*
 * Checks the overlay that covers a panel while its device is out of reach or out of sync, using a
 * fake device and a fake sync manager. A test sets the device's online flag, the take-over
 * permission and the link state, and then compares label, progress bar, button and visibility with
 * an expected record. The same states are tried on an overlay made in them and on one that sees
 * the change happen. Further tests cover the button, the progress signals, the loss of device or
 * manager, and the geometry.
 */
#include "zangui/panel/jcglassoverlay.h"

#include "support/deviceids.h"
#include "support/fakecusconpeer.h"
#include "support/fakesyncmanager.h"
#include "support/scaledlook.h"
#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ZanGui;
using Cat = Qel::AbstractSyncManager::LinkCategory;
using State = Qel::AbstractSyncManager::LinkState;

namespace {

struct Shown
{
    QString label;
    bool bar;
    QString button; // empty: hidden
    bool active;
    bool enabled;
};

// Compares all visible parts at once. It asks isHidden() and isVisibleTo() instead of isVisible(),
// because most tests never show the window and isVisible() would then be false for each child.
void expectShown(const JcGlassOverlay &overlay, const Shown &expected, const std::string &what)
{
    EXPECT_EQ(overlay.label()->text(), expected.label) << what;
    EXPECT_EQ(!overlay.progressBar()->isHidden(), expected.bar) << what;
    EXPECT_EQ(!overlay.button()->isHidden(), !expected.button.isEmpty()) << what;
    if (!expected.button.isEmpty()) {
        EXPECT_EQ(overlay.button()->text(), expected.button) << what;
        // 100 design pixels, wider where the text needs it.
        EXPECT_GE(overlay.button()->maximumWidth(), overlay.button()->sizeHint().width()) << what;
        EXPECT_GE(overlay.button()->maximumWidth(), ZanGui::Scaler().px(100)) << what;
        // Equal minimum and maximum mean a fixed width, so the button cannot be squeezed below its
        // text.
        EXPECT_EQ(overlay.button()->minimumWidth(), overlay.button()->maximumWidth()) << what;
    }
    EXPECT_EQ(overlay.isActive(), expected.active) << what;
    EXPECT_EQ(overlay.isVisibleTo(overlay.parentWidget()), expected.active) << what;
    EXPECT_EQ(overlay.button()->isEnabled(), expected.enabled) << what;
}

class GlassOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        // Brings the connection to InSync as a common start. The record of resyncs is emptied
        // last, so that a test counts just what its own clicks cause.
        manager.registerInterest({Cat::Connection});
        manager.setLinkState(Cat::Connection, State::InSync);
        manager.resynced.clear();
    }

    // The overlays in the tests are local objects with this window as parent. They are destroyed
    // before it and leave its list of children, so the window does not delete them a second time.
    QWidget window;
    FakeCusConDevice device{7_uid};
    FakeSyncManager manager;
};

TEST_F(GlassOverlayTest, ShowsTheLinkStateWhenMadeAndWhenItChanges)
{
    for (double factor : {1.0, 2.0}) {
        const ScaledLook look(factor);
        const QString name = QStringLiteral("\"Amp7\"");
        const struct
        {
            State state;
            bool online;
            bool mayTakeOver;
            Shown shown;
        } cases[] = {
            {State::Syncing, true, false, {QStringLiteral("Synchronizing..."), true, {}, false, true}},
            {State::OutOfSync, true, true,
             {name + QStringLiteral(" is engaged by another control unit"), false, QStringLiteral("Take Over Connection"), true, true}},
            {State::OutOfSync, true, false,
             {QStringLiteral("Lost synchronization with ") + name, false, QStringLiteral("Synchronize"), true, true}},
            {State::OutOfSync, false, true,
             {QStringLiteral("No connection to ") + name, false, QStringLiteral("Synchronize"), true, false}},
            {State::Unreadable, true, false,
             {QStringLiteral("The device state of ") + name + QStringLiteral(" could not be read"), false, QStringLiteral("Retry"),
              true, true}},
            {State::Unreadable, false, false,
             {QStringLiteral("No connection to ") + name, false, QStringLiteral("Synchronize"), true, false}},
        };
        for (const auto &c : cases) {
            const std::string what = std::to_string(int(c.state)) + (c.online ? " online" : " offline")
                                   + (c.mayTakeOver ? " may take over" : "");
            // Permission and online flag are set before the link state, so that both are in place
            // when the overlay works out what to show.
            manager.takeOverAllowed = c.mayTakeOver;
            device.setOnline(c.online);
            {
                // Made while the device is in that state.
                manager.setLinkState(Cat::Connection, c.state);
                JcGlassOverlay overlay(&device, &manager, &window);
                expectShown(overlay, c.shown, what + " (made so)");
                // Besides being a check, this returns the manager to InSync, so that the second
                // half begins with an overlay in sync and a real change.
                manager.setLinkState(Cat::Connection, State::InSync);
                EXPECT_FALSE(overlay.isActive()) << what << ": back in sync";
            }
            {
                // Changed into it.
                JcGlassOverlay overlay(&device, &manager, &window);
                manager.setLinkState(Cat::Connection, c.state);
                expectShown(overlay, c.shown, what + " (changed)");
                manager.setLinkState(Cat::Connection, State::InSync);
            }
        }
    }
}

TEST_F(GlassOverlayTest, ButtonTakesOverOrResynchronises)
{
    device.setOnline(true);
    JcGlassOverlay overlay(&device, &manager, &window);
    window.show();
    manager.setLinkState(Cat::Connection, State::OutOfSync);
    // Set after the state change, as is the permission for the second click. The choice between
    // take-over and resync therefore has to be made at the click and not when the button was
    // labelled.
    manager.takeOverAllowed = false;
    QTest::mouseClick(overlay.button(), Qt::LeftButton);
    EXPECT_EQ(manager.takeOvers, 0);
    EXPECT_EQ(manager.resynced, QVector<Cat>{Cat::Connection});

    // Set again so that the second click starts from the same state, whatever the first one did to
    // it. The record is emptied for the same reason.
    manager.setLinkState(Cat::Connection, State::OutOfSync);
    manager.resynced.clear();
    manager.takeOverAllowed = true;
    QTest::mouseClick(overlay.button(), Qt::LeftButton);
    EXPECT_EQ(manager.takeOvers, 1);
    EXPECT_TRUE(manager.resynced.isEmpty());
}

TEST_F(GlassOverlayTest, ProgressOfASync)
{
    device.setOnline(true);
    JcGlassOverlay overlay(&device, &manager, &window);
    overlay.updateProgressBar(0.125);
    // 0.125 is 12.5 percent, and the half rounds up to 13.
    EXPECT_EQ(overlay.progressBar()->value(), 13);
    // Fills the bar first, so that the 0 after the start signal proves a reset and is not a value
    // left from the beginning.
    overlay.updateProgressBar(1.0);
    emit manager.presetSyncStarted();
    EXPECT_EQ(overlay.progressBar()->value(), 0);
    EXPECT_TRUE(overlay.isActive());
    emit manager.syncProgressed(0.5);
    EXPECT_EQ(overlay.progressBar()->value(), 50);
}

// Destroys the device in one round and the manager in the other while the overlay lives. Either
// loss must read like an offline device, and the name "Amp8" must still be there after the device
// itself is gone.
TEST_F(GlassOverlayTest, DeviceOrManagerGoneLeavesNoConnection)
{
    for (bool deviceGoes : {true, false}) {
        auto goneDevice = std::make_unique<FakeCusConDevice>(8_uid);
        goneDevice->setOnline(true);
        auto goneManager = std::make_unique<FakeSyncManager>();
        JcGlassOverlay overlay(goneDevice.get(), goneManager.get(), &window);
        ASSERT_FALSE(overlay.isActive());
        if (deviceGoes)
            goneDevice.reset();
        else
            goneManager.reset();
        expectShown(overlay, {QStringLiteral("No connection to \"Amp8\""), false, QStringLiteral("Synchronize"), true, false},
                    deviceGoes ? "device gone" : "manager gone");
        QTest::mouseClick(overlay.button(), Qt::LeftButton); // nothing to call: no crash
    }
}

TEST_F(GlassOverlayTest, CoversItsParent)
{
    device.setOnline(true);
    JcGlassOverlay overlay(&device, &manager, &window);
    overlay.setAutoFillBackground(true);
    // Qt style sheets write the namespace separator as two hyphens. The plain colour makes the
    // covered area recognisable in the picture.
    overlay.setStyleSheet(QStringLiteral("ZanGui--JcGlassOverlay { background: rgb(10, 200, 30); }"));
    window.show();
    manager.setLinkState(Cat::Connection, State::OutOfSync);
    QApplication::processEvents();
    EXPECT_EQ(overlay.geometry(), window.rect());
    const QImage picture = window.grab().toImage();
    // Four points one pixel inside the corners of the 400 by 300 window, and one near the top,
    // away from label and button.
    for (const QPoint &p : {QPoint(1, 1), QPoint(398, 1), QPoint(1, 298), QPoint(398, 298), QPoint(200, 20)})
        EXPECT_EQ(picture.pixelColor(p), QColor(10, 200, 30)) << p.x() << ',' << p.y();
    // The overlay is not resized here; it has to follow its parent.
    window.resize(500, 320);
    QApplication::processEvents();
    EXPECT_EQ(overlay.geometry(), window.rect());
}

} // namespace
