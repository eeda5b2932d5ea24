// Help › Open Manual: the desktop opens the page when it can; when it cannot (no browser registered), the
// manual opens in the program's own window, whose links are followed inside it.

#include "app/start/jovmanagerwindow.h"
#include "app/start/manualwindow.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Takes the file URLs the desktop is asked to open, as a registered browser would.
class Desktop : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class ManualWindowTest : public ProgramFixture
{
protected:
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ProgramFixture::TearDown();
    }

    ManualWindow *shownManual() const
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<ManualWindow *>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }

    QAction *openManual() const { return menuAction(&startWindow(), {QStringLiteral("&Help"), QStringLiteral("Open Manual")}); }
};

// Clicks the first link to target in the browser's page, where the user sees it.
void clickLink(QTextBrowser *browser, const QString &target)
{
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != target)
                continue;
            QTextCursor cursor(browser->document());
            cursor.setPosition(fragment.position() + 1);
            browser->ensureCursorVisible();
            browser->setTextCursor(cursor);
            browser->ensureCursorVisible();
            const QPoint at = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
            return;
        }
    }
    ADD_FAILURE() << "no link to " << target.toStdString();
}

TEST_F(ManualWindowTest, TheDesktopOpensThePageWhenItCan)
{
    Desktop desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    QAction *action = openManual();
    ASSERT_TRUE(action && action->isEnabled());
    action->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened.first().path().endsWith(QLatin1String("/doc/index.htm"))) << desktop.opened.first().toString().toStdString();
    EXPECT_EQ(shownManual(), nullptr);
}

TEST_F(ManualWindowTest, WithoutABrowserTheManualOpensInsideTheProgramAndFollowsItsLinks)
{
    ASSERT_FALSE(QDesktopServices::openUrl(QUrl::fromLocalFile(QStringLiteral("/nonexistent.htm"))))
        << "this platform has a browser: the case needs none";
    QAction *action = openManual();
    ASSERT_TRUE(action && action->isEnabled());
    action->trigger();
    ManualWindow *manual = shownManual();
    ASSERT_TRUE(manual);
    EXPECT_EQ(manual->windowTitle(), QStringLiteral("Corvana manual"));
    EXPECT_TRUE(manual->browser()->toPlainText().contains(QLatin1String("Contents")));
    EXPECT_GT(manual->width(), 400);
    // Within the screen, whatever the scale (the design size doubled is taller than most screens).
    const QSize room = manual->screen()->availableGeometry().size();
    EXPECT_TRUE(manual->width() <= room.width() && manual->height() <= room.height())
        << manual->width() << "x" << manual->height();

    clickLink(manual->browser(), QStringLiteral("designer.htm"));
    ASSERT_TRUE(waitFor([manual] { return manual->browser()->source().fileName() == QLatin1String("designer.htm"); }))
        << manual->browser()->source().toString().toStdString();
    EXPECT_EQ(manual->windowTitle(), QStringLiteral("Designing a preset in the designer – Corvana manual"));
    EXPECT_TRUE(manual->browser()->toPlainText().contains(QLatin1String("Export DDD for Dispatch...")));

    // Asked again, the one window comes back to the contents.
    action->trigger();
    EXPECT_EQ(shownManual(), manual);
    EXPECT_EQ(manual->browser()->source().fileName(), QStringLiteral("index.htm"));
}

} // namespace

#include "manualwindow_test.moc"
