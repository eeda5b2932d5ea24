/*
 * Checks the input mix grid: one row per channel and twelve columns, A1 to A4, D1 to D4 and N1 to
 * N4. A preset is read into the model, cells are queried or toggled, and the row's code is written
 * back to a preset. The central test works out the expected cells on its own from a table of
 * labels and compares them for each type, fallback and network setting. Further tests cover codes
 * the grid cannot show, the header and hover roles, and finally real events sent through the
 * widget.
 */
#include "app/devices/krel/inputmixmodel.h"
#include "app/devices/krel/inputmixwidget.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/logicalchannels.h"
#include "support/app/apptest.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "zan/common/dspenums.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

using KrelCon::InputMixModel;
using Zan::TIAddr;

namespace {

TIAddr at(const QString &text)
{
    return TIAddr::fromString(text);
}

// The caller owns the new preset; each test starts from its own, so nothing carries over.
std::unique_ptr<Zan::DPreset> emptyPreset()
{
    return std::unique_ptr<Zan::DPreset>(Qel::Amp2::buildEmptyPreset(projectTestRepository(), DAGlobalBin::SpecVYK260K));
}

Zan::TreeItem *inputtypeItem(const Zan::DPreset *preset, int channel)
{
    return preset->itemForAddress(at(QStringLiteral("/device/input[%1]/inputtype").arg(channel)));
}

// Puts the raw code into the item and reads it back, so that a code the item refuses fails here
// and not later as a puzzling grid. The function returns void because ASSERT_EQ needs that; a
// failure leaves this helper but does not stop the test that called it.
void storeType(Zan::DPreset *preset, int channel, int code)
{
    inputtypeItem(preset, channel)->setDataFromBinaryImported(code);
    ASSERT_EQ(inputtypeItem(preset, channel)->data().toInt(), code);
}

int storedType(const Zan::DPreset *preset, int channel)
{
    return inputtypeItem(preset, channel)->data().toInt();
}

// The columns each input type selects, written out the way the user reads the grid.
const char *const ColumnsOfType[26] = {
    "",      "",      "",      "A1",    "A2",    "A1 A2", "",      "D1",    "D2",
    "D1 D2", "N1",    "N2",    "N3",    "N4",    "N1 N2", "N3 N4", "",      "",
    "",      "",      "A3",    "A4",    "A3 A4", "D3",    "D4",    "D3 D4",
};
// Types the grid cannot show: they read as an empty row and are written back as stored.
bool isShown(int type)
{
    // The off type has an empty entry like the unshowable ones, yet its empty row is its true
    // picture, so it has to be named separately.
    return type == Zan::InputOff || *ColumnsOfType[type];
}

// Four columns per letter: "A1" is 0, "D2" is 4 * 1 + 2 - 1 = 5 and "N4" is 4 * 2 + 4 - 1 = 11.
int columnOf(const QString &label)
{
    static const QString prefixes = QStringLiteral("ADN");
    return 4 * prefixes.indexOf(label.at(0)) + label.mid(1).toInt() - 1;
}

// "D1 D2" gives {4, 5}. Skipping empty parts matters for the empty entries: without it the split
// would yield one empty label, and columnOf would read its first character.
QSet<int> columnsOf(int type)
{
    QSet<int> columns;
    for (const QString &label : QString::fromLatin1(ColumnsOfType[type]).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        columns.insert(columnOf(label));
    return columns;
}

// The reverse of columnsOf. Walking the columns in order gives the same text for equal sets,
// whatever order QSet keeps, and a failed comparison reads as "A1 A2" instead of bare numbers.
QString describe(const QSet<int> &columns)
{
    QStringList labels;
    for (int c = 0; c < 12; ++c)
        if (columns.contains(c))
            labels << QStringLiteral("%1%2").arg(QStringLiteral("ADN").at(c / 4)).arg(c % 4 + 1);
    return labels.join(QLatin1Char(' '));
}

// Collects the columns of one row that pass the test, so that a whole row is compared at once and
// a failure shows the complete picture.
QSet<int> cellsWhere(const InputMixModel &model, int row, const std::function<bool(const QModelIndex &)> &test)
{
    QSet<int> cells;
    for (int c = 0; c < 12; ++c)
        if (test(model.index(row, c)))
            cells.insert(c);
    return cells;
}

// Adds nothing to AppTest but a name under which these tests run.
class InputMixTest : public AppTest
{
};

} // namespace

// Every stored input type, with each fallback and with and without network inputs: what lights, what may be
// clicked, what a click does and what is written back.
TEST_F(InputMixTest, EveryInputTypeReadsLightsLocksTogglesAndWritesBack)
{
    // 26 types, 4 fallback settings and 2 network settings make 208 rounds, each with its own
    // preset and model. The trace names the round in a failure message.
    for (int type = 0; type < 26; ++type) {
        for (int fallbacks = 0; fallbacks < 4; ++fallbacks) {
            for (bool dante : {true, false}) {
                // The counter serves as two bits: 1 is fallback to analog, 2 is fallback to AES,
                // and 3 is both.
                const bool toAnalog = fallbacks & 1;
                const bool toAes = fallbacks & 2;
                SCOPED_TRACE(QStringLiteral("type %1, fallback to analog %2, to AES %3, Dante %4")
                                 .arg(type).arg(toAnalog).arg(toAes).arg(dante).toStdString());
                const auto preset = emptyPreset();
                storeType(preset.get(), 0, type);
                // The other channels are set to off, so a warning in the log can come only from
                // channel 0.
                for (int channel = 1; channel < 4; ++channel)
                    storeType(preset.get(), channel, Zan::InputOff);
                preset->writeValue(at(QStringLiteral("/device/fallback-to-analog")), toAnalog, false);
                preset->writeValue(at(QStringLiteral("/device/fallback-to-aes")), toAes, false);
                LogCapture log;
                InputMixModel model;
                model.setDanteAvailable(dante);
                model.readFromPreset(preset.get());
                ASSERT_EQ(model.rowCount(), 4);
                EXPECT_EQ(log.has(QtWarningMsg, {"Unsupported inputtype"}), !isShown(type));

                // Lit: the selection, analog behind each AES/EBU input, AES/EBU (and so analog) behind network.
                const QSet<int> selected = columnsOf(type);
                // Take "N1 N2", columns 8 and 9. Fallback to AES adds 4 and 5, and with analog as
                // well 0 and 1. Fallback to analog alone adds nothing to a network input, since
                // analog is reached through AES; for "D1", column 4, it adds column 0.
                QSet<int> lit = selected;
                for (int c : selected) {
                    if (c >= 8 && toAes)
                        lit.insert(c - 4);
                    if (c >= 8 && toAes && toAnalog)
                        lit.insert(c - 8);
                    if (c >= 4 && c < 8 && toAnalog)
                        lit.insert(c - 4);
                }
                EXPECT_EQ(describe(cellsWhere(model, 0, [&](const QModelIndex &i) { return model.isActive(i); })),
                          describe(lit));
                // The delegate's view of the same thing: UserRole and EditRole together must pick
                // the same cells as isActive.
                EXPECT_EQ(describe(cellsWhere(model, 0, [&](const QModelIndex &i) {
                              return model.data(i, Qt::UserRole).toInt() == 1 && model.data(i, Qt::EditRole).toBool();
                          })),
                          describe(lit));

                // Enabled: everything (less the network without Dante) on an empty row, else the selection's pair;
                // a network input the device lacks frees every other input.
                QSet<int> enabled;
                // Columns go in pairs, c / 2, so with "A1" selected only columns 0 and 1 stay
                // enabled. Taking any element of the unordered set will do, because a type's
                // columns lie in one pair. With "N1" stored and no Dante, columns 0 to 7 are
                // enabled.
                for (int c = 0; c < 12; ++c) {
                    const bool network = c >= 8;
                    if (!dante && network)
                        continue;
                    if (selected.isEmpty() || (!dante && *selected.begin() >= 8) || c / 2 == *selected.begin() / 2)
                        enabled.insert(c);
                }
                // The flags must equal ItemIsEnabled exactly; a cell that is also selectable would
                // not count as enabled here.
                EXPECT_EQ(describe(cellsWhere(model, 0, [&](const QModelIndex &i) {
                              return model.flags(i) == Qt::ItemIsEnabled;
                          })),
                          describe(enabled));

                // Written back untouched: the type shown is written into a fresh preset; one the grid cannot
                // show stays in the copy of its own preset.
                std::unique_ptr<Zan::DPreset> written(isShown(type) ? emptyPreset().release() : preset->clone());
                // The model has not been edited yet, so this shows that reading and writing alone
                // do not change the type.
                model.writeToPreset(written.get());
                EXPECT_EQ(storedType(written.get(), 0), type);

                // A click on the first enabled cell: it toggles, and the row's code follows.
                const int first = *std::min_element(enabled.begin(), enabled.end());
                // There is at least one enabled cell in each round: the selection's own pair, or
                // columns 0 to 7 when the network is missing or the row is empty.
                const bool wasSelected = selected.contains(first);
                // The spy is made after the read, so it counts the click alone.
                QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
                EXPECT_TRUE(model.setData(model.index(0, first), !wasSelected, Qt::EditRole));
                ASSERT_EQ(changed.count(), 1);
                // One signal spans the row from column 0 to 11, because a click can change what is
                // lit and enabled in cells other than the one clicked.
                EXPECT_EQ(changed.first().at(0).toModelIndex(), model.index(0, 0));
                EXPECT_EQ(changed.first().at(1).toModelIndex(), model.index(0, 11));
                // Three outcomes of a click: a selected cell is removed, a network input the
                // device lacks is replaced, and otherwise the cell joins the selection. From "A2",
                // type 4, a click on column 0 gives "A1 A2", type 5; from "N1 N2" without Dante it
                // gives "A1" alone, type 3.
                QSet<int> after = selected;
                if (wasSelected)
                    after.remove(first);
                else if (!dante && !selected.isEmpty() && *selected.begin() >= 8)
                    after = {first};
                else
                    after.insert(first);
                // Looks the code up by its set of columns. Unshowable types are passed over, as
                // their empty set would otherwise match an emptied row, which must be written as
                // off.
                int expectedCode = Zan::InputOff;
                for (int code = 0; code < 26; ++code)
                    if (isShown(code) && columnsOf(code) == after)
                        expectedCode = code;
                model.writeToPreset(written.get());
                EXPECT_EQ(storedType(written.get(), 0), expectedCode) << describe(after).toStdString();
            }
        }
    }
}

// Reading and writing the stored type as it is, whatever the grid can show: channels beyond the grid's rows
// and a type the description does not know stay as they were.
TEST_F(InputMixTest, TypesTheGridCannotShowAndChannelsBeyondItsRowsAreKept)
{
    const auto shown = emptyPreset();
    // Two inputs in the source preset give the model two rows, while the target keeps four
    // channels.
    shown->setNChildren(at(QStringLiteral("/device")), Zan::InputTag, 2);
    storeType(shown.get(), 0, Zan::InputAes2);
    storeType(shown.get(), 1, Zan::InputAnalogDrc);
    InputMixModel model;
    model.readFromPreset(shown.get());
    ASSERT_EQ(model.rowCount(), 2);

    const auto target = emptyPreset();
    // The target's channels alternate between two codes, so a value copied from a neighbouring
    // channel would be noticed.
    for (int channel = 0; channel < 4; ++channel)
        storeType(target.get(), channel, Zan::InputUser3 + channel % 2);
    model.writeToPreset(target.get());
    EXPECT_EQ(storedType(target.get(), 0), int(Zan::InputAes2));
    EXPECT_EQ(storedType(target.get(), 1), int(Zan::InputUser3 + 1)); // the unshown row kept the target's own
    EXPECT_EQ(storedType(target.get(), 2), int(Zan::InputUser3));
    EXPECT_EQ(storedType(target.get(), 3), int(Zan::InputUser3 + 1));

    // Once the user clicks in the unshown row, the grid decides.
    model.setData(model.index(1, InputMixModel::A3), true, Qt::EditRole);
    model.writeToPreset(target.get());
    EXPECT_EQ(storedType(target.get(), 1), int(Zan::InputAnalog3));
}

// A code outside the table must not break off the read. The reset still has to end once, the bad
// row must be empty, the row before it must be right, and the code 30 must survive writing back.
TEST_F(InputMixTest, StoredTypeOutsideTheDescriptionEndsTheResetWithAnEmptyRow)
{
    const auto preset = emptyPreset();
    storeType(preset.get(), 0, Zan::InputAes1);
    // Only an item outside the description's enumeration can hold 30: a plain int kind under that tag.
    const Zan::TreeItemDescription rawType(QStringLiteral("Input type"), QStringLiteral("inputtype"), QMetaType::Int);
    auto *raw = new Zan::TreeItem(&rawType, false);
    raw->setData(30);
    Zan::TreeItem *stored = inputtypeItem(preset.get(), 1);
    stored->parentItem()->replaceItemInternal(stored, raw);
    // Looks the item up again by address, to be sure the replacement is the one the model will
    // find.
    ASSERT_EQ(inputtypeItem(preset.get(), 1)->data().toInt(), 30);
    InputMixModel model;
    // Attached before the read, so the tester watches the reset itself; it reports a breach of the
    // model rules as a warning.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    LogCapture log;
    model.readFromPreset(preset.get());
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Unsupported inputtype"}));
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_TRUE(cellsWhere(model, 1, [&](const QModelIndex &i) { return model.isActive(i); }).isEmpty());
    EXPECT_TRUE(model.isActive(model.index(0, InputMixModel::D1)));
    model.writeToPreset(preset.get());
    EXPECT_EQ(storedType(preset.get(), 1), 30);
}

TEST_F(InputMixTest, HeaderDataHoverAndAccent)
{
    const auto preset = emptyPreset();
    preset->writeValue(at(QStringLiteral("/device/input[1]/name")), QStringLiteral("Stage left"), false);
    preset->writeValue(at(QStringLiteral("/device/input[1]/colour")), QColor(200, 10, 10), false);
    // Outputs 2 and 3 play channel 1; the header counts outputs from 1 and shows "3/4".
    preset->writeValue(at(QStringLiteral("/device/output[2]/input-ref")), 1, false);
    preset->writeValue(at(QStringLiteral("/device/output[3]/input-ref")), 1, false);
    InputMixModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setAccentChannel(at(QStringLiteral("/device/input[1]")));
    model.readFromPreset(preset.get());
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("Stage left"));
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::BackgroundRole).value<QColor>(), QColor(200, 10, 10));
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::UserRole + 2).toString(), QStringLiteral("3/4"));
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::SizeHintRole).toSize(), QSize(165, 24));
    // The role is false for the accent channel and true for the others, not the other way round.
    EXPECT_FALSE(model.headerData(1, Qt::Vertical, Qt::UserRole + 3).toBool());
    EXPECT_TRUE(model.headerData(0, Qt::Vertical, Qt::UserRole + 3).toBool());
    EXPECT_EQ(model.headerData(11, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("N4"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("D1"));

    // Formulas given from outside take the place of the output list read from the preset. They
    // hold outputs from 0, so {1, 2} is shown as "2/3".
    model.setChannelFormulas({{0}, {1, 2}});
    EXPECT_EQ(model.headerData(0, Qt::Vertical, Qt::UserRole + 2).toString(), QStringLiteral("1"));
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::UserRole + 2).toString(), QStringLiteral("2/3"));

    // Hover is state of the model: setting it marks one cell with 2 and leaves its neighbour at 0.
    // Setting the same cell again succeeds without a second signal, which spares repaints, and an
    // invalid index clears the mark.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(2, 5), true, Qt::UserRole + 1));
    EXPECT_EQ(model.data(model.index(2, 5), Qt::UserRole + 1).toInt(), 2);
    EXPECT_EQ(model.data(model.index(2, 4), Qt::UserRole + 1).toInt(), 0);
    EXPECT_TRUE(model.setData(model.index(2, 5), true, Qt::UserRole + 1)); // the same cell: nothing new
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.setData(QModelIndex(), false, Qt::UserRole + 1));
    EXPECT_EQ(model.data(model.index(2, 5), Qt::UserRole + 1).toInt(), 0);
    // A role that cannot be edited is refused with false.
    EXPECT_FALSE(model.setData(model.index(0, 0), true, Qt::DisplayRole));
}

TEST_F(InputMixTest, WidgetForwardsAndTracksTheHoveredCell)
{
    const auto preset = emptyPreset();
    KrelCon::InputMixWidget widget;
    widget.resize(600, 300);
    widget.readPreset(preset.get());
    widget.show();
    // The cell rectangles used below are only meaningful once the view has been laid out and
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTableView *view = widget.view();
    const QRect cell = view->visualRect(view->model()->index(1, 3));
    // Sent straight to the viewport, so the test does not depend on where the real pointer is.
    QHoverEvent move(QEvent::HoverMove, cell.center(), QPoint(-1, -1));
    QCoreApplication::sendEvent(view->viewport(), &move);
    EXPECT_EQ(widget.model()->data(widget.model()->index(1, 3), Qt::UserRole + 1).toInt(), 2);
    QHoverEvent leave(QEvent::HoverLeave, QPoint(-1, -1), cell.center());
    QCoreApplication::sendEvent(view->viewport(), &leave);
    EXPECT_EQ(widget.model()->data(widget.model()->index(1, 3), Qt::UserRole + 1).toInt(), 0);

    // A click through the delegate picks the input.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 3)).center());
    // The preset changes only through this call; column 3 of row 1 then arrives as the code for
    // A4.
    widget.writeToPreset(preset.get());
    EXPECT_EQ(storedType(preset.get(), 1), int(Zan::InputAnalog4));
}
