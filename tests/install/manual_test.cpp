// The manual quotes the program: every menu entry, button, window title and label it names in a <q> must be
// one of the texts of the windows its page is about, as the program builds and shows them, so that a renamed
// command, or a text of another window, cannot stand in the manual. A message that needs a fault to appear
// (<q class="message">), or a text shown only in a state of the devices or the design (<q class="state">),
// is looked up in the translatable texts of those windows' sources; a state's text whose state the page names
// (data-window="channel-with-channel") is one the window shows once opened in that state. Its links must land.

#include "manualtexts.h"
#include "windowtexts.h"

#include "app/common/abstractcontrollerwindow.h"
#include "app/common/systemmodule.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/dialogs/setpassworddialog.h"
#include "app/devices/krel/addchannelwizarddirect.h"
#include "app/devices/krel/controllerwindow.h"
#include "app/devices/krel/wizardpagepreset.h"
#include "app/devices/krel/xoverpresetfinder.h"
#include "app/start/jovmanagerwindow.h"
#include "qel/sync/abstractsyncmanager.h"
#include "support/app/modaldriver.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QTabWidget>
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

// A message or a state's text stands in the manual only as a text for people: one a translation call takes,
// not a log line, an object name or a key that happens to be a literal.
TEST(ManualTexts, MessagesAreMatchedAgainstTranslatableTextsOnly)
{
    const struct {
        const char *source;
        const char *quote;
        bool matches;
    } cases[] = {
        {R"~(box.title = tr("Delete Rescue Point");)~", "Delete Rescue Point", true},
        {R"~(X::tr("Gain (dB)"))~", "Gain (dB)", true},
        {R"~(QT_TR_NOOP("Current Preset"))~", "Current Preset", true},
        {R"~({A::RemovePassword, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Remove PIN Protection"), "unlock32"})~",
         "Remove PIN Protection", true},
        {R"~({A::RemovePassword, QT_TRANSLATE_NOOP("DeviceOverviewModel", "Remove PIN Protection"), "unlock32"})~",
         "DeviceOverviewModel", false},
        {R"~(QCoreApplication::translate("Start", "Close Software"))~", "Close Software", true},
        {"tr(\"Found one rescue point \"\n   \"which is understood.\")", "Found one rescue point which is understood.", true},
        {R"~(tr("Open %1").arg(QStringLiteral("Open KEP")))~", "Open KEP", true},
        // Literals that are no texts for people.
        {R"~(qCDebug(lcApp) << "Start window shown";)~", "Start window shown", false},
        {R"~(browser->setObjectName(QStringLiteral("manualBrowser"));)~", "manualBrowser", false},
        {R"~(settings.value(QStringLiteral("Recent Files")))~", "Recent Files", false},
        {R"~(str("Not Translated"))~", "Not Translated", false},
        {R"~(attr("Not Translated"))~", "Not Translated", false},
        {R"~(tr(text); f("After A Call"))~", "After A Call", false},
        {"// tr(\"Gone Command\")\nint x;", "Gone Command", false},
    };
    for (const auto &c : cases) {
        ProgramTexts texts;
        texts.add(translatableLiterals(QString::fromUtf8(c.source)));
        EXPECT_EQ(texts.contains(QString::fromUtf8(c.quote)), c.matches) << c.source << " / " << c.quote;
    }
}

TEST(ManualTexts, PagesAreReadForQuotesLinksAndStrayQuotationMarks)
{
    const Page page = readPage(R"(<!DOCTYPE html>
<html><head><meta name="windows" content="start  designer"/></head><body><p>Choose <q>Help</q> › <q>Open
  Manual</q>, see <a href="files.htm#logs">files</a> and “this”; it says <q class="message">Gone</q>.</p><img src="pictures/a.png"/>
<p><q class="state">Monitor Device...</q>, <q class="state" data-window="start-with-pin">Remove PIN Protection</q></p>
<!-- "a comment" is not text --></body></html>)");
    EXPECT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    EXPECT_EQ(page.windows, (QStringList{QStringLiteral("start"), QStringLiteral("designer")}));
    EXPECT_EQ(page.quotes, (QStringList{QStringLiteral("Help"), QStringLiteral("Open Manual")}));
    EXPECT_EQ(page.messages, (QStringList{QStringLiteral("Gone"), QStringLiteral("Monitor Device...")}));
    EXPECT_EQ(page.stateQuotes.keys(), QStringList{QStringLiteral("start-with-pin")});
    EXPECT_EQ(page.stateQuotes.value(QStringLiteral("start-with-pin")), QStringList{QStringLiteral("Remove PIN Protection")});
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

    // The quotes of the page that are none of its windows' texts, the messages that neither they show nor
    // their sources give for people to read, and the quotes of a state that its window in that state does
    // not show.
    QStringList misquotes(const Page &page)
    {
        QSet<QString> texts;
        ProgramTexts messages;
        for (const QString &name : page.windows) {
            const Window &w = window(name);
            EXPECT_TRUE(w.opened) << "no window " << name.toStdString();
            texts += w.texts;
            for (const QString &folder : w.sourceFolders)
                messages.add(translatableLiteralsBelow(folder));
        }
        QStringList wrong;
        for (const QString &quote : page.quotes)
            if (!texts.contains(quote))
                wrong.append(quote);
        for (const QString &message : page.messages)
            if (!texts.contains(message) && !messages.contains(message))
                wrong.append(message);
        for (auto it = page.stateQuotes.cbegin(); it != page.stateQuotes.cend(); ++it) {
            const Window &w = window(it.key());
            EXPECT_TRUE(w.opened) << "no window " << it.key().toStdString();
            for (const QString &quote : it.value())
                if (!w.texts.contains(quote))
                    wrong.append(quote);
        }
        return wrong;
    }

private:
    static QStringList translatableLiteralsBelow(const QString &folder)
    {
        QStringList literals;
        QDirIterator it(SourceDir + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            literals += translatableLiterals(QString::fromUtf8(contentsOf(it.next())));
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
        } else if (name == QLatin1String("start-with-pin")) {
            // The start window once the demo amplifier has a PIN, set through its menu as a user sets it.
            from(withDemoPin() ? &startWindow() : nullptr);
            if (w.opened)
                w.texts += deviceMenuTexts();
        } else if (name == QLatin1String("channel-with-channel")) {
            // The same window as "channel", changed: that one is read first, as it opens.
            window(QStringLiteral("channel"));
            from(withAddedChannel());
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

    // Sets a PIN on the demo amplifier through "Set Device PIN..." and waits until its menu offers to
    // remove it.
    bool withDemoPin()
    {
        DeviceOverviewModel *table = startWindow().deviceOverviewModel();
        QAction *setPin = table->actionForDevice(demoAmplifier(), ManagerDeviceEntry::SetPassword);
        if (!setPin || !setPin->isEnabled())
            return false;
        bool sent = false;
        ModalDriver<Kos::SetPasswordDialog> driver;
        driver.onDialog([&sent](Kos::SetPasswordDialog *dialog) {
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            if (!buttons || !dialog->isVisible())
                return false;
            for (const char *field : {"pwEdit1", "pwEdit2"})
                QTest::keyClicks(dialog->findChild<QLineEdit *>(QLatin1String(field)), QStringLiteral("1234"));
            buttons->button(QDialogButtonBox::Ok)->click();
            sent = true;
            return true;
        });
        QTimer::singleShot(0, setPin, &QAction::trigger);
        return waitFor([&] {
            QAction *remove = table->actionForDevice(demoAmplifier(), ManagerDeviceEntry::RemovePassword);
            return sent && remove && remove->isVisible();
        });
    }

    // The demo amplifier's channel window once a channel is added through "Add channel" as a user adds one
    // (the first preset the wizard offers, the routing it proposes), that channel's page in front.
    QWidget *withAddedChannel()
    {
        const auto refused = [](const char *step) -> QWidget * {
            ADD_FAILURE() << "no channel added: " << step;
            return nullptr;
        };
        auto *controller = qobject_cast<KrelCon::ControllerWindow *>(openControllerWindow(demoAmplifier()));
        if (!controller)
            return refused("the controller window did not open");
        // The button is grey until the window has read the amplifier's outputs.
        auto *add = controller->findChild<QPushButton *>(QStringLiteral("addChannelButton"));
        if (!add || !waitFor([add] { return add->isEnabled(); }))
            return refused("\"Add channel\" stays grey");
        add->click();
        auto *wizard = controller->findChild<KrelCon::AddChannelWizardDirect *>();
        if (!wizard || !wizard->isVisible())
            return refused("\"Add channel\" opened no wizard");
        if (!pickFirstPreset(wizard->presetPage()->finder()))
            return refused("the wizard offers no preset");
        wizard->button(QWizard::NextButton)->click();
        QAbstractButton *finish = wizard->button(QWizard::FinishButton);
        if (!finish->isVisible() || !finish->isEnabled())
            return refused("the wizard's routing cannot be finished");
        finish->click();
        // The channel is shown once the amplifier holds it and its speaker preset.
        const Qel::AbstractSyncManager *syncer = startWindow().deviceOverviewModel()->syncerForDevice(demoAmplifier());
        QTabWidget *tabs = controller->tabs();
        if (!waitFor([&] { return tabs->count() > 1 && syncer->currentLinkState() == Qel::AbstractSyncManager::LinkState::InSync; }))
            return refused("the channel's page never came, in sync");
        tabs->setCurrentIndex(1);
        QCoreApplication::processEvents();
        return controller;
    }

    // Picks the first product line, speaker and preset the finder lists, one list after the other.
    static bool pickFirstPreset(KrelCon::XoverPresetFinder *finder)
    {
        for (QListView *list : {finder->productLineList(), finder->speakerList(), finder->presetList()}) {
            const auto first = [list] { return list->model()->index(0, 0, list->rootIndex()); };
            if (!waitFor([&first] { return first().isValid(); }))
                return false;
            list->selectionModel()->setCurrentIndex(first(), QItemSelectionModel::ClearAndSelect);
        }
        return finder->isOnePresetSelected();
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
        // Without a channel the window shows its dashboard only; a channel page's text is a state's.
        {"channel", "Bypass EQ", false, true},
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
        // A message is a text for people: a log line or an object name of the sources is none.
        {"start", "Start window shown", true, true},
        {"start", "manualBrowser", true, true},
        {"start", "Unknown Filetype", true, false},
    };
    for (const auto &c : cases) {
        Page page;
        page.windows = QString::fromLatin1(c.windows).split(QLatin1Char(' '));
        (c.message ? page.messages : page.quotes).append(QString::fromUtf8(c.quote));
        EXPECT_EQ(!misquotes(page).isEmpty(), c.refused) << c.windows << " / " << c.quote;
    }
    // A quote of a state the page names is a text of that window in that state: once the amplifier has a PIN,
    // its menu offers to remove it and to change it, no longer to set one.
    const struct {
        const char *state;
        const char *quote;
        bool refused;
    } states[] = {
        {"start-with-pin", "Remove PIN Protection", false},
        {"start-with-pin", "Change Device PIN...", false},
        {"start-with-pin", "Set Device PIN...", true},
        {"start-with-pin", "Add channel", true},
        // Once the amplifier has a channel, its page and its channel menu; the start window's texts are
        // not among them.
        {"channel-with-channel", "Bypass EQ", false},
        {"channel-with-channel", "Inverted Polarity", false},
        {"channel-with-channel", "Duplicate Channel", false},
        {"channel-with-channel", "Load channel from file...", false},
        {"channel-with-channel", "Open Manual", true},
        {"channel-with-channel", "Identify Device", true},
    };
    for (const auto &c : states) {
        Page page;
        page.windows = QStringList{QStringLiteral("start")};
        page.stateQuotes[QLatin1String(c.state)].append(QString::fromUtf8(c.quote));
        EXPECT_EQ(!misquotes(page).isEmpty(), c.refused) << c.state << " / " << c.quote;
    }
    Page plain;
    plain.windows = QStringList{QStringLiteral("start")};
    plain.quotes.append(QStringLiteral("Remove PIN Protection"));
    EXPECT_FALSE(misquotes(plain).isEmpty()) << "the start window without a PIN shows no removal";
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
