/*
 * Checks two proxy models against QStandardItemModel sources: one that swaps rows and columns, and
 * one that centres the text of each cell and passes other data on. The tests change the source and
 * look at the proxy, both at the cells it shows and at the signals it sends. For the transposing
 * proxy a source row signal has to arrive as a column signal and the reverse, and the model tester
 * checks that the signals agree with the counts.
 */
#include "zangui/models/centeringproxymodel.h"
#include "zangui/models/transposingproxymodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <memory>

using namespace ZanGui;

namespace {

// A 5 x 3 source whose cells say where they are, and the transposed view of it under the model tester.
class TransposingProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int row = 0; row < 5; ++row) {
            QList<QStandardItem *> items;
            for (int column = 0; column < 3; ++column)
                items.append(new QStandardItem(QStringLiteral("%1,%2").arg(row).arg(column)));
            source.appendRow(items);
        }
        source.setHorizontalHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        proxy.setSourceModel(&source);
        tester = std::make_unique<QAbstractItemModelTester>(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    QString cell(int row, int column) const { return proxy.index(row, column).data().toString(); }

    // Declared first so that it outlives the proxy and the tester, which are destroyed before it.
    QStandardItemModel source;
    TransposingProxyModel proxy;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(TransposingProxyTest, SwapsRowsAndColumns)
{
    EXPECT_EQ(proxy.rowCount(), 3);
    EXPECT_EQ(proxy.columnCount(), 5);
    // Proxy row 2, column 4 is source row 4, column 2, and the text names the source position.
    EXPECT_EQ(cell(2, 4), QStringLiteral("4,2"));
    // Headers swap as well: the label of source column 1 becomes the header of proxy row 1.
    EXPECT_EQ(proxy.headerData(1, Qt::Vertical).toString(), QStringLiteral("b"));
    EXPECT_EQ(proxy.mapToSource(proxy.index(0, 3)), source.index(3, 0));
    EXPECT_EQ(proxy.mapFromSource(source.index(3, 0)), proxy.index(0, 3));

    QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);
    source.setData(source.index(1, 2), QStringLiteral("x"));
    ASSERT_EQ(changed.count(), 1);
    // The change at source row 1, column 2 must be reported at row 2, column 1.
    EXPECT_EQ(changed.first().at(0).toModelIndex(), proxy.index(2, 1));
    EXPECT_EQ(cell(2, 1), QStringLiteral("x"));
}

TEST_F(TransposingProxyTest, SourceStructureChangesArriveTransposed)
{
    QSignalSpy columnsInserted(&proxy, &QAbstractItemModel::columnsInserted);
    // A new source row 1 is a new proxy column 1; its first cell then shows in proxy row 0.
    source.insertRow(1, {new QStandardItem(QStringLiteral("new")), new QStandardItem, new QStandardItem});
    ASSERT_EQ(columnsInserted.count(), 1);
    EXPECT_EQ(columnsInserted.first().at(1).toInt(), 1);
    EXPECT_EQ(cell(0, 1), QStringLiteral("new"));

    QSignalSpy columnsRemoved(&proxy, &QAbstractItemModel::columnsRemoved);
    // The insertion made six columns, so removing one leads back to five. It also moves the "new"
    // row up to source row 0.
    source.removeRow(0);
    EXPECT_EQ(columnsRemoved.count(), 1);
    EXPECT_EQ(proxy.columnCount(), 5);

    // Column changes, moves and layout changes reach views too, unlike a plain forwarding of rows.
    QSignalSpy rowsInserted(&proxy, &QAbstractItemModel::rowsInserted);
    source.insertColumn(3);
    EXPECT_EQ(rowsInserted.count(), 1);
    EXPECT_EQ(proxy.rowCount(), 4);
    source.removeColumn(3);
    EXPECT_EQ(proxy.rowCount(), 3);

    const QPersistentModelIndex tracked = proxy.index(0, 0); // source row 0: "new"
    // Sorting changes the layout without inserting or removing anything; the persistent index has
    // to follow its cell to wherever that lands.
    source.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(tracked.data().toString(), QStringLiteral("new"));
    EXPECT_EQ(proxy.data(tracked).toString(), cell(tracked.row(), tracked.column()));

    source.moveRow({}, 0, {}, 3);
    EXPECT_EQ(proxy.columnCount(), 5);

    QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);
    // Clearing the source is a reset, which must arrive as exactly one reset and not as a series
    // of removals.
    source.clear();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(proxy.rowCount(), 0);
}

TEST(CenteringProxyTest, CentresEveryCell)
{
    QStandardItemModel source(2, 2);
    // One cell brings its own alignment and another only a text: the proxy must overrule the first
    // and leave the second alone.
    source.setData(source.index(0, 0), int(Qt::AlignRight), Qt::TextAlignmentRole);
    source.setData(source.index(1, 1), QStringLiteral("text"));
    CenteringProxyModel proxy;
    // Attached before the source is set, so the switch to the source is watched too.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setSourceModel(&source);
    EXPECT_EQ(proxy.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // 132 is Qt::AlignCenter as a number, AlignHCenter (4) plus AlignVCenter (128). This cell has
    // no alignment in the source.
    EXPECT_EQ(proxy.index(1, 0).data(Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_EQ(proxy.index(1, 1).data().toString(), QStringLiteral("text"));
    source.insertRow(1);
    // Rows are not swapped here, so an inserted source row is simply one more proxy row.
    EXPECT_EQ(proxy.rowCount(), 3);
}

} // namespace
