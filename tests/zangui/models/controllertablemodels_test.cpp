// The EQ tables of a controller window: a logical channel's bands with the bands custom controllers add,
// and a user preset's channel with its reset column and its limit of bands that may be switched on.

#include "support/deviceids.h"
#include "zangui/models/amp2eqtablemodel.h"
#include "zangui/models/jceqtablemodel.h"
#include "zangui/models/transposingproxymodel.h"

#include "qel/preset/userpresetcontext.h"
#include "zan/preset/treeitem.h"

#include "support/cusconamp2rig.h"
#include "support/fakecusconpeer.h"
#include "support/testrepository.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ZanGui;
using namespace CusConRig;
using Zan::CusConCtlType;
using Tester = QAbstractItemModelTester;

namespace {

// The channels of the preset get these numbers of bands (active, a bell at 100 Hz, 6 dB).
void shapeChannels(Zan::DPreset *preset, const QVector<int> &bandsPerInput)
{
    Zan::TreeItem *device = preset->deviceItem();
    // The length of the list sets the number of inputs, and an entry of 0 keeps an input without
    // bands: {3, 0} gives input 0 three bands and input 1 none.
    device->resizeChildArray(QStringLiteral("input"), bandsPerInput.size());
    for (int n = 0; n < bandsPerInput.size(); ++n) {
        Zan::TreeItem *input = device->child(Zan::InputTag, n);
        input->resizeChildArray(QStringLiteral("eq"), bandsPerInput[n]);
        for (Zan::TreeItem *eq : input->childrenByXmlTag(Zan::EqTag)) {
            // The loop runs over all bands of the input, not just newly added ones, so a test that
            // shapes the same preset again starts from equal values.
            eq->setChildData(QStringLiteral("active"), true);
            eq->setChildData(QStringLiteral("frequency"), 100.0);
            eq->setChildData(QStringLiteral("gain"), 6.0);
        }
    }
}

QVariant cell(const QAbstractItemModel &model, int row, int column, int role = Qt::DisplayRole)
{
    return model.data(model.index(row, column), role);
}

// A controller with two EQ controls on channel 0: one of one band, one of two; a third control of one
// band on channel 1.
class ControllerEqTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Room"), Qt::blue);
        def->addControl(control("Low", CusConCtlType::EqParametric, CusConAmp2Rig::Uid, {0}, 1));
        def->addControl(control("High", CusConCtlType::EqParametric, CusConAmp2Rig::Uid, {0}, 2));
        def->addControl(control("Other", CusConCtlType::EqParametric, CusConAmp2Rig::Uid, {1}, 1));
        Zan::CusConValues values = def->buildZeroValues();
        // Values belong to controls by position, in the order of the addControl calls: entry 0 is
        // "Low", 1 is "High", 2 is "Other". The number of bands given here matches the count in
        // the control's definition.
        values.ctlValues[0].value = bands({band(1000.0, Zan::EqBell, 1.41, -3.0)});
        // The trailing false makes the low shelf the one inactive controller band. It becomes row
        // 4 of channel 0's table, where the colour test expects the inactive colour.
        values.ctlValues[1].value = bands({band(80.0, Zan::EqLowShelf12, 0.7, 4.0, false), band(12000.0, Zan::EqHighPass6, 0.7, 0.0)});
        values.ctlValues[2].value = bands({band(500.0, Zan::EqBell, 2.0, 2.0)});
        definition = def;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
        // installed controller.
        ASSERT_TRUE(rig.install(definition, values)) << rig.log.text().toStdString();
        shapeChannels(preset.get(), {3, 0});
    }

    // The tests create their models as locals, which are destroyed before these members, so the
    // watcher and the preset a model points to outlive it.
    CusConAmp2Rig rig;
    std::shared_ptr<const Zan::CusConDefinition> definition;
    std::unique_ptr<Zan::DPreset> preset = emptyPreset(4001);
};

TEST_F(ControllerEqTableTest, ControllerBandsFollowTheOwnRowsReadOnly)
{
    Amp2EqTableModel model(&rig.watcher, &testRepository());
    // Attached before the address is set, so the tester also sees the signals of the first
    // filling; in Fatal mode a breach of the item model rules ends the program.
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    model.setAddress(preset.get(), channel(0));
    // Three own bands, then one from "Low" and two from "High"; "Other" sits on channel 1 and does
    // not count here.
    ASSERT_EQ(model.rowCount(), 3 + 3);
    EXPECT_EQ(model.cusConRowCount(), 3);
    for (int row = 0; row < 6; ++row) {
        const bool cusCon = row >= 3;
        EXPECT_EQ(cell(model, row, 0, IsCusConRowRole).toBool(), cusCon) << row;
        EXPECT_EQ(model.flags(model.index(row, 2)).testFlag(Qt::ItemIsEditable), !cusCon) << row;
        EXPECT_EQ(model.flags(model.index(row, 2)).testFlag(Qt::ItemIsSelectable), !cusCon) << row;
        // Own rows report their index, controller rows one more than theirs: the roles run 0, 1,
        // 2, 4, 5, 6, with 3 left out between the two groups.
        EXPECT_EQ(cell(model, row, 0, AbstractTreeTableModel::RowRole).toInt(), cusCon ? row + 1 : row) << row;
    }

    // The first controller band, cell by cell; the quality has no unit, which leaves the blank.
    const struct
    {
        int column;
        QVariant display;
    } cells[] = {
        {EqTableModel::ActiveColumn, true},
        {EqTableModel::TypeColumn, QStringLiteral("Bell")},
        {EqTableModel::FrequencyColumn, QStringLiteral("1000 Hz")},
        {EqTableModel::GainColumn, QStringLiteral("-3 dB")},
        {EqTableModel::QualityColumn, QStringLiteral("1.41 ")},
    };
    for (const auto &c : cells)
        EXPECT_EQ(cell(model, 3, c.column), c.display) << c.column;
    EXPECT_EQ(cell(model, 4, EqTableModel::TypeColumn), QStringLiteral("Low Shelf 12"));
    EXPECT_EQ(cell(model, 5, EqTableModel::TypeColumn), QStringLiteral("High Pass 6"));
    EXPECT_EQ(cell(model, 3, EqTableModel::ActiveColumn, AbstractTreeTableModel::EditorTypeRole), QStringLiteral("icon"));
    EXPECT_FALSE(cell(model, 3, EqTableModel::GainColumn, AbstractTreeTableModel::EditorTypeRole).isValid());
    EXPECT_FALSE(cell(model, 3, EqTableModel::GainColumn, AbstractTreeTableModel::HoveredRole).isValid());

    // Colours: own rows by their band's state, controller rows in the controller colour while active.
    model.setColours(Qt::cyan, Qt::darkGray, Qt::magenta);
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::EqTag, 1, Zan::ActiveTag}, false, false);
    // Row 1 was switched off just above and row 4 is the inactive low shelf, so both are grey. The
    // inactive colour is shared by own and controller rows; the other two colours tell the active
    // ones apart.
    const QColor expected[] = {Qt::cyan, Qt::darkGray, Qt::cyan, Qt::magenta, Qt::darkGray, Qt::magenta};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(cell(model, row, 2, Qt::ForegroundRole).value<QColor>(), expected[row]) << row;
}

TEST_F(ControllerEqTableTest, ControllerBandsUseUpTheChannelsSlots)
{
    // The description allows 24 bands on a channel; three are the controllers'.
    for (const auto &[own, mayAdd] : {std::pair{20, true}, std::pair{21, false}, std::pair{24, false}}) {
        shapeChannels(preset.get(), {own, 0});
        Amp2EqTableModel model(&rig.watcher, &testRepository());
        model.setAddress(preset.get(), channel(0));
        // 20 own bands and 3 from controllers make 23, which leaves one slot; 21 fill the 24
        // exactly, and 24 own bands are already over the limit, which must still read as full.
        EXPECT_EQ(model.mayAddElement(), mayAdd) << own;
        // A refused addition returns a negative number. The question comes before the attempt
        // because a successful addition takes the last free slot and would change the answer.
        EXPECT_EQ(model.addElement() >= 0, mayAdd) << own;
    }
    // Without an address there is no channel to add a band to, so the answer must be no.
    Amp2EqTableModel unset(&rig.watcher, &testRepository());
    EXPECT_FALSE(unset.mayAddElement());
}

TEST_F(ControllerEqTableTest, ValueChangesReachOnlyTheControllerRows)
{
    Amp2EqTableModel model(&rig.watcher, &testRepository());
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    model.setAddress(preset.get(), channel(0));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ASSERT_TRUE(rig.setValue(definition->id(), 0, bands({band(2000.0, Zan::EqBell, 1.0, 5.5)})))
        << rig.log.text().toStdString();
    ASSERT_GE(changed.count(), 1);
    // The number of bands stays the same, so the new values must arrive as dataChanged; a reset
    // would make views drop their selection and current cell.
    EXPECT_EQ(reset.count(), 0);
    // The signal spans all controller rows, 3 to 5, although just the band in row 3 changed. The
    // last signal is examined because more than one may arrive.
    EXPECT_EQ(changed.last().at(0).toModelIndex(), model.index(3, 0));
    EXPECT_EQ(changed.last().at(1).toModelIndex(), model.index(5, EqTableModel::QualityColumn));
    EXPECT_EQ(cell(model, 3, EqTableModel::FrequencyColumn), QStringLiteral("2000 Hz"));
    EXPECT_EQ(cell(model, 3, EqTableModel::GainColumn), QStringLiteral("5.5 dB"));

    // The table over the other channel has its one band; the transposed view stays consistent.
    Amp2EqTableModel other(&rig.watcher, &testRepository());
    TransposingProxyModel transposed;
    transposed.setSourceModel(&other);
    // Watching the proxy before the source gets its address lets the tester follow the source's
    // filling through the transposition.
    Tester transposedTester(&transposed, Tester::FailureReportingMode::Fatal);
    other.setAddress(preset.get(), channel(1));
    // Channel 1 has no bands of its own, so the controller's single band is the whole table.
    // Transposed, bands are columns and the fields run down, hence the swapped arguments of index
    // below.
    EXPECT_EQ(transposed.columnCount(), 1);
    EXPECT_EQ(transposed.index(EqTableModel::FrequencyColumn, 0).data().toString(), QStringLiteral("500 Hz"));
}

TEST_F(ControllerEqTableTest, ControllerErasedResetsTheRows)
{
    Amp2EqTableModel model(&rig.watcher, &testRepository());
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    model.setAddress(preset.get(), channel(0));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    rig.manager.cusConById(definition->id())->triggerErase();
    // The three rows that remain are the channel's own bands.
    ASSERT_TRUE(waitFor([&] { return model.rowCount() == 3; }, 10000)) << rig.log.text().toStdString();
    EXPECT_GE(reset.count(), 1);
}

// The controllers' band list comes in another length than the definitions counted (one controller's
// values are still unread): the views must hear of the new row count through a reset.
TEST(ControllerEqTableLength, BandListOfAnotherLengthResetsTheModel)
{
    Qel::DeviceManager devices{nullptr, QHostAddress(QStringLiteral("127.0.0.1"))};
    Qel::Cus::Manager manager{&devices, nullptr};
    FakeCusConDevice device{7_uid};
    LogCapture log;
    const auto controller = [](const char *name, int nBands) {
        Zan::CusConDefinition def(QString::fromLatin1(name), Qt::red);
        def.addControl(control("e", CusConCtlType::EqParametric, 7_uid, {0}, nBands));
        return def;
    };
    const Zan::CusConDefinition first = controller("First", 3);
    const Zan::CusConDefinition second = controller("Second", 2);
    for (const Zan::CusConDefinition *def : {&first, &second}) {
        Zan::CusConValues values = def->buildZeroValues();
        // As many copies of one band as the definition's control counts, so the values fit either
        // definition: three for "First", two for "Second".
        Zan::CusConEqValue::Bands list(def->controls[0].defaultValueEq.nBands(), band(250.0, Zan::EqBell, 1.0, 3.0));
        values.ctlValues[0].value = bands(list);
        install(device, *def, values);
    }
    // Set before the device is injected, so that values are held back from the start and the
    // watcher's count of 3 + 2 = 5 can come from the definitions.
    device.peer.silentAnswers[Zan::BasicHeader::MsgCusConValues] = 100;
    Qel::Cus::DeviceWatcher watcher(&manager, &device);
    devices.injectDevice(&device);
    ASSERT_TRUE(waitFor([&] { return watcher.nCusConEqsOnChannel(channel(0)) == 5; }, 10000));

    auto preset = emptyPreset(4001);
    shapeChannels(preset.get(), {1});
    Amp2EqTableModel model(&watcher, &testRepository());
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    model.setAddress(preset.get(), channel(0));
    // One own band and the five counted so far; the list of actual bands may be shorter, which is
    // the case this test is after.
    ASSERT_EQ(model.rowCount(), 1 + 5);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // The silence has to end before the reload is triggered, or the new request would go
    // unanswered as well.
    device.peer.silentAnswers.clear();
    manager.cusConById(second.id())->triggerValueReload();
    ASSERT_TRUE(waitFor([&] { return !watcher.cusConEqsForChannel(channel(0)).isEmpty(); }, 10000));
    // How many bands are known now depends on which controllers' values have been read: 2 with
    // those of "Second" alone, 5 with both. The row count is therefore compared with what the
    // watcher reports and not with a fixed number.
    const int known = watcher.cusConEqsForChannel(channel(0)).size();
    ASSERT_TRUE(waitFor([&] { return model.rowCount() == 1 + known; }));
    // With 5 known bands the table keeps its six rows and no reset is needed; with 2 it shrinks
    // from six rows to three, which views must learn through a reset.
    if (known != 5) {
        EXPECT_GE(reset.count(), 1);
    }
}

// A user preset over its base: two inputs, input 1 stereo-linked to input 0.
class UserEqTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preset->deviceItem()->resizeChildArray(QStringLiteral("stereo-link"), 1);
        // The two inputs differ in their number of bands, so a linked pair shows which of the two
        // counts sets the limit.
        shapeChannels(preset.get(), {6, 8});
    }
    void installEqsOn(int n, int nBands)
    {
        auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Room"), Qt::blue);
        def->addControl(control("e", CusConCtlType::EqParametric, CusConAmp2Rig::Uid, {n}, nBands));
        // ASSERT returns from this helper alone, so after a failed installation the calling test
        // is marked as failed but goes on.
        ASSERT_TRUE(rig.install(def, def->buildZeroValues())) << rig.log.text().toStdString();
    }
    void link(bool on) { preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::StereoLinkTag, 0}, on, false); }

    CusConAmp2Rig rig;
    std::unique_ptr<Zan::DPreset> preset = emptyPreset(6501);
};

TEST_F(UserEqTableTest, EnabledBandsFollowTheLinkAndTheControllers)
{
    installEqsOn(1, 1);
    JcEqTableModel model(preset.get(), channel(1), &rig.watcher);
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    // Eight own bands less the one taken by the controller on this channel.
    EXPECT_EQ(model.maxEnabledEqs(), 8 - 1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    link(true);
    // Linked, the smaller count of the pair applies before the controller's band is taken off:
    // min(6, 8) - 1 = 5.
    EXPECT_EQ(model.maxEnabledEqs(), 6 - 1);
    ASSERT_GE(changed.count(), 1);
    // The change runs from the first row past the new limit to the last row, reset column
    // included. The limit fell from 7 to 5, so rows 5 and 6 really change; row 7 was disabled
    // before and is merely covered too.
    EXPECT_EQ(changed.last().at(0).toModelIndex(), model.index(5, 0));
    EXPECT_EQ(changed.last().at(1).toModelIndex(), model.index(7, JcEqTableModel::ResetColumn));
    for (int row = 0; row < 8; ++row) {
        const bool enabled = row < 5;
        EXPECT_EQ(model.flags(model.index(row, EqTableModel::GainColumn)).testFlag(Qt::ItemIsEnabled), enabled) << row;
        EXPECT_EQ(model.flags(model.index(row, JcEqTableModel::ResetColumn)).testFlag(Qt::ItemIsEnabled), enabled) << row;
        // The preset stores all of these bands as active, so a false in the rows from 5 on comes
        // from the limit and not from the stored value.
        EXPECT_EQ(cell(model, row, 0, AbstractTreeTableModel::RawValueRole).toBool(), enabled) << row;
    }
    // Input 0 sees its link partner above it.
    JcEqTableModel left(preset.get(), channel(0), &rig.watcher);
    // The controller is on channel 1, and its band is not charged to the partner: min(6, 8) with
    // nothing taken off.
    EXPECT_EQ(left.maxEnabledEqs(), 6);
    link(false);
    EXPECT_EQ(model.maxEnabledEqs(), 7);
}

TEST_F(UserEqTableTest, EnabledCountStopsAtZero)
{
    shapeChannels(preset.get(), {6, 2});
    installEqsOn(1, 3);
    JcEqTableModel model(preset.get(), channel(1), &rig.watcher);
    // Two own bands less three from the controller would be -1; the limit stops at 0, which
    // disables even the first row.
    EXPECT_EQ(model.maxEnabledEqs(), 0);
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEnabled));
}

TEST_F(UserEqTableTest, ResetColumnCarriesTheRowsAction)
{
    // A null watcher is allowed and means that no controller bands are taken into account.
    JcEqTableModel model(preset.get(), channel(0), nullptr);
    Tester tester(&model, Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.headerData(JcEqTableModel::ResetColumn, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Reset"));
    EXPECT_EQ(cell(model, 2, JcEqTableModel::ResetColumn, AbstractTreeTableModel::EditorTypeRole), QStringLiteral("button"));
    EXPECT_EQ(cell(model, 2, JcEqTableModel::ResetColumn, AbstractTreeTableModel::ButtonTypeRole), QStringLiteral("reset"));
    // The action itself travels through the model as a pointer in a QVariant, so whoever shows the
    // button triggers the same object that resetAction returns.
    EXPECT_EQ(cell(model, 2, JcEqTableModel::ResetColumn, AbstractTreeTableModel::ValueListRole).value<QAction *>(),
              model.resetAction(2));
    // Qt's views open an editor just for editable items, so the button's cell needs this flag
    // although it holds no value to edit.
    EXPECT_TRUE(model.flags(model.index(2, JcEqTableModel::ResetColumn)).testFlag(Qt::ItemIsEditable));
    // No base preset: nothing to reset from.
    EXPECT_FALSE(model.resetAction(2)->isEnabled());

    // Rows beyond the twentieth (a logical channel allows 24 bands) have no action to press.
    auto global = emptyPreset(4001);
    shapeChannels(global.get(), {22});
    JcEqTableModel wide(global.get(), channel(0), nullptr);
    EXPECT_EQ(wide.rowCount(), 22);
    // Row 19 is the last one with an action, 20 and 21 are the first without, so both sides of the
    // boundary are covered.
    for (int row : {19, 20, 21}) {
        const bool served = row < JcEqTableModel::MaxRows;
        EXPECT_EQ(wide.flags(wide.index(row, JcEqTableModel::ResetColumn)).testFlag(Qt::ItemIsEnabled), served) << row;
        EXPECT_EQ(cell(wide, row, JcEqTableModel::ResetColumn, AbstractTreeTableModel::ValueListRole).isValid(), served) << row;
    }
}

TEST_F(UserEqTableTest, ResetTakesTheBandBackFromTheBase)
{
    // The base lets the user change four bands of input 0; the user preset has six there, so its
    // last two patch nothing.
    auto base = emptyPreset(6500);
    shapeChannels(base.get(), {4, 8});
    for (int k = 0; k < 4; ++k) {
        base->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::EqTag, k, Zan::IsSpecialTag}, true, false);
        // A frequency unlike the 100 Hz of shapeChannels shows later whether a value came from the
        // base.
        base->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::EqTag, k, Zan::FrequencyTag}, 3000.0, false);
    }
    // Built while the preset still has no context, so the reset action has to become enabled when
    // the base arrives, not just when the model is constructed.
    JcEqTableModel model(preset.get(), channel(0), nullptr);
    auto context = std::make_shared<Qel::UserPresetContext>();
    preset->setContext(context);
    // The context takes over ownership and leaves base null, so the bands of the base had to be
    // prepared before this point.
    context->setBasePreset(std::move(base));
    ASSERT_TRUE(model.resetAction(1)->isEnabled());

    // Reads the preset itself, so the checks do not depend on what the model shows.
    const auto frequency = [&](int row) {
        return preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::EqTag, row, Zan::FrequencyTag}).toDouble();
    };
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.resetAction(1)->trigger();
    EXPECT_DOUBLE_EQ(frequency(1), 3000.0);
    // The neighbouring band has a counterpart in the base too, yet keeps its 100 Hz, since an
    // action resets its own row alone.
    EXPECT_DOUBLE_EQ(frequency(0), 100.0);
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(1).toModelIndex(), model.index(1, JcEqTableModel::ResetColumn));

    // A band the base has no counterpart for stays as it is; the refusal is logged.
    LogCapture log;
    // QAction::trigger does nothing on a disabled action, so the logged refusal also shows that
    // this action is enabled. That a base exists is enough for it; whether the base has a band 5
    // is found out during the reset.
    model.resetAction(5)->trigger();
    EXPECT_DOUBLE_EQ(frequency(5), 100.0);
    EXPECT_TRUE(log.text().contains(QStringLiteral("not reset"))) << log.text().toStdString();
}

} // namespace
