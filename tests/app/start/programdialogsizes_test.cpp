// The dialogs the program's menus open, as the user sees them at either scale: the frame, title bar included,
// on the screen, and the contents whole at the program's scale (at 192 DPI Qt's file dialogs kept their
// 96-DPI size with one column in view and the folder's name cut, the About box a text column of 500 pixels,
// and the measurement import's file dialog grew beyond the screen on every opening after the first).

#include "app/designer/pages/basicconfigurationwidget.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/start/jovmanagerwindow.h"
#include "support/app/assumedframe.h"
#include "support/app/programfixture.h"
#include "zangui/scaling/scaler.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {

using ProgramDialogSizesTest = ProgramFixture;

QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What is not whole in a dialog the user sees; empty when all is.
QStringList notWhole(const QDialog *dialog, const QRect &frame, const QRect &available)
{
    QStringList faults;
    if (!available.contains(frame))
        faults << QStringLiteral("frame %1 outside the screen's %2").arg(text(frame), text(available));
    // A dialog as wide (tall) as the screen shows what the screen holds.
    const bool fullWidth = frame.width() >= available.width();
    const bool fullHeight = frame.height() >= available.height();
    auto *files = qobject_cast<const QFileDialog *>(dialog);
    if (!files)
        files = dialog->findChild<QFileDialog *>();
    if (files) {
        const auto *list = files->findChild<QTreeView *>(QStringLiteral("treeView"));
        const auto *folder = files->findChild<QComboBox *>(QStringLiteral("lookInCombo"));
        if (!list || !folder)
            return faults << QStringLiteral("no file list or folder box");
        const int line = list->fontMetrics().lineSpacing();
        const int character = folder->fontMetrics().averageCharWidth();
        const int columns = list->header()->length();
        if (columns > list->viewport()->width() && !fullWidth)
            faults << QStringLiteral("columns %1 px wide in a list of %2").arg(columns).arg(list->viewport()->width());
        if (list->viewport()->height() < 12 * line && !fullHeight)
            faults << QStringLiteral("list %1 px tall, %2 px a line").arg(list->viewport()->height()).arg(line);
        if (folder->width() < 24 * character && !fullWidth)
            faults << QStringLiteral("folder box %1 px wide, %2 px a character").arg(folder->width()).arg(character);
    }
    if (const auto *about = dialog->findChild<QTextBrowser *>(QStringLiteral("aboutText"))) {
        // A column of the program's scale (Qt's about box kept 500 pixels at every scale).
        const int wide = ZanGui::Scaler().px(440);
        const QSize content = about->document()->size().toSize();
        if (about->viewport()->width() < wide && !fullWidth)
            faults << QStringLiteral("text column %1 px wide, less than %2").arg(about->viewport()->width()).arg(wide);
        if (about->viewport()->height() < content.height() && !fullHeight)
            faults << QStringLiteral("text %1 px tall in %2").arg(content.height()).arg(about->viewport()->height());
    }
    return faults;
}

// Opens a modal dialog by open(), and once it has settled, measures it and closes it: what is not whole, the
// dialog's title first; empty when no dialog came up.
QStringList measureDialog(const AssumedFrame &frame, const std::function<void()> &open)
{
    QStringList seen;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // The file dialog's folder model fills its list shortly after the dialog is shown.
        if (!dialog || !dialog->isVisible() || ++ticks < 5)
            return;
        poll.stop();
        seen << dialog->windowTitle()
             << notWhole(dialog, frame.frameOf(dialog), dialog->screen()->availableGeometry());
        dialog->reject();
    });
    poll.start(20);
    open();
    return seen;
}

TEST_F(ProgramDialogSizesTest, DialogsOpenWholeAndOnTheScreen)
{
    const AssumedFrame frame;
    auto *designer = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(designer);
    auto *page = designer->findChild<BasicConfigurationWidget *>();
    ASSERT_TRUE(page);
    designer->tabWidget()->setCurrentIndex(designer->tabWidget()->indexOf(page));
    QPushButton *addMeasurement = nullptr;
    for (QPushButton *button : page->findChildren<QPushButton *>())
        if (button->toolTip() == QLatin1String("Add new measurement from file...") && button->isVisibleTo(page))
            addMeasurement = button;
    ASSERT_TRUE(addMeasurement);
    const auto menu = [](QMainWindow *window, const char *title, const QString &command) {
        QAction *action = menuAction(window, {QLatin1String(title), command});
        EXPECT_TRUE(action) << command.toStdString();
        return [action] {
            if (action)
                action->trigger();
        };
    };

    const struct
    {
        const char *what;
        std::function<void()> open;
    } dialogs[] = {
        {"About", menu(&startWindow(), "&Help",
                           QStringLiteral("About %1 %2...").arg(QCoreApplication::organizationName(),
                                                                QCoreApplication::applicationName()))},
        {"open: Install Speaker Definition", menu(&startWindow(), "&File", QStringLiteral("Install Speaker Definition..."))},
        {"save: Save Project as", menu(designer, "&File", QStringLiteral("Save Project as..."))},
        {"Import Presets", menu(designer, "&File", QStringLiteral("Import Presets from Project..."))},
        {"Import Measurement", [addMeasurement] { addMeasurement->click(); }},
        {"Import Measurement again", [addMeasurement] { addMeasurement->click(); }},
    };
    for (const auto &dialog : dialogs) {
        SCOPED_TRACE(dialog.what);
        const QStringList seen = measureDialog(frame, dialog.open);
        ASSERT_FALSE(seen.isEmpty()) << "no dialog came up";
        EXPECT_EQ(seen.size(), 1) << seen.join(QStringLiteral("\n")).toStdString();
    }
}

} // namespace
