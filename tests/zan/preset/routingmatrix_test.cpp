/*
 * Checks the routing cell type and the matrix that stores such cells by input and output. Plain
 * tests cover a single cell: what its setters return, how loosely two cells compare, and its trip
 * through QVariant. Fixture tests drive a matrix with a spy attached from the start, so they clear
 * the spy after setup whenever that setup emitted signals. Whole cells are compared with the
 * cell's own operator==, so the matrix checks rest on the equality rules tested first.
 */
#include "zan/preset/routingmatrix.h"

#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using Zan::RoutingItem;
using Zan::RoutingMatrix;
using Zan::TIAddr;

namespace {

// Mind the argument order: the flags come first here, while RoutingMatrix::setData takes gain and
// delay before them. setData(1, 2, -3.0, 0.001, true, false) therefore matches item(true, false,
// -3.0, 0.001).
RoutingItem item(bool on, bool exclude, double gainDb, double delayS)
{
    RoutingItem cell;
    cell.setOnOffState(on);
    cell.setExcludeFromDelay(exclude);
    cell.setGain(gainDb);
    cell.setDelay(delayS);
    return cell;
}

TEST(RoutingItemTest, SettersReportWhetherTheValueChanged)
{
    RoutingItem cell;
    // A default cell is off, not excluded, and has zero gain and delay. Later tests use
    // RoutingItem() as the expected value for untouched, dropped or absent cells.
    EXPECT_EQ(cell, item(false, false, 0.0, 0.0));
    EXPECT_FALSE(cell.setGain(0.0));
    EXPECT_TRUE(cell.setGain(-6.0));
    EXPECT_FALSE(cell.setGain(-6.0));
    EXPECT_EQ(cell.gain(), -6.0);
    EXPECT_TRUE(cell.setDelay(0.002));
    EXPECT_EQ(cell.delay(), 0.002);
    EXPECT_TRUE(cell.setOnOffState(true));
    EXPECT_FALSE(cell.setOnOffState(true));
    EXPECT_TRUE(cell.onOffState());
    EXPECT_TRUE(cell.setExcludeFromDelay(true));
    EXPECT_FALSE(cell.setExcludeFromDelay(true));
    EXPECT_TRUE(cell.excludeFromDelay());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(cell.setGain(nan));
    // NaN differs even from itself, so storing it again still counts as a change.
    EXPECT_TRUE(cell.setGain(nan));
    EXPECT_TRUE(std::isnan(cell.gain()));
}

TEST(RoutingItemTest, EqualityIsFuzzyOnGainAndDelay)
{
    struct Case { RoutingItem a; RoutingItem b; bool equal; const char *what; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The tolerance is relative. 1.0 and 1.0 + 1e-13 match, while 0.5 and 0.5 + 1e-10 do not. Next
    // to an exact 0 the tolerance shrinks to nothing, so even 1e-300 is different.
    const Case cases[] = {
        {item(false, false, 0.0, 0.0), item(false, false, 1e-300, 0.0), false, "exact 0 equals only 0 (gain)"},
        {item(false, false, 0.0, 0.0), item(false, false, 0.0, 1e-300), false, "exact 0 equals only 0 (delay)"},
        {item(false, false, 1.0, 0.0), item(false, false, 1.0 + 1e-13, 0.0), true, "gain within 1e-12"},
        {item(false, false, 1.0, 0.5), item(false, false, 1.0, 0.5 + 1e-10), false, "delay beyond 1e-12"},
        {item(true, false, 0.0, 0.0), item(false, false, 0.0, 0.0), false, "on/off differs"},
        {item(false, true, 0.0, 0.0), item(false, false, 0.0, 0.0), false, "exclude differs"},
        {item(false, false, nan, 0.0), item(false, false, nan, 0.0), false, "NaN equals nothing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Swapping the operands must not alter the answer, whichever side the tolerance is scaled
        // from.
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(RoutingItemTest, TravelsInQVariantAsRegisteredType)
{
    const RoutingItem cell = item(true, false, -3.0, 0.001);
    const QVariant value = QVariant::fromValue(cell);
    // The lookup by name needs the type to be registered under its full name, namespace included.
    // An unknown name yields UnknownType, and the flags read below would then say nothing about
    // the cell.
    const int id = QMetaType::type("Zan::RoutingItem");
    ASSERT_NE(id, int(QMetaType::UnknownType));
    EXPECT_EQ(value.userType(), id);
    const QMetaType::TypeFlags flags = QMetaType::typeFlags(id);
    // With both flags set, Qt runs the type's constructor and destructor when it handles values by
    // type id, instead of treating them as raw bytes.
    EXPECT_TRUE(flags & QMetaType::NeedsConstruction);
    EXPECT_TRUE(flags & QMetaType::NeedsDestruction);
    EXPECT_EQ(value.value<RoutingItem>(), cell);
    // Readers treat a value that holds no cell as an all-zero one.
    EXPECT_EQ(QVariant().value<RoutingItem>(), RoutingItem());
}

// GoogleTest builds a new fixture for each test, so every test starts with a 0 by 0 matrix and an
// empty spy.
class RoutingMatrixTest : public ::testing::Test
{
protected:
    RoutingMatrix matrix;
    // Must stay declared after the matrix: members are initialised in declaration order, and the
    // spy connects to the matrix in its constructor.
    QSignalSpy changes{&matrix, &RoutingMatrix::entryChanged};

    // Returns the spy's records as a plain list, which can be compared with a literal list of
    // entries.
    QList<QList<QVariant>> emitted() const { return changes; }
    static QList<QVariant> entry(int input, int output) { return {input, output}; }
};

TEST_F(RoutingMatrixTest, NewMatrixIsEmptyAndRefusesData)
{
    EXPECT_EQ(matrix.inputCount(), 0);
    EXPECT_EQ(matrix.outputCount(), 0);
    // Without any inputs or outputs, even cell (0, 0) lies outside.
    EXPECT_FALSE(matrix.setData(0, 0, -1.0, 0.0, true, false));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(RoutingMatrixTest, ResizingKeepsCellsInsideBothSizesAndEmitsNothing)
{
    matrix.setDimensions(2, 6);
    EXPECT_EQ(matrix.inputCount(), 2);
    EXPECT_EQ(matrix.outputCount(), 6);
    for (int i = 0; i < 2; ++i)
        for (int o = 0; o < 6; ++o)
            EXPECT_EQ(matrix.routingItem(i, o), RoutingItem()) << i << "," << o;

    // Each cell falls outside one of the smaller sizes used below: (1, 0) is lost with one input,
    // (0, 5) with three outputs. The writes are asserted because a failed one would leave a
    // default cell, making the later reset checks meaningless.
    ASSERT_TRUE(matrix.setData(0, 5, -2.0, 0.01, true, true));
    ASSERT_TRUE(matrix.setData(1, 0, -4.0, 0.0, true, false));
    changes.clear();

    matrix.setDimensions(1, 6);
    EXPECT_EQ(matrix.inputCount(), 1);
    matrix.setDimensions(2, 6);
    // Growing again must give a default cell, not bring back the -4.0 stored before the shrink.
    EXPECT_EQ(matrix.routingItem(1, 0), RoutingItem());
    EXPECT_EQ(matrix.routingItem(0, 5), item(true, true, -2.0, 0.01));

    matrix.setDimensions(2, 3);
    matrix.setDimensions(2, 6);
    EXPECT_EQ(matrix.routingItem(0, 5), RoutingItem());
    EXPECT_TRUE(changes.isEmpty());

    // Negative sizes end up as 0.
    matrix.setDimensions(-1, -1);
    EXPECT_EQ(matrix.inputCount(), 0);
    EXPECT_EQ(matrix.outputCount(), 0);
}

TEST_F(RoutingMatrixTest, SingleFieldSettersEmitOnlyOnChange)
{
    matrix.setDimensions(2, 2);
    EXPECT_FALSE(matrix.setGain(0, 0, 0.0));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(matrix.setGain(0, 0, -6.0));
    EXPECT_TRUE(matrix.setDelay(1, 0, 0.5));
    EXPECT_TRUE(matrix.setOnOffState(0, 1, true));
    EXPECT_TRUE(matrix.setExcludeFromDelay(1, 1, true));
    EXPECT_FALSE(matrix.setExcludeFromDelay(1, 1, true));
    // Compares number, order and arguments of the signals at once. Having both (1, 0) and (0, 1)
    // in the list would expose swapped input and output, and the calls that returned false add no
    // entry.
    EXPECT_EQ(emitted(), (QList<QList<QVariant>>{entry(0, 0), entry(1, 0), entry(0, 1), entry(1, 1)}));

    EXPECT_EQ(matrix.gain(0, 0), -6.0);
    EXPECT_EQ(matrix.delay(1, 0), 0.5);
    EXPECT_TRUE(matrix.onOffState(0, 1));
    EXPECT_TRUE(matrix.excludeFromDelay(1, 1));
}

TEST_F(RoutingMatrixTest, SetDataAlwaysEmitsOnceInsideAndRefusesOutside)
{
    matrix.setDimensions(2, 3);
    EXPECT_TRUE(matrix.setData(1, 2, -3.0, 0.001, true, false));
    // Identical data is accepted and signalled again. The result of setData tells whether the cell
    // exists, not whether it changed, unlike the single-field setters.
    EXPECT_TRUE(matrix.setData(1, 2, -3.0, 0.001, true, false));
    EXPECT_EQ(emitted(), (QList<QList<QVariant>>{entry(1, 2), entry(1, 2)}));
    EXPECT_EQ(matrix.routingItem(1, 2), item(true, false, -3.0, 0.001));

    changes.clear();
    // For 2 by 3, the pair {0, 3} shows why each index needs its own range check: computed as
    // input * 3 + output it gives 3, the same position as the valid cell (1, 0).
    const int outside[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {2, 3}};
    for (const auto &cell : outside)
        EXPECT_FALSE(matrix.setData(cell[0], cell[1], -1.0, 0.0, true, true)) << cell[0] << "," << cell[1];
    EXPECT_TRUE(changes.isEmpty());
}

// Callers reach cells by addresses from outside (device commands, preset images), so every read and
// write outside the matrix must answer defaults / change nothing rather than touch foreign memory.
TEST_F(RoutingMatrixTest, ReadsAndWritesOutsideTheMatrixAreHarmless)
{
    matrix.setDimensions(1, 2);
    matrix.setData(0, 0, -1.0, 0.25, true, true);
    changes.clear();

    // The extreme pair requires the range check to come before any index arithmetic, which could
    // overflow.
    const int outside[][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 2}, {5, 7}, {INT_MIN, INT_MAX}};
    for (const auto &cell : outside) {
        const int i = cell[0];
        const int o = cell[1];
        SCOPED_TRACE(testing::Message() << i << "," << o);
        EXPECT_EQ(matrix.routingItem(i, o), RoutingItem());
        EXPECT_EQ(matrix.gain(i, o), 0.0);
        EXPECT_EQ(matrix.delay(i, o), 0.0);
        EXPECT_FALSE(matrix.onOffState(i, o));
        EXPECT_FALSE(matrix.excludeFromDelay(i, o));
        EXPECT_FALSE(matrix.setGain(i, o, -9.0));
        EXPECT_FALSE(matrix.setDelay(i, o, 1.0));
        EXPECT_FALSE(matrix.setOnOffState(i, o, true));
        EXPECT_FALSE(matrix.setExcludeFromDelay(i, o, true));
        // Reading by address gives an invalid QVariant here, whereas routingItem gives a default
        // cell, so only the former tells an absent cell from a silent one.
        EXPECT_FALSE(matrix.readValue(TIAddr{Zan::MatrixTag, Zan::InputTag, i, Zan::OutputTag, o, Zan::MatrixTag}).isValid());
    }
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(matrix.inputCount(), 1);
    EXPECT_EQ(matrix.outputCount(), 2);
    EXPECT_EQ(matrix.routingItem(0, 0), item(true, true, -1.0, 0.25));
}

TEST_F(RoutingMatrixTest, CellAddressesAndHasAddress)
{
    EXPECT_EQ(Zan::MatrixTag, QStringLiteral("matrix"));
    EXPECT_EQ(RoutingMatrix::addressForItem(1, 2).toString(), QStringLiteral("/matrix[0]/input[1]/output[2]/matrix[0]"));

    matrix.setDimensions(2, 3);
    struct Case { const char *address; bool has; };
    // An address fits when it has exactly four parts: matrix at both ends, with one input and one
    // output between them in either order. Indexes on the matrix parts are ignored. In this 2 by 3
    // matrix, input[2] and output[3] are the first ones out of range.
    const Case cases[] = {
        {"/matrix/input[1]/output[2]/matrix", true},
        {"/matrix/input[0]/output[0]/matrix", true},
        {"/matrix[3]/input[1]/output[2]/matrix[7]", true},
        {"/matrix/output[2]/input[1]/matrix", true},
        {"/matrix/input[2]/output[0]/matrix", false},
        {"/matrix/input[0]/output[3]/matrix", false},
        {"/matrix/input[1]/output[2]", false},
        {"/matrix/input[1]/output[2]/gain", false},
        {"/device/input[1]/output[2]/matrix", false},
        {"/matrix/input[1]/output[2]/matrix/matrix", false},
        {"/matrix/input[1]/input[0]/matrix", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matrix.hasAddress(TIAddr::fromString(QString::fromUtf8(c.address))), c.has) << c.address;
    EXPECT_FALSE(matrix.hasAddress(TIAddr()));
    EXPECT_FALSE(matrix.hasAddress(TIAddr{Zan::MatrixTag, Zan::InputTag, -1, Zan::OutputTag, 0, Zan::MatrixTag}));

    RoutingMatrix empty;
    EXPECT_FALSE(empty.hasAddress(RoutingMatrix::addressForItem(0, 0)));
}

TEST_F(RoutingMatrixTest, ReadValueAnswersTheCellOrNothing)
{
    matrix.setDimensions(2, 3);
    matrix.setData(1, 2, -12.0, 0.003, true, false);

    const QVariant value = matrix.readValue(RoutingMatrix::addressForItem(1, 2));
    ASSERT_TRUE(value.canConvert<RoutingItem>());
    EXPECT_EQ(value.value<RoutingItem>(), item(true, false, -12.0, 0.003));
    EXPECT_EQ(matrix.readValue(RoutingMatrix::addressForItem(0, 0)).value<RoutingItem>(), RoutingItem());

    EXPECT_FALSE(matrix.readValue(TIAddr()).isValid());
    // An address naming just an input or just an output does not select a row or column; it yields
    // nothing.
    EXPECT_FALSE(matrix.readValue(TIAddr{Zan::MatrixTag, Zan::InputTag, 1}).isValid());
    EXPECT_FALSE(matrix.readValue(TIAddr{Zan::MatrixTag, Zan::OutputTag, 1}).isValid());
    EXPECT_FALSE(matrix.readValue(RoutingMatrix::addressForItem(2, 0)).isValid());
}

TEST_F(RoutingMatrixTest, CopiesTakeCellsAndDimensionsWithoutSignals)
{
    matrix.setDimensions(2, 6);
    matrix.setData(1, 5, -1.5, 0.02, true, true);

    // Starts at 1 by 1, so cell (1, 5) can exist only if the copy takes over the dimensions too.
    RoutingMatrix small;
    small.setDimensions(1, 1);
    QSignalSpy smallChanges(&small, &RoutingMatrix::entryChanged);
    small.copyStateFrom(&matrix);
    EXPECT_EQ(small.inputCount(), 2);
    EXPECT_EQ(small.outputCount(), 6);
    EXPECT_EQ(small.routingItem(1, 5), item(true, true, -1.5, 0.02));
    // Listeners to entryChanged are not told about copied cells and have to reread them on their
    // own.
    EXPECT_TRUE(smallChanges.isEmpty());

    QObject owner;
    // The argument becomes the QObject parent, which deletes the clone when owner goes out of
    // scope.
    RoutingMatrix *copy = matrix.clone(&owner);
    EXPECT_EQ(copy->parent(), &owner);
    EXPECT_EQ(copy->routingItem(1, 5), item(true, true, -1.5, 0.02));
    // The copy is independent of its source.
    copy->setGain(1, 5, 0.0);
    EXPECT_EQ(matrix.gain(1, 5), -1.5);
}

TEST_F(RoutingMatrixTest, AdaptsToTheDeviceItemsInputsAndOutputs)
{
    Zan::TreeItemDescription input(QStringLiteral("input"), QStringLiteral("input"), QMetaType::Void);
    Zan::TreeItemDescription output(QStringLiteral("output"), QStringLiteral("output"), QMetaType::Void);
    Zan::TreeItemDescription other(QStringLiteral("name"), QStringLiteral("name"), QMetaType::QString);
    Zan::TreeItemDescription device(QStringLiteral("device"), QStringLiteral("device"), QMetaType::Void);
    // The first number is the one that sets the matrix size: 3 inputs and 5 outputs result, not 8.
    // The name child has no influence.
    device.addChildItem(&other, 1, 1);
    device.addChildItem(&input, 3, 8);
    device.addChildItem(&output, 5, 8);

    // Declared after the descriptions it is built from, so it is destroyed before them.
    Zan::TreeItem deviceItem(&device, true);
    matrix.setDimensions(1, 1);
    matrix.setData(0, 0, -7.0, 0.0, true, false);
    changes.clear();

    // Growing from 1 by 1 to 3 by 5 follows the same rule as setDimensions: cell (0, 0) keeps its
    // -7.0 and no signal is sent.
    matrix.adaptDimensionsToDeviceItem(&deviceItem);
    EXPECT_EQ(matrix.inputCount(), 3);
    EXPECT_EQ(matrix.outputCount(), 5);
    EXPECT_EQ(matrix.gain(0, 0), -7.0);
    EXPECT_TRUE(changes.isEmpty());
}

} // namespace
