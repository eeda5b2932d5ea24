// The system window's Routing (DEV) table as the program shows it, at the scale the program computes: a
// device's long name is shown whole while the table has room for it (at equal shares of the width it was
// cut beside port cells with room to spare), and so is the name a clone gets beside the ports' cells.

#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/window/jovsystemwindow.h"
#include "app/system/window/routingeditor.h"

#include "programpages.h"
#include "programspeakers.h"
#include "support/app/drawntext.h"
#include "support/app/programfixture.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"
#include "zangui/scaling/scaler.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/speakerlibrary.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace {

// The text as the table draws a cell's, in its font and text colour, with room beside it.
QImage roomyText(const QTableView *table, const QString &text, int heightPx)
{
    const QFontMetrics metrics(table->font());
    QImage picture(metrics.horizontalAdvance(text) + 4 * metrics.averageCharWidth(), heightPx, QImage::Format_ARGB32);
    picture.fill(table->palette().color(QPalette::Base));
    QPainter painter(&picture);
    painter.setFont(table->font());
    painter.setPen(table->palette().color(QPalette::Text));
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

class RoutingTableProgramTest : public ProgramFixture
{
protected:
    // The table's columns: the device fed and the remove buttons.
    static constexpr int InDeviceColumn = 3;
    static constexpr int RemoveColumn = 6;
};

TEST_F(RoutingTableProgramTest, ALongDeviceNameIsWholeWhileThereIsRoom)
{
    auto *window = qobject_cast<JovSystemWindow *>(openSystemDesign());
    ASSERT_TRUE(window);
    Qel::LoudspeakerSystemObject *line = addRkLine(window);
    ASSERT_TRUE(line);
    auto *editor = window->findChild<RoutingEditor *>();
    ASSERT_TRUE(editor);
    auto *table = editor->findChild<QTableView *>(QStringLiteral("routingTable"));
    ASSERT_TRUE(table);
    reveal(table);
    ASSERT_TRUE(waitFor([&] { return table->model()->rowCount() > 0; }));
    QHeaderView *header = table->horizontalHeader();
    // What each column's cells need to show whole (public on the view's base class).
    const auto cellsNeed = [table](int column) { return static_cast<QAbstractItemView *>(table)->sizeHintForColumn(column); };
    const auto needed = [&] {
        int sum = 0;
        for (int column = 0; column < header->count(); ++column)
            if (!header->isSectionHidden(column))
                sum += std::max(cellsNeed(column), header->sectionSizeHint(column));
        return sum;
    };
    // The longest name the pane has room for at this scale, longer than an equal share of the four columns
    // beside the remove buttons'.
    bool named = false;
    // Cut a letter at a time, so that the name found is the longest the pane holds with every cell whole.
    const QString longest = QStringLiteral("Clone of Clone of My RK Line Left");
    for (int letters = longest.size(); letters >= 4; --letters) {
        Qel::writeText(*line, QStringLiteral("name"), longest.left(letters));
        QCoreApplication::processEvents();
        if (needed() <= table->viewport()->width()) {
            named = true;
            break;
        }
    }
    ASSERT_TRUE(named) << "the pane is too narrow to show every cell whole";
    const int equalShare = (table->viewport()->width() - cellsNeed(RemoveColumn)) / 4;
    ASSERT_GT(cellsNeed(InDeviceColumn), equalShare) << "a name that would fit an equal share";
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        SCOPED_TRACE(header->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(header->sectionSize(column), cellsNeed(column));
    }
}

// The user's way: "... Speaker System" › M Cluster BS › OK, then the Device tab's "+" › Clone Current
// Device; the clone is named 'Clone of "My M Cluster BS"'. Every shown column of Routing (DEV) holds its
// cells whole, at the pane's opening width too: the ports' columns take what their cells need, the
// devices' the rest (at 96 DPI the name was drawn 'Clone of "My M Cluster ...').
TEST_F(RoutingTableProgramTest, AClonesNameIsWholeBesideThePorts)
{
    auto *window = qobject_cast<JovSystemWindow *>(openSystemDesign());
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([&] {
        const auto *library = window->manager()->part<Qel::SpeakerLibrary>();
        return library && !library->isLoadingSpeakers();
    }, 20000));
    const auto action = [window](const char *text) -> QAction * {
        for (QAction *candidate : window->findChildren<QAction *>())
            if (candidate->text() == QLatin1String(text))
                return candidate;
        return nullptr;
    };
    QAction *add = action("... Speaker System");
    ASSERT_TRUE(add);
    add->trigger();
    QCoreApplication::processEvents();
    auto *systems = window->findChild<QListView *>(QStringLiteral("systemLibraryList"));
    ASSERT_TRUE(systems && systems->isVisible());
    const QModelIndexList cluster =
        systems->model()->match(systems->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("M Cluster BS"), 1, Qt::MatchExactly);
    ASSERT_EQ(cluster.size(), 1);
    systems->setCurrentIndex(cluster.first());
    auto *buttons = systems->window()->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons);
    buttons->button(QDialogButtonBox::Ok)->click();
    QCoreApplication::processEvents();
    auto *devices = window->manager()->part<Qel::DevicesModel>();
    // The system, with the amplifier that drives it.
    Qel::DeviceObject *added = nullptr;
    for (int row = 0; row < devices->rowCount(); ++row)
        if (qobject_cast<Qel::LoudspeakerSystemObject *>(devices->deviceObject(row)))
            added = devices->deviceObject(row);
    ASSERT_TRUE(added);
    const int before = devices->rowCount();
    window->showDevice(added);
    QCoreApplication::processEvents();
    QAction *clone = action("Clone Current Device");
    ASSERT_TRUE(clone && clone->isEnabled());
    clone->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(devices->rowCount(), before + 1);
    const QString cloneName = devices->deviceObject(before)->name();
    EXPECT_EQ(cloneName, Qel::DevicesModel::nameOfClone(added->name()));

    auto *editor = window->findChild<RoutingEditor *>();
    ASSERT_TRUE(editor);
    auto *table = editor->findChild<QTableView *>(QStringLiteral("routingTable"));
    ASSERT_TRUE(table);
    reveal(table);
    const auto shows = [table, &cloneName] {
        return !table->model()->match(table->model()->index(0, 1), Qt::DisplayRole, cloneName, 1, Qt::MatchExactly).isEmpty()
            || !table->model()->match(table->model()->index(0, InDeviceColumn), Qt::DisplayRole, cloneName, 1, Qt::MatchExactly).isEmpty();
    };
    ASSERT_TRUE(waitFor(shows)) << "no row of the clone";
    QCoreApplication::processEvents();
    QHeaderView *header = table->horizontalHeader();
    const auto cellsNeed = [table](int column) { return static_cast<QAbstractItemView *>(table)->sizeHintForColumn(column); };
    const auto check = [&] {
        int needed = 0;
        int shown = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            needed += std::max(cellsNeed(column), header->sectionSizeHint(column));
            shown += header->sectionSize(column);
        }
        const bool roomForAll = needed <= table->viewport()->width();
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            SCOPED_TRACE(header->model()->headerData(column, Qt::Horizontal).toString().toStdString());
            const bool device = column == 1 || column == InDeviceColumn;
            // The ports' and buttons' columns as wide as their cells and titles, no wider.
            if (!device) {
                EXPECT_EQ(header->sectionSize(column), std::max(cellsNeed(column), header->sectionSizeHint(column))) << column;
            }
            if (roomForAll || !device) {
                EXPECT_GE(header->sectionSize(column), cellsNeed(column)) << "column " << column;
            }
        }
        // Short of room, the devices' columns share what is left, to the last pixel.
        if (!roomForAll) {
            EXPECT_EQ(shown, table->viewport()->width());
        }
        return roomForAll;
    };
    {
        SCOPED_TRACE("at the opening size");
        EXPECT_TRUE(check()) << "the pane at its opening width is too narrow for every cell";
        // What the user sees: the clone's name drawn as wide as with room beside it, not elided.
        const QModelIndexList cell = table->model()->match(table->model()->index(0, InDeviceColumn), Qt::DisplayRole,
                                                           cloneName, 1, Qt::MatchExactly);
        ASSERT_EQ(cell.size(), 1);
        const QRect rect = table->visualRect(cell.first());
        const int drawnPx = DrawnText::inkRect(table->viewport()->grab(rect).toImage()).width();
        // (a pixel either way: the edges' antialiasing on the row's own background)
        EXPECT_NEAR(drawnPx, DrawnText::inkRect(roomyText(table, cloneName, rect.height())).width(), 1)
            << "the name drawn " << drawnPx << " px wide in a cell of " << rect.width();
    }
    // Widened as far as the window lets the user drag it, the pane holds every name whole.
    auto *splitter = window->findChild<QSplitter *>(QStringLiteral("mainSplitter"));
    ASSERT_TRUE(splitter);
    splitter->setSizes({window->width(), 0});
    QCoreApplication::processEvents();
    SCOPED_TRACE("the pane at its widest");
    EXPECT_TRUE(check()) << "the widest pane is too narrow for every cell";
}

} // namespace
