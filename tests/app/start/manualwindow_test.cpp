// Help › Open Manual: the desktop opens the page when it can; when it cannot (no browser registered), the
// manual opens in the program's own window, whose links are followed inside it.

#include "app/start/jovmanagerwindow.h"
#include "app/start/manualwindow.h"
#include "support/app/contrast.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDesktopServices>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextList>
#include <QScrollBar>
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
    void SetUp() override
    {
        ProgramFixture::SetUp();
        m_path = qgetenv("PATH");
        // The desktop's tools are the test's stand-ins (none unless a case writes them), whatever this machine has.
        ASSERT_TRUE(QDir().mkpath(tools()));
        qputenv("PATH", tools().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ProgramFixture::TearDown();
    }

    QString tools() const { return folder().filePath(QStringLiteral("desktop-tools")); }
    QString openedList() const { return folder().filePath(QStringLiteral("xdg-open-was-asked")); }

    // A stand-in desktop tool: a shell script on PATH.
    void writeTool(const QString &name, const QString &body) const
    {
        QFile file(tools() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void removeTool(const QString &name) const { QFile::remove(tools() + QLatin1Char('/') + name); }

    ManualWindow *shownManual() const
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<ManualWindow *>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }

    QAction *openManual() const { return menuAction(&startWindow(), {QStringLiteral("&Help"), QStringLiteral("Open Manual")}); }

private:
    QByteArray m_path;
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

// The character format of the first fragment that holds text.
QTextCharFormat formatOf(const QTextDocument *document, const QString &text)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

bool hasBorderedTable(const QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextCursor at(block);
        if (const QTextTable *table = at.currentTable(); table && table->cellAt(0, 0).format().toTableCellFormat().leftBorder() > 0)
            return true;
    }
    return false;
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
    // The page's style sheet holds here too: a quoted program text stands out, code has its background and a
    // table its cell borders.
    EXPECT_TRUE(formatOf(manual->browser()->document(), QStringLiteral("Export DDD for Dispatch...")).fontItalic());
    EXPECT_EQ(formatOf(manual->browser()->document(), QStringLiteral(".jovp")).background().color(), QColor(0xf0, 0xf0, 0xf0));
    EXPECT_TRUE(hasBorderedTable(manual->browser()->document()));

    // Asked again, the one window comes back to the contents.
    action->trigger();
    EXPECT_EQ(shownManual(), manual);
    EXPECT_EQ(manual->browser()->source().fileName(), QStringLiteral("index.htm"));
}

// Qt reports success once it has started xdg-open, so the program asks the xdg tools itself: no program for
// HTML, or xdg-open failing (exit 3: "no method available"), shows the manual in the program's own window.
TEST_F(ManualWindowTest, TheOwnWindowOpensWhereverTheDesktopToolsCannotShowThePage)
{
    const struct {
        const char *name;
        const char *htmlHandler; // what `xdg-mime query default text/html` prints; null: no xdg-mime
        int openExitCode;
        bool xdgOpenAsked;
        bool ownWindow;
    } cases[] = {
        {"a browser opens it", "firefox-esr.desktop", 0, true, false},
        {"no program for HTML", "", 0, false, true},
        {"xdg-open finds no method", "firefox-esr.desktop", 3, true, true},
        {"no xdg-mime, xdg-open fails", nullptr, 3, true, true},
        {"no xdg-mime, xdg-open opens it", nullptr, 0, true, false},
    };
    QAction *action = openManual();
    ASSERT_TRUE(action && action->isEnabled());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(openedList());
        if (c.htmlHandler)
            writeTool(QStringLiteral("xdg-mime"), QStringLiteral("echo '%1'").arg(QLatin1String(c.htmlHandler)));
        else
            removeTool(QStringLiteral("xdg-mime"));
        writeTool(QStringLiteral("xdg-open"),
                  QStringLiteral("echo \"$1\" >> '%1'\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit %2")
                      .arg(openedList())
                      .arg(c.openExitCode));

        action->trigger();
        if (c.ownWindow)
            ASSERT_TRUE(waitFor([this] { return shownManual() != nullptr; }));
        else
            ASSERT_TRUE(waitFor([this] { return QFile::exists(openedList()); }));
        // Every tool has answered once the window is up or the page asked for; nothing more comes.
        QTest::qWait(100);
        ASSERT_EQ(QFile::exists(openedList()), c.xdgOpenAsked);
        if (c.xdgOpenAsked) {
            QFile opened(openedList());
            ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
            EXPECT_EQ(QUrl(QString::fromLocal8Bit(opened.readAll().trimmed())).fileName(), QStringLiteral("index.htm"));
        }
        ManualWindow *manual = shownManual();
        EXPECT_EQ(manual != nullptr, c.ownWindow);
        if (manual) {
            EXPECT_TRUE(manual->browser()->toPlainText().contains(QLatin1String("Contents")));
            manual->close();
        }
    }
}

// What the manual window shows of a page: each item of a bulleted list with its marker against the page
// beside it, and the pictures no wider than the text column (no sideways scroll bar), also when the window
// is made narrower, at the program's scale.
TEST_F(ManualWindowTest, ListsHaveMarkersAndPicturesFitTheWindow)
{
    QAction *action = openManual();
    ASSERT_TRUE(action && action->isEnabled());
    action->trigger();
    ManualWindow *manual = shownManual();
    ASSERT_TRUE(manual);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manual));
    QTextBrowser *browser = manual->browser();
    QCoreApplication::processEvents();

    QTextDocument *document = browser->document();
    int items = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.textList() || block.textList()->format().style() != QTextListFormat::ListDisc)
            continue;
        SCOPED_TRACE(block.text().left(40).toStdString());
        ++items;
        QTextCursor at(block);
        browser->setTextCursor(at);
        browser->ensureCursorVisible();
        QCoreApplication::processEvents();
        // The marker stands in the item's indent, left of its first line.
        const QRect line = browser->cursorRect(at);
        const int indentPx = int(document->indentWidth());
        const QRect marker(std::max(0, line.left() - indentPx), line.top(), indentPx - 1, line.height());
        const QImage drawn = browser->viewport()->grab().toImage();
        EXPECT_GE(Contrast::strongestIn(drawn, marker), 3.0) << "no marker left of x " << line.left();
    }
    EXPECT_GT(items, 2) << "the contents page has a bulleted list";

    clickLink(browser, QStringLiteral("designer.htm"));
    ASSERT_TRUE(waitFor([browser] { return browser->source().fileName() == QLatin1String("designer.htm"); }));
    const auto fits = [&] {
        QCoreApplication::processEvents();
        int pictures = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    ++pictures;
                    const QTextImageFormat picture = it.fragment().charFormat().toImageFormat();
                    EXPECT_GT(picture.width(), 0.0);
                    EXPECT_LE(picture.width(), browser->viewport()->width());
                }
        EXPECT_GT(pictures, 0);
        EXPECT_EQ(browser->horizontalScrollBar()->maximum(), 0) << "a sideways scroll bar";
        EXPECT_FALSE(browser->horizontalScrollBar()->isVisible());
    };
    {
        SCOPED_TRACE("at the opening size");
        fits();
    }
    manual->resize(manual->width() * 2 / 3, manual->height());
    SCOPED_TRACE("narrower");
    fits();
}

} // namespace

#include "manualwindow_test.moc"
