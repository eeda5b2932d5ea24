// The system window's Routing (DEV) table as the program shows it, at the scale the program computes: a
// device's long name is shown whole while the table has room for it (at equal shares of the width it was
// cut beside port cells with room to spare).

#include "app/system/window/jovsystemwindow.h"
#include "app/system/window/routingeditor.h"

#include "programpages.h"
#include "programspeakers.h"
#include "support/app/programfixture.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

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

} // namespace
