// The manual quotes the program: every menu entry, button, window title and label it names in a <q> must be
// one of the texts of the windows its page is about, as the program builds and shows them, so that a renamed
// command, or a text of another window, cannot stand in the manual. A message that needs a fault to appear
// (<q class="message">), or a text shown only in a state of the devices or the design (<q class="state">),
// is looked up in the sources of those windows. Its links must land.

#include "manualtexts.h"
#include "windowtexts.h"

#include "app/common/abstractcontrollerwindow.h"
#include "app/common/systemmodule.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/start/jovmanagerwindow.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QTimer>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace ManualTexts;

const QString SourceDir = QStringLiteral(CORVANA_SOURCE_DIR);

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList manualPages()
{
    return QDir(SourceDir + QStringLiteral("/doc/manual")).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

TEST(ManualTexts, QuotesAreMatchedAgainstTheProgramsTexts)
{
    const struct {
        const char *source;
        const char *quote;
        bool matches;
    } cases[] = {
        {R"(tr("Open Manual"))", "Open Manual", true},
        {R"(tr("Open Manual"))", "Open Manuals", false},
        {R"(tr("Open Manual"))", "Open", false},
        // Menus show their accelerators underlined, the manual without the mark.
        {R"(tr("&Help"))", "Help", true},
        {R"(tr("Save && Close"))", "Save & Close", true},
        // A placeholder stands for what the program fills in, but not for nothing.
        {R"(tr("About %1 %2...").arg(a, b))", "About Zelvo Corvana...", true},
        {R"(tr("About %1 %2...").arg(a, b))", "About ...", false},
        {R"(tr("%1"))", "Anything at all", false},
        {R"(tr("Open %1").arg(module))", "Open KEP", true},
        {R"(tr("Open %1").arg(module))", "Open The Manual", false},
        // Literals split over lines are one text; line breaks are white space.
        {"tr(\"Found one rescue point \"\n   \"which is understood.\")", "Found one rescue point which is understood.", true},
        {R"(tr("All audiences,\nweighted by area"))", "All audiences, weighted by area", true},
        {R"(tr("Set Speaker on \"%1\"..."))", "Set Speaker on \"Left\"...", true},
        {R"(QT_TR_NOOP("Current Preset"))", "Current Preset", true},
        // A text that is only in a comment is not the program's.
        {"// tr(\"Gone Command\")\nint x;", "Gone Command", false},
        {"/* tr(\"Gone Command\") */", "Gone Command", false},
        // A quote character in a character literal or between digits does not open a string.
        {"if (c == '\"') f(1'000, tr(\"After Quote\"));", "After Quote", true},
    };
    for (const auto &c : cases) {
        ProgramTexts texts;
        texts.add(sourceLiterals(QString::fromUtf8(c.source)));
        EXPECT_EQ(texts.contains(QString::fromUtf8(c.quote)), c.matches) << c.source << " / " << c.quote;
    }
}

TEST(ManualTexts, PagesAreReadForQuotesLinksAndStrayQuotationMarks)
{
    const Page page = readPage(R"(<!DOCTYPE html>
<html><head><meta name="windows" content="start  designer"/></head><body><p>Choose <q>Help</q> › <q>Open
  Manual</q>, see <a href="files.htm#logs">files</a> and “this”; it says <q class="message">Gone</q>.</p><img src="pictures/a.png"/>
<!-- "a comment" is not text --></body></html>)");
    EXPECT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    EXPECT_EQ(page.windows, (QStringList{QStringLiteral("start"), QStringLiteral("designer")}));
    EXPECT_EQ(page.quotes, (QStringList{QStringLiteral("Help"), QStringLiteral("Open Manual")}));
    EXPECT_EQ(page.messages, QStringList{QStringLiteral("Gone")});
    EXPECT_EQ(page.links, (QStringList{QStringLiteral("files.htm#logs"), QStringLiteral("pictures/a.png")}));
    EXPECT_EQ(page.bareQuotes.size(), 1);

    EXPECT_FALSE(readPage("<html><body><p>unclosed</body></html>").error.isEmpty());
}

// The texts of the windows the manual's pages name, each built through the program as its user opens it,
// and the source folders of each, for its messages.
class ManualWindowsTest : public ProgramFixture
{
protected:
    struct Window
    {
        QSet<QString> texts;
        QStringList sourceFolders;
        bool opened = false;
    };

    const Window &window(const QString &name)
    {
        if (!m_windows.contains(name))
            m_windows.insert(name, build(name));
        return m_windows[name];
    }

    // The quotes of the page that are none of its windows' texts, and the messages none of their sources hold.
    QStringList misquotes(const Page &page)
    {
        QSet<QString> texts;
        ProgramTexts messages;
        for (const QString &name : page.windows) {
            const Window &w = window(name);
            EXPECT_TRUE(w.opened) << "no window " << name.toStdString();
            texts += w.texts;
            for (const QString &folder : w.sourceFolders)
                messages.add(sourceLiteralsBelow(folder));
        }
        QStringList wrong;
        for (const QString &quote : page.quotes)
            if (!texts.contains(quote))
                wrong.append(quote);
        for (const QString &message : page.messages)
            if (!messages.contains(message))
                wrong.append(message);
        return wrong;
    }

private:
    static QStringList sourceLiteralsBelow(const QString &folder)
    {
        QStringList literals;
        QDirIterator it(SourceDir + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            literals += sourceLiterals(QString::fromUtf8(contentsOf(it.next())));
        return literals;
    }

    // The texts of the window an action opens, modal or not; it is closed again.
    static QSet<QString> textsOfOpened(QAction *action, bool *opened)
    {
        QSet<QString> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(QString::number(quintptr(w)));
        QSet<QString> texts;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || w->inherits("QMenu") || before.contains(QString::number(quintptr(w))))
                    continue;
                texts += WindowTexts::of(w);
                *opened = true;
                if (auto *dialog = qobject_cast<QDialog *>(w))
                    dialog->reject();
                else
                    w->close();
            }
            if (*opened)
                poll.stop();
        });
        poll.start();
        action->trigger();
        waitFor([opened] { return *opened; });
        poll.stop();
        return texts;
    }

    // Every row's device menu, whatever the device's state shows of it.
    QSet<QString> deviceMenuTexts() const
    {
        QSet<QString> texts;
        DeviceOverviewModel *table = startWindow().deviceOverviewModel();
        for (int row = 0; row < table->rowCount(); ++row)
            for (int id = 0; id < ManagerDeviceEntry::ActionCount; ++id)
                if (QAction *action = table->actionForDevice(table->deviceForRow(row), ManagerDeviceEntry::ActionId(id)))
                    WindowTexts::addActions(texts, {action});
        return texts;
    }

    Window build(const QString &name)
    {
        Window w;
        const auto fromMenu = [&w](QMainWindow *owner, const QStringList &path) {
            if (QAction *action = owner ? menuAction(owner, path) : nullptr)
                w.texts = textsOfOpened(action, &w.opened);
        };
        const auto from = [&w](const QWidget *shown) {
            w.opened = shown != nullptr;
            if (shown)
                w.texts = WindowTexts::of(shown);
        };
        if (name == QLatin1String("start")) {
            from(&startWindow());
            w.texts += deviceMenuTexts();
            w.sourceFolders = QStringList{QStringLiteral("app/start"), QStringLiteral("app/devices/overview"),
                                          QStringLiteral("app/devices/firmware"), QStringLiteral("app/devices/dialogs")};
        } else if (name == QLatin1String("designer")) {
            from(openDesigner());
            w.sourceFolders = QStringList{QStringLiteral("app/designer")};
        } else if (name == QLatin1String("kep")) {
            from(openSystemDesign());
            // The scenario's objects name their own properties (an array's "Rigging").
            w.sourceFolders = QStringList{QStringLiteral("app/system"), QStringLiteral("qel/scenario")};
        } else if (name == QLatin1String("channel")) {
            from(openControllerWindow(demoAmplifier()));
            w.sourceFolders = QStringList{QStringLiteral("app/devices/krel")};
        } else if (name == QLatin1String("virtual-device-manager")) {
            from(openVirtualDeviceManager());
        } else if (name == QLatin1String("custom-controller-creator")) {
            fromMenu(&startWindow(), {QStringLiteral("&Devices"), QStringLiteral("Create Custom Controller..."),
                                      QStringLiteral("New Controller")});
            w.sourceFolders = QStringList{QStringLiteral("app/devices/cuscon")};
        } else if (name == QLatin1String("device-logger")) {
            fromMenu(&startWindow(), {QStringLiteral("&Devices"), QStringLiteral("Open Device Logger")});
            w.sourceFolders = QStringList{QStringLiteral("app/devices/monitor")};
        } else if (name == QLatin1String("designer-rescue-points")) {
            fromMenu(openDesigner(), {QStringLiteral("&File"), QStringLiteral("Restore/Manage Rescue Points...")});
            w.sourceFolders = QStringList{QStringLiteral("app/common"), QStringLiteral("app/designer")};
        } else if (name == QLatin1String("kep-rescue-points")) {
            fromMenu(openSystemDesign(), {QStringLiteral("&File"), QStringLiteral("Restore/Manage Rescue Points...")});
            w.sourceFolders = QStringList{QStringLiteral("app/common"), QStringLiteral("app/system")};
        } else if (name == QLatin1String("scenario-properties")) {
            fromMenu(openSystemDesign(), {QStringLiteral("&File"), QStringLiteral("Scenario Properties")});
        }
        return w;
    }

    QMap<QString, Window> m_windows;
};

TEST_F(ManualWindowsTest, EveryQuoteIsATextOfTheWindowsItsPageIsAbout)
{
    const QStringList pages = manualPages();
    ASSERT_FALSE(pages.isEmpty());
    for (const QString &name : pages) {
        const Page page = readPage(contentsOf(SourceDir + QStringLiteral("/doc/manual/") + name));
        EXPECT_TRUE(page.error.isEmpty()) << name.toStdString() << ": " << page.error.toStdString();
        EXPECT_FALSE(page.windows.isEmpty()) << name.toStdString() << " names no window";
        for (const QString &quote : misquotes(page))
            ADD_FAILURE() << name.toStdString() << " quotes \"" << quote.toStdString() << "\", which none of its windows ("
                          << page.windows.join(QLatin1Char(' ')).toStdString() << ") shows";
        // A program text in plain quotation marks would escape the check above.
        for (const QString &text : page.bareQuotes)
            ADD_FAILURE() << name.toStdString() << ": quotation marks outside <q>: " << text.toStdString();
    }
}

// A text stands in the manual only for the window that shows it, in the state it stands in: another window's
// text, a dialog's title given as its button, a hidden entry, a message of another window's sources, are
// refused.
TEST_F(ManualWindowsTest, AQuoteOfAnotherWindowIsRefused)
{
    const struct {
        const char *windows;
        const char *quote;
        bool message;
        bool refused;
    } cases[] = {
        {"channel", "Add channel", false, false},
        {"start", "Add channel", false, true},
        {"channel", "Add Channel...", false, true},
        {"start", "Open Manual", false, false},
        {"designer", "Open Manual", false, true},
        {"designer", "Export DDD for Dispatch...", false, false},
        {"kep", "Export DDD for Dispatch...", false, true},
        {"start", "Unknown Filetype", true, false},
        {"kep", "Unknown Filetype", true, true},
        {"start virtual-device-manager", "Build Device", false, false},
        {"start", "Build Device", false, true},
        // Entries the start window hides in its state (no firmware images, no device of that kind) are no
        // texts it shows; quoted as a state's text, the sources must hold them.
        {"start", "Update Firmware on Multiple Devices...", false, true},
        {"start", "Update Firmware on Multiple Devices...", true, false},
        {"start", "Reboot Device", false, true},
        {"start", "Encoder Setting (DEMO)", false, true},
        {"start", "Monitor Device...", false, true},
        {"start", "Identify Device", false, false},
    };
    for (const auto &c : cases) {
        Page page;
        page.windows = QString::fromLatin1(c.windows).split(QLatin1Char(' '));
        (c.message ? page.messages : page.quotes).append(QString::fromUtf8(c.quote));
        EXPECT_EQ(!misquotes(page).isEmpty(), c.refused) << c.windows << " / " << c.quote;
    }
}

TEST(Manual, LinksLandAndEveryPageIsReachedFromTheContents)
{
    const QDir manual(SourceDir + QStringLiteral("/doc/manual"));
    QSet<QString> reached{QStringLiteral("index.htm")};
    QStringList queue{QStringLiteral("index.htm")};
    while (!queue.isEmpty()) {
        const QString name = queue.takeFirst();
        for (const QString &link : readPage(contentsOf(manual.filePath(name))).links) {
            const QUrl url(link);
            if (!url.isRelative())
                continue;
            const QString target = url.path();
            EXPECT_TRUE(QFileInfo(manual.filePath(target)).isFile()) << name.toStdString() << " links "
                                                                     << link.toStdString();
            if (target.endsWith(QLatin1String(".htm")) && !reached.contains(target)) {
                reached.insert(target);
                queue.append(target);
            }
        }
    }
    for (const QString &name : manualPages())
        EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " is not reached from index.htm";
}

} // namespace
