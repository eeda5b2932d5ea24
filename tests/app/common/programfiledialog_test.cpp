// The application's file dialog (the widget dialog the program's file choices open) in the program's
// look, at the scale the program computes: the places' icons as high as their names, the detail view's
// column titles whole.

#include "app/start/jovmanagerwindow.h"
#include "support/app/programfixture.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QListView>
#include <QTreeView>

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

} // namespace
