// The scenario routing editor: the device and port lists per side, adding and removing connections (also
// after sorting), the cells' editors, an empty scenario, and a connection the routing model refuses.

#include "app/system/window/routingeditor.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/routingmodel.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"

#include <QAbstractItemDelegate>
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Column numbers of the routing model, used for the table's model as well. Column 5 has no name
// here because no test reads it.
enum { IdColumn = 0, OutDeviceColumn = 1, OutPortColumn = 2, InDeviceColumn = 3, InPortColumn = 4, RemoveColumn = 6 };

// Each test calls open() first and then compares three things: what the boxes offer, what the
// routing model holds and what the table shows. The table works on a proxy of the routing model,
// so after sorting a row number of one does not fit the other.
class RoutingEditorTest : public AppTest
{
protected:
    // Comes before any other helper, since they all use the pointers set here. The window has to
    // be exposed because the tests click in it and look up widgets inside its cells.
    void open(ScenarioFixture::Kind kind)
    {
        scenario = std::make_unique<ScenarioFixture>(kind);
        devices = scenario->manager().part<Qel::DevicesModel>();
        routing = scenario->manager().part<Qel::RoutingModel>();
        editor = std::make_unique<RoutingEditor>(&scenario->manager());
        editor->resize(700, 600);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    void TearDown() override
    {
        // The editor was built on the scenario's manager, so it goes first; the other way round it
        // would outlive the models it shows.
        editor.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    // The widgets are found by object name, so renaming one in the editor makes these lookups
    // return null.
    QComboBox *box(const char *name) const { return editor->findChild<QComboBox *>(QLatin1String(name)); }
    QPushButton *addButton() const { return editor->findChild<QPushButton *>(QStringLiteral("addButton")); }
    QTableView *table() const { return editor->findChild<QTableView *>(QStringLiteral("routingTable")); }

    QStringList names(const QComboBox *combo) const
    {
        QStringList result;
        // Item order is kept, so comparing two such lists checks the order as well as the
        // contents.
        for (int i = 0; i < combo->count(); ++i)
            result << combo->itemText(i);
        return result;
    }
    // The names of the devices offering ports of that side, in the devices model's order.
    QStringList devicesWith(bool outputs) const
    {
        QStringList result;
        for (int row = 0; row < devices->rowCount(); ++row) {
            const Qel::DeviceObject *device = devices->deviceObject(row);
            // Rows without a device object are passed over. A device with ports of both kinds
            // appears in both lists.
            if (device && !(outputs ? device->availableOutputs() : device->availableInputs()).isEmpty())
                result << device->name();
        }
        return result;
    }
    // Whether the table holds the connection the four boxes show.
    bool chosenIsStored() const
    {
        // Reads the routing model and not the table, so sorting has no influence. The match is by
        // displayed text, which means that equal names count as equal connections.
        for (int row = 0; row < routing->rowCount(); ++row)
            if (routing->index(row, OutDeviceColumn).data().toString() == box("outDevBox")->currentText()
                && routing->index(row, OutPortColumn).data().toString() == box("outPortBox")->currentText()
                && routing->index(row, InDeviceColumn).data().toString() == box("inDevBox")->currentText()
                && routing->index(row, InPortColumn).data().toString() == box("inPortBox")->currentText())
                return true;
        return false;
    }
    // Chooses a connection the table does not hold yet, passing over `skip` of them; false without one.
    bool chooseNewConnection(int skip = 0)
    {
        const char *const names[] = {"outDevBox", "outPortBox", "inDevBox", "inPortBox"};
        // Depth-first search over the four boxes: levels 0 to 3 each step through one box, level 4
        // judges the combination. The type is spelled out as std::function because the lambda
        // calls itself.
        const std::function<bool(int)> choose = [&](int level) {
            // The skip count drops only for combinations that are new, as the left side is tested
            // first. With skip 1, the first new combination compares 1 with 0, fails and leaves 0;
            // the second one then ends the search.
            if (level == 4)
                return !chosenIsStored() && skip-- == 0;
            QComboBox *b = box(names[level]);
            // The count is read after the outer boxes are set, because the port lists follow the
            // chosen device. A box without entries ends this branch with false.
            for (int i = 0; i < b->count(); ++i) {
                // On success the boxes stay as the search left them, so a click on the add button
                // stores just this connection.
                b->setCurrentIndex(i);
                if (choose(level + 1))
                    return true;
            }
            return false;
        };
        return choose(0);
    }
    QList<int> connectionIds() const
    {
        QList<int> ids;
        for (int row = 0; row < routing->rowCount(); ++row)
            ids << routing->index(row, IdColumn).data().toInt();
        // Sorted, so that lists taken before and after a change compare equal whatever the row
        // order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::unique_ptr<ScenarioFixture> scenario;
    // Both models belong to the scenario's manager and are only borrowed; they must not be used
    // once the scenario is reset.
    Qel::DevicesModel *devices = nullptr;
    Qel::RoutingModel *routing = nullptr;
    std::unique_ptr<RoutingEditor> editor;
};

TEST_F(RoutingEditorTest, EmptyScenarioOffersNoInputAndLeavesAddDisabled)
{
    open(ScenarioFixture::Kind::Empty);
    // Only the virtual matrix every scenario holds: it feeds, nothing receives.
    EXPECT_EQ(names(box("outDevBox")), devicesWith(true));
    // An upper bound, since the comparison above would also hold for two equally long lists of
    // several devices.
    EXPECT_LE(box("outDevBox")->count(), 1);
    EXPECT_EQ(box("inDevBox")->count(), 0);
    EXPECT_EQ(box("inPortBox")->count(), 0);
    EXPECT_FALSE(addButton()->isEnabled());
    EXPECT_EQ(table()->model()->rowCount(), 0);
}

TEST_F(RoutingEditorTest, EachSideOffersTheDevicesWithPortsOfThatSide)
{
    open(ScenarioFixture::Kind::Filled);
    const QStringList outs = devicesWith(true);
    const QStringList ins = devicesWith(false);
    // Without these two checks, empty lists on both sides would let the loops below pass without
    // testing anything.
    ASSERT_FALSE(outs.isEmpty());
    ASSERT_FALSE(ins.isEmpty());
    // The fixture holds devices with only inputs (loudspeaker systems), so the two lists differ.
    EXPECT_NE(outs, ins);
    EXPECT_EQ(names(box("outDevBox")), outs);
    EXPECT_EQ(names(box("inDevBox")), ins);

    for (int i = 0; i < box("outDevBox")->count(); ++i) {
        box("outDevBox")->setCurrentIndex(i);
        // The box hands out the device object itself under this role, so the expected ports come
        // from the very device that is chosen and not from a lookup by name.
        const auto *device = box("outDevBox")->currentData(Qel::DevicesModel::DeviceObjectRole).value<Qel::DeviceObject *>();
        EXPECT_EQ(names(box("outPortBox")), device->availableOutputs()) << device->name().toStdString();
        // Without a role, currentData() reads Qt::UserRole. After a device change the first port
        // is the current one, and its data equals the entry in the device's own list.
        EXPECT_EQ(box("outPortBox")->currentData().toString(), device->availableOutputs().first());
    }
    for (int i = 0; i < box("inDevBox")->count(); ++i) {
        box("inDevBox")->setCurrentIndex(i);
        const auto *device = box("inDevBox")->currentData(Qel::DevicesModel::DeviceObjectRole).value<Qel::DeviceObject *>();
        EXPECT_EQ(names(box("inPortBox")), device->availableInputs()) << device->name().toStdString();
    }
    EXPECT_TRUE(addButton()->isEnabled());
}

TEST_F(RoutingEditorTest, AddStoresTheChosenConnectionAndKeepsTheChoice)
{
    open(ScenarioFixture::Kind::Filled);
    // The last entries are taken so that a box falling back to its first entry after the add would
    // be noticed wherever it offers more than one. The device is set before its port because the
    // port list depends on it. The fixture must not hold this connection already, as a duplicate
    // is refused.
    box("outDevBox")->setCurrentIndex(box("outDevBox")->count() - 1);
    box("outPortBox")->setCurrentIndex(box("outPortBox")->count() - 1);
    box("inDevBox")->setCurrentIndex(box("inDevBox")->count() - 1);
    box("inPortBox")->setCurrentIndex(box("inPortBox")->count() - 1);
    const QString outDevice = box("outDevBox")->currentText();
    const QString outPort = box("outPortBox")->currentText();
    const QString inDevice = box("inDevBox")->currentText();
    const QString inPort = box("inPortBox")->currentText();
    const int before = routing->rowCount();

    QTest::mouseClick(addButton(), Qt::LeftButton);

    EXPECT_EQ(routing->rowCount(), before + 1);
    EXPECT_EQ(table()->model()->rowCount(), before + 1);
    bool found = false;
    // All rows are searched, so the test does not depend on where the model puts a new connection.
    for (int row = 0; row < routing->rowCount(); ++row) {
        found = found
                || (routing->index(row, OutDeviceColumn).data().toString() == outDevice
                    && routing->index(row, OutPortColumn).data().toString() == outPort
                    && routing->index(row, InDeviceColumn).data().toString() == inDevice
                    && routing->index(row, InPortColumn).data().toString() == inPort);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(box("outPortBox")->currentText(), outPort);
    EXPECT_EQ(box("inPortBox")->currentText(), inPort);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(RoutingEditorTest, RemoveButtonRemovesItsOwnRowAlsoAfterSorting)
{
    open(ScenarioFixture::Kind::Filled);
    // Enough rows that sorting reorders them.
    for (int i = 0; i < 2; ++i) {
        // The second round finds a different connection, because the one added in the first is
        // stored by then.
        ASSERT_TRUE(chooseNewConnection());
        QTest::mouseClick(addButton(), Qt::LeftButton);
    }
    // Two rows come from the loop above, so the fixture has to bring at least one of its own.
    ASSERT_GE(routing->rowCount(), 3);
    // Each round removes the last visible row, so the second one sorts a table that is a row
    // shorter.
    for (const auto &sort : {std::make_pair(InDeviceColumn, Qt::DescendingOrder),
                             std::make_pair(OutPortColumn, Qt::AscendingOrder)}) {
        table()->sortByColumn(sort.first, sort.second);
        QCoreApplication::processEvents();
        const int viewRow = table()->model()->rowCount() - 1;
        const QModelIndex cell = table()->model()->index(viewRow, RemoveColumn);
        // The id is read through the table's model, in the same visible row as the button. The
        // same row number in the routing model may be another connection after sorting.
        const int removedId = table()->model()->index(viewRow, IdColumn).data().toInt();
        table()->scrollTo(cell);
        table()->viewport()->update();
        QCoreApplication::processEvents();
        auto *button = qobject_cast<QPushButton *>(table()->indexWidget(cell));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QStringLiteral("Remove Connection"));
        // Taken before the click and reduced by value: with ids 1, 2, 3 and id 2 in the last
        // visible row, 1 and 3 must remain. A button acting on the unsorted row would leave other
        // ids.
        QList<int> expected = connectionIds();
        expected.removeOne(removedId);

        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();

        EXPECT_EQ(connectionIds(), expected);
    }
}

TEST_F(RoutingEditorTest, PortCellsEditWithTheDevicesPortsAndDeviceCellsNotAtAll)
{
    open(ScenarioFixture::Kind::Filled);
    ASSERT_GT(routing->rowCount(), 0);
    QAbstractItemDelegate *delegate = table()->itemDelegate();
    QStyleOptionViewItem option;
    const QModelIndex deviceCell = table()->model()->index(0, OutDeviceColumn);
    // A null editor is how a delegate says that a cell cannot be edited.
    EXPECT_EQ(delegate->createEditor(table()->viewport(), option, deviceCell), nullptr);
    EXPECT_EQ(delegate->createEditor(table()->viewport(), option, table()->model()->index(0, InDeviceColumn)), nullptr);

    const QModelIndex portCell = table()->model()->index(0, OutPortColumn);
    // The caller owns the widget that createEditor() returns; the pointer deletes it at the end of
    // the test, before TearDown() takes down the table it is parented to.
    std::unique_ptr<QWidget> editorWidget(delegate->createEditor(table()->viewport(), option, portCell));
    auto *combo = qobject_cast<QComboBox *>(editorWidget.get());
    ASSERT_NE(combo, nullptr);
    // outDevice() expects a row of the routing model, so the proxy's row is mapped back first.
    const Qel::DeviceObject *device = routing->outDevice(
        qobject_cast<QAbstractProxyModel *>(table()->model())->mapToSource(portCell).row());
    EXPECT_EQ(names(combo), device->availableOutputs());
    delegate->setEditorData(combo, portCell);
    EXPECT_EQ(combo->currentText(), portCell.data().toString());

    // Choosing another port writes its id back.
    if (combo->count() > 1) {
        // Steps to the next port and wraps round: with 3 ports and index 2 current, (2 + 1) % 3
        // gives 0. With at least two ports the result is never the current one.
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        const QString chosen = combo->currentText();
        delegate->setModelData(combo, table()->model(), portCell);
        EXPECT_EQ(table()->model()->index(portCell.row(), OutPortColumn).data().toString(), chosen);
    }
}

TEST_F(RoutingEditorTest, RefusedConnectionIsToldOnceAndLeavesTheTable)
{
    open(ScenarioFixture::Kind::Filled);
    QSqlQuery query(scenario->manager().database());
    // The trigger makes SQLite fail each insert into the table. Being temporary, it exists only
    // for the connection that created it, so it has to be made on the manager's own database.
    ASSERT_TRUE(query.exec(QStringLiteral(
        "CREATE TEMP TRIGGER refuse_routing BEFORE INSERT ON routing BEGIN SELECT RAISE(ABORT, 'refused'); END;")))
        << query.lastError().text().toStdString();
    const QList<int> before = connectionIds();
    // The connection must be a new one, otherwise the editor would refuse it as a duplicate and
    // the trigger would not be reached.
    ASSERT_TRUE(chooseNewConnection());
    // The answer is laid ready before the click, because the message comes up while the click is
    // being handled.
    prompter.answer(QStringLiteral("OK"));

    QTest::mouseClick(addButton(), Qt::LeftButton);

    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Warning);
    EXPECT_TRUE(prompter.shown.first().text.startsWith(QStringLiteral("The connection could not be added.")));
    EXPECT_EQ(connectionIds(), before);
    EXPECT_EQ(table()->model()->rowCount(), before.size());
}

// A connection the table holds already is refused with a word; so are a removal and a port change the
// file refuses, and the row stays as stored.
TEST_F(RoutingEditorTest, DuplicatesAndRefusedChangesAreToldAndLeaveTheRows)
{
    open(ScenarioFixture::Kind::Filled);
    ASSERT_TRUE(chooseNewConnection());
    QTest::mouseClick(addButton(), Qt::LeftButton);
    EXPECT_TRUE(prompter.shown.isEmpty());
    const QList<int> before = connectionIds();
    prompter.answer(QStringLiteral("OK"));
    // The boxes still show the connection just added, so a second click offers the same one again.
    QTest::mouseClick(addButton(), Qt::LeftButton);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().text, QStringLiteral("This connection exists already."));
    EXPECT_EQ(connectionIds(), before);

    QSqlQuery query(scenario->manager().database());
    // Both places of %1 are filled, which gives names such as "refuse BEFORE DELETE"; the spaces
    // are why the name is quoted. The triggers come after the add above, and one of them is
    // dropped by this name at the end.
    for (const char *trigger : {"BEFORE DELETE", "BEFORE UPDATE"})
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TEMP TRIGGER \"refuse %1\" %1 ON routing BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                                   .arg(QLatin1String(trigger))))
            << query.lastError().text().toStdString();

    // The remove button of the first row.
    const QModelIndex cell = table()->model()->index(0, RemoveColumn);
    table()->scrollTo(cell);
    QCoreApplication::processEvents();
    auto *button = qobject_cast<QPushButton *>(table()->indexWidget(cell));
    ASSERT_NE(button, nullptr);
    // The list still holds the duplicate message, so it is emptied to make the count of one below
    // stand for the removal alone.
    prompter.shown.clear();
    prompter.answer(QStringLiteral("OK"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().text, QStringLiteral("The connection could not be removed."));
    EXPECT_EQ(connectionIds(), before);

    // Another port in the first port cell that offers one.
    QAbstractItemDelegate *delegate = table()->itemDelegate();
    QModelIndex portCell;
    std::unique_ptr<QWidget> editorWidget;
    QComboBox *combo = nullptr;
    // Stops at the first port cell whose editor offers a choice, looking at the output port before
    // the input port of each row.
    for (int row = 0; row < table()->model()->rowCount() && !portCell.isValid(); ++row)
        for (int column : {OutPortColumn, InPortColumn}) {
            const QModelIndex cell = table()->model()->index(row, column);
            std::unique_ptr<QWidget> made(delegate->createEditor(table()->viewport(), QStyleOptionViewItem(), cell));
            auto *offered = qobject_cast<QComboBox *>(made.get());
            if (offered && offered->count() > 1) {
                portCell = cell;
                combo = offered;
                // Moving the editor out keeps it alive, and combo with it; editors of cells that
                // do not qualify are deleted at the end of their turn.
                editorWidget = std::move(made);
                break;
            }
        }
    ASSERT_TRUE(portCell.isValid()) << "no connection offers a second port";
    const QString stored = portCell.data().toString();
    // The start is looked up by text because setEditorData() was not called on this editor, so its
    // current index need not be the stored port.
    combo->setCurrentIndex((combo->findText(stored) + 1) % combo->count());
    prompter.shown.clear();
    prompter.answer(QStringLiteral("OK"));
    delegate->setModelData(combo, table()->model(), portCell);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().text, QStringLiteral("The change of the connection could not be stored."));
    // Kept as plain numbers, since a QModelIndex is not meant to be held across a reload of the
    // model.
    const int row = portCell.row(), column = portCell.column();
    EXPECT_EQ(table()->model()->index(row, column).data().toString(), stored);
    // Changes still pending are pushed out while the trigger refuses updates. Only then is it
    // dropped and the models reloaded, so the last check looks at what the database holds and not
    // at a value left in memory.
    scenario->manager().forceSaveAllPendingChanges();
    ASSERT_TRUE(query.exec(QStringLiteral("DROP TRIGGER \"refuse BEFORE UPDATE\"")));
    scenario->manager().reloadModels();
    EXPECT_EQ(table()->model()->index(row, column).data().toString(), stored);
}

} // namespace

