/*
 * Checks that closing a controller window hides it and emits windowClosed once for each close, and
 * that the module helpers compose the module name and leave an absent module's command visible but
 * disabled, with a tooltip giving the reason.
 */
#include "app/common/abstractcontrollerwindow.h"
#include "app/common/modulename.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(AbstractControllerWindow, ClosingHidesAndTells)
{
    QPointer<AbstractControllerWindow> window = new AbstractControllerWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QSignalSpy closed(window.data(), &AbstractControllerWindow::windowClosed);
    EXPECT_TRUE(window->close());
    // A deleteLater() only posts an event, which close() would leave pending. Delivering it here
    // makes a deletion on close show up as a null QPointer in the next assertion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull()) << "closing only hides";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed.count(), 1);
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(closed.count(), 2) << "a re-shown window tells again";
    delete window;
}

TEST(ModuleName, IsTheBrandAndTheApplication)
{
    EXPECT_EQ(moduleName().toStdString(), "Zelvo " + QCoreApplication::applicationName().toStdString());
}

TEST(ModuleName, AbsentModuleCommandStaysVisibleAndSaysWhy)
{
    QAction action(QStringLiteral("Open KEP"));
    action.setVisible(false);
    markModuleAbsent(&action, QStringLiteral("KEP"));
    EXPECT_TRUE(action.isVisible());
    EXPECT_FALSE(action.isEnabled());
    EXPECT_EQ(action.toolTip().toStdString(), "KEP is not part of this build.");
}

} // namespace
