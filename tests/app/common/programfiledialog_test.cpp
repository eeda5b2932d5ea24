// The application's file dialog (the widget dialog the program's file choices open) in the program's
// look, at the scale the program computes: the places' icons as high as their names, the detail view's
// column titles whole, and its columns' contents whole once the folder has loaded, in a dialog of its own
// and in the one the designer's Import Presets from Project... embeds.

#include "app/designer/document/presetimportdialog.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/start/jovmanagerwindow.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QListView>
#include <QTest>
#include <QTreeView>

#include <algorithm>

namespace {

class FileDialogProgramTest : public ProgramFixture
{
};

TEST_F(FileDialogProgramTest, PlacesIconsAndColumnTitlesFollowTheFont)
{
    QFileDialog dialog(&startWindow(), QStringLiteral("Log to..."), folder().path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QCoreApplication::processEvents();

    auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    ASSERT_TRUE(places);
    ASSERT_GT(places->model()->rowCount(), 0);
    const int text = places->fontMetrics().height();
    for (int row = 0; row < places->model()->rowCount(); ++row) {
        const QModelIndex place = places->model()->index(row, 0);
        SCOPED_TRACE(place.data().toString().toStdString());
        const QPixmap drawn = place.data(Qt::DecorationRole).value<QIcon>().pixmap(places->iconSize());
        EXPECT_GE(drawn.height(), text * 3 / 4) << "an icon of " << drawn.height() << " px beside text of " << text;
    }

    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(details);
    QHeaderView *header = details->header();
    for (int i = 0; i < header->count(); ++i) {
        SCOPED_TRACE(header->model()->headerData(i, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i));
    }
}

// Every shown column of the detail view as wide as its cells (the folder's names, sizes, kinds and dates),
// once the folder has loaded.
void expectDetailsWhole(QFileDialog *dialog)
{
    auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(details);
    auto *files = qobject_cast<QFileSystemModel *>(details->model());
    ASSERT_TRUE(files);
    const QModelIndex root = details->rootIndex();
    ASSERT_TRUE(waitFor([&] {
        return files->rowCount(root) >= 2 && !files->index(0, 3, root).data().toString().isEmpty();
    })) << "the folder did not load";
    // The turn in which the view takes the rows' details.
    QTest::qWait(50);
    ASSERT_TRUE(details->isVisible());
    QHeaderView *header = details->header();
    const auto cellsPx = [details](int column) { return static_cast<QAbstractItemView *>(details)->sizeHintForColumn(column); };
    int neededPx = 0;
    for (int i = 0; i < header->count(); ++i)
        neededPx += header->isSectionHidden(i) ? 0 : std::max(cellsPx(i), header->sectionSizeHint(i));
    // The names take what the details leave; they too are whole where the view has room for every column.
    const bool room = neededPx <= details->viewport()->width();
    int shownPx = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        SCOPED_TRACE(header->model()->headerData(i, Qt::Horizontal).toString().toStdString());
        if (i > 0 || room) {
            EXPECT_GE(header->sectionSize(i), cellsPx(i))
                << "\"" << files->index(0, i, root).data().toString().toStdString() << "\" cut";
        }
        shownPx += header->sectionSize(i);
    }
    if (room) {
        EXPECT_LE(shownPx, details->viewport()->width()) << "the columns scroll sideways";
    }
}

TEST_F(FileDialogProgramTest, DetailColumnsHoldTheirContentsAloneAndEmbedded)
{
    // A folder as the user has one: a project and a folder beside it.
    const QString projects = folder().filePath(QStringLiteral("projects"));
    ASSERT_TRUE(QDir().mkpath(projects + QStringLiteral("/Older Projects")));
    QFile project(projects + QStringLiteral("/Main Hall.jovp"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(QByteArray(1500, 'x'));
    project.close();
    {
        SCOPED_TRACE("a dialog of its own");
        QFileDialog dialog(&startWindow(), QStringLiteral("Open Project..."), projects);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        expectDetailsWhole(&dialog);
    }
    {
        SCOPED_TRACE("Import Presets from Project...");
        auto *designer = qobject_cast<JovDeveloperWindow *>(openDesigner());
        ASSERT_TRUE(designer);
        bool ran = false;
        designer->projectManagement()->setImportDialogRunner([&ran, &projects](PresetImportDialog &dialog) {
            ran = true;
            dialog.show();
            auto *browser = dialog.findChild<QFileDialog *>();
            EXPECT_TRUE(browser && !browser->isWindow());
            if (!browser)
                return int(QDialog::Rejected);
            // The user goes to the folder of projects.
            browser->setDirectory(projects);
            expectDetailsWhole(browser);
            return int(QDialog::Rejected);
        });
        QAction *import = menuAction(designer, {QStringLiteral("&File"), QStringLiteral("Import Presets from Project...")});
        ASSERT_TRUE(import && import->isEnabled());
        import->trigger();
        EXPECT_TRUE(ran);
    }
}

} // namespace
