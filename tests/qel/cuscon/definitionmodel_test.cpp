/*
 * Exercises the table model in which a user edits a set of controls, one per row: name in column
 * 0, type in column 1, a remove button in column 2. Each test fills the model through addControl,
 * edits it by roles or through the per-row connection models, and checks cells, the overall state
 * and how often signals fire. Signal spies are created after the setup calls, so they count only
 * the step under test. The last test ties a name validator to the same model, as its verdicts
 * depend on the names already there.
 */
#include "qel/cuscon/definitionmodel.h"

#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/devicescontainedindescmodel.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/namevalidatorctl.h"
#include "qel/stylehooks.h"
#include "qel/sync/devicemanager.h"
#include "support/deviceids.h"
#include "zan/cuscondef/cuscondefinition.h"

#include "channeladdresses.h"
#include "support/fakecusconpeer.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;
using Zan::CusConCtlType;

namespace {

// Without connections the control is incomplete, and the model marks its row in error.
Zan::CusConCtlDefinition control(const char *name, CusConCtlType type, std::vector<Zan::CusConConnection> connections = {})
{
    Zan::CusConCtlDefinition ctl;
    ctl.name = name;
    ctl.type = type;
    ctl.connections = std::move(connections);
    return ctl;
}

// Members are built top to bottom and destroyed in reverse. The devices must therefore stay above
// the device manager, and the manager and model below it, so that no pointer outlives its target.
class DefinitionModelTest : public ::testing::Test
{
protected:
    // Devices join after the model exists, so it has to pick them up from the running device
    // manager.
    void SetUp() override
    {
        devices.injectDevice(&d7);
        devices.injectDevice(&d9);
    }

    QString name(int row) const { return model.index(row, 0).data().toString(); }

    FakeCusConDevice d7{7_uid};
    FakeCusConDevice d9{9_uid};
    Qel::DeviceManager devices{nullptr, QHostAddress(QStringLiteral("127.0.0.1"))};
    Manager manager{&devices, nullptr};
    DefinitionModel model{&devices, &manager};
    // Aborts the run as soon as the model breaks the item model contract, for instance with
    // mismatched row insert or remove signals, whichever test is running.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DefinitionModelTest, NamesAreCutAndKeptUniquePerType)
{
    model.addControl(control("Main", CusConCtlType::Gain));
    model.addControl(control("Main 1", CusConCtlType::Gain));
    model.addControl(control("Kill", CusConCtlType::Mute));
    model.addControl(control("Sub", CusConCtlType::Gain));
    QSignalSpy changed(&model, &DefinitionModel::definitionActuallyChanged);
    // The cases run in order on one model, so row 3 starts from the name the case before left.
    // Whitespace is collapsed only when a name exceeds 23 characters: the 31-character one shrinks
    // to 20 and needs no cut, while the one of exactly 23 keeps its double spaces. The dash lies
    // outside Latin-1 and turns into a question mark; the ü stays.
    const struct {
        int row;
        QString typed;
        QString stored;
    } cases[] = {
        {3, "Main", "Main 2"},      // next free number after the taken "Main 1"
        {3, "Kill", "Kill"},        // a mute's name: another type
        {1, "Main 1", "Main 1"},    // its own name
        {3, "", "?"},
        {3, QStringLiteral("  a  lot   of    words   in it "), "a lot of words in it"},
        {3, QStringLiteral("A  twenty-three   chars"), "A  twenty-three   chars"},
        {3, QStringLiteral("This name is longer than twenty-three"), "This name is longer tha"},
        {2, QString::fromUtf8("Stille \xe2\x80\x94 gr\xc3\xbcn"), QString::fromUtf8("Stille ? gr\xc3\xbcn")},
    };
    int n = 0;
    for (const auto &c : cases) {
        EXPECT_TRUE(model.setData(model.index(c.row, 0), c.typed, Qt::EditRole)) << c.typed.toStdString();
        EXPECT_EQ(name(c.row), c.stored) << c.typed.toStdString();
        // One signal per accepted edit, even when the stored name is the same as before.
        EXPECT_EQ(changed.count(), ++n);
    }
    EXPECT_EQ(model.ctlNamesOfType(CusConCtlType::Gain), (QStringList{"Main", "Main 1", "This name is longer tha"}));

    // Only names in column 0 with the edit role.
    const struct {
        int column;
        int role;
    } refused[] = {{1, Qt::EditRole}, {2, Qt::EditRole}, {0, Qt::DisplayRole}, {0, Qt::ToolTipRole}};
    for (const auto &r : refused)
        EXPECT_FALSE(model.setData(model.index(0, r.column), "x", r.role)) << r.column << " " << r.role;
    EXPECT_EQ(model.ctlNames(), (QStringList{"Main", "Main 1", QString::fromUtf8("Stille ? gr\xc3\xbcn"),
                                             "This name is longer tha"}));
    // Refused edits leave the names alone and emit nothing.
    EXPECT_EQ(changed.count(), n);
}

TEST_F(DefinitionModelTest, CellsAndBandCount)
{
    model.addControl(control("Tone", CusConCtlType::EqParametric, {{7_uid, input(0)}}));
    model.addControl(control("Meter", CusConCtlType::LevelMeter));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Parametric EQ"));
    EXPECT_EQ(model.index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("Level Meter"));
    // An unset type has an empty name rather than a placeholder.
    EXPECT_EQ(controlTypeName(CusConCtlType::NOTSET), QString());
    EXPECT_EQ(model.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), Qel::styleHooks().tableFontColourWeak());
    EXPECT_EQ(model.index(0, 2).data(DefinitionModel::CellKindRole).toString(), QStringLiteral("button"));
    // The meter has no connection: marked in error.
    EXPECT_FALSE(model.index(0, 0).data(DefinitionModel::ErrorMarkRole).toBool());
    EXPECT_TRUE(model.index(1, 0).data(DefinitionModel::ErrorMarkRole).toBool());
    EXPECT_EQ(model.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), Qel::styleHooks().alertFontColour());
    // Only the name cell is editable; the button cell can just be selected and used.
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    EXPECT_EQ(model.flags(model.index(0, 2)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    QSignalSpy nEqs(&model, &DefinitionModel::nEqsChanged);
    QSignalSpy changed(&model, &DefinitionModel::definitionActuallyChanged);
    // The band count is written on the name cell but can be read from the button cell too. Setting
    // it also resizes the row's default equaliser.
    ASSERT_TRUE(model.setData(model.index(0, 0), 6, DefinitionModel::NEqBandsRole));
    EXPECT_EQ(model.definitionForRow(0).defaultValueEq.nBands(), 6);
    EXPECT_EQ(model.index(0, 2).data(DefinitionModel::NEqBandsRole).toInt(), 6);
    ASSERT_EQ(nEqs.count(), 1);
    EXPECT_EQ(nEqs.at(0).at(0).toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changed.count(), 1); // through the connection model's band count
}

TEST_F(DefinitionModelTest, StateRemovalAndBuiltDefinition)
{
    // With no controls there is no device to control, which is a state of its own.
    EXPECT_EQ(model.modelState(), DefinitionModel::NoControlledDevice);
    // The returned row is the key for fetching this control's connection model later.
    const int gain = model.addControl(control("Gain", CusConCtlType::Gain, {{7_uid, input(0)}}));
    model.addControl(control("Delay", CusConCtlType::Delay, {{9_uid, input(1)}}));
    EXPECT_EQ(model.modelState(), DefinitionModel::Ready);
    EXPECT_EQ(model.collectControlledDeviceUidEntries(), (QSet<Zan::DeviceUniqueId>{7_uid, 9_uid}));
    d9.setOnline(false);
    EXPECT_EQ(model.modelState(), DefinitionModel::ControlledDeviceOffline);
    // Back online first, so that the invalid connection added next is the sole reason for the
    // state that follows.
    d9.setOnline(true);
    model.updateAndGetConnectionModel(gain)->addEmptyConnection();
    EXPECT_EQ(model.modelState(), DefinitionModel::ConnectionsInvalid);
    // A fresh connection has device id 0, and this set includes it as an entry of its own.
    EXPECT_EQ(model.collectControlledDeviceUidEntries(), (QSet<Zan::DeviceUniqueId>{0_uid, 7_uid, 9_uid}));

    // The connections come from the connection models, in row order.
    model.updateAndGetConnectionModel(gain)->setData(model.updateAndGetConnectionModel(gain)->index(1, 0), 9u,
                                                      Qt::EditRole);
    // Row 1 of the gain's connection model now points to device 9, so the built gain has two
    // connections.
    const auto built = model.buildDefinition(QStringLiteral("Built"), Qt::green);
    ASSERT_EQ(built->controls.size(), 2u);
    EXPECT_EQ(built->controls[0].connections.size(), 2u);
    EXPECT_EQ(built->controls[0].connections[1].deviceUniqueId, 9_uid);
    EXPECT_EQ(built->controls[1].qtName(), QStringLiteral("Delay"));
    // The row's own definition still has the one connection it was added with. Edits in the
    // connection model show up only in buildDefinition, so use that for current connections.
    EXPECT_EQ(model.definitionForRow(0).connections.size(), 1u);

    // Removing the gain by its button leaves only device 9.
    QSignalSpy changed(&model, &DefinitionModel::definitionActuallyChanged);
    QSignalSpy devicesChanged(&model, &DefinitionModel::controlledDevicesChanged);
    // The remove button's action is handed out by the cell as a QAction pointer; triggering it
    // takes the row out at once.
    model.index(0, 2).data(DefinitionModel::CellActionRole).value<QAction *>()->trigger();
    EXPECT_EQ(model.ctlNames(), QStringList{"Delay"});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(devicesChanged.count(), 1);
    EXPECT_EQ(model.controlledDevices(), std::vector<Zan::Device *>{&d9});
}

TEST_F(DefinitionModelTest, RestoringReplacesTheRowsAndUpdatesOnce)
{
    // Five rows replaced by three, so surplus rows have to go as well as the remaining ones
    // change.
    for (const char *n : {"a", "b", "c", "d", "e"})
        model.addControl(control(n, CusConCtlType::Gain, {{7_uid, input(0)}}));
    Zan::CusConDefinition stored(QStringLiteral("Stored"), Qt::red);
    stored.addControl(control("x", CusConCtlType::Mute, {{9_uid, input(0)}}));
    stored.addControl(control("y", CusConCtlType::Delay, {{9_uid, input(1)}}));
    stored.addControl(control("z", CusConCtlType::Gain, {{9_uid, input(2)}}));
    QSignalSpy state(&model, &DefinitionModel::modelStateChanged);
    QSignalSpy devicesChanged(&model, &DefinitionModel::controlledDevicesChanged);
    QSignalSpy changed(&model, &DefinitionModel::definitionActuallyChanged);
    model.restoreStateFromDefinition(stored);
    EXPECT_EQ(model.ctlNames(), (QStringList{"x", "y", "z"}));
    EXPECT_EQ(model.definitionForRow(1).type, CusConCtlType::Delay);
    // One signal for the whole swap instead of one per row removed or added.
    // definitionActuallyChanged stays silent, because loading a stored definition is not an edit.
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(devicesChanged.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.controlledDevices(), std::vector<Zan::Device *>{&d9});
}

TEST_F(DefinitionModelTest, TheControlCountStopsWhereValueCommandsCanAddressIt)
{
    // Rows 0 to 254 are accepted. The next add returns -1 and leaves the row count at 255, so
    // callers must check the result before using it as a row.
    for (int n = 0; n < DefinitionModel::MaxControls; ++n)
        ASSERT_EQ(model.addControl(control("g", CusConCtlType::Gain)), n);
    EXPECT_EQ(model.addControl(control("g", CusConCtlType::Gain)), -1);
    EXPECT_EQ(model.rowCount(), 255);
}

TEST_F(DefinitionModelTest, ControlNameValidator)
{
    model.addControl(control("Main", CusConCtlType::Gain));
    model.addControl(control("Kill", CusConCtlType::Mute));
    NameValidatorCtl validator(&model);
    QSignalSpy changed(&validator, &QValidator::changed);
    // Takes the text by value because validate() receives a non-const reference and may alter it.
    const auto state = [&](QString input) {
        int pos = 0;
        return validator.validate(input, pos);
    };
    // Without a type only the general rule holds.
    EXPECT_EQ(state(QStringLiteral("Main")), QValidator::Acceptable);
    // A new type changes which names count as taken, so the validator announces that earlier
    // verdicts may no longer hold.
    validator.setType(CusConCtlType::Gain);
    EXPECT_EQ(changed.count(), 1);
    // Empty and taken names are Intermediate, not Invalid, so the user can type on from "Main" to
    // a free name. Comparison is case-sensitive and limited to the chosen type. A 24th character
    // or the euro sign is Invalid.
    const struct {
        QString name;
        QValidator::State state;
    } cases[] = {
        {QString(), QValidator::Intermediate},
        {QStringLiteral("Main"), QValidator::Intermediate},
        {QStringLiteral("main"), QValidator::Acceptable},
        {QStringLiteral("Kill"), QValidator::Acceptable},
        {QString(23, QLatin1Char('x')), QValidator::Acceptable},
        {QString(24, QLatin1Char('x')), QValidator::Invalid},
        {QStringLiteral("Stage \u20ac"), QValidator::Invalid},
    };
    for (const auto &c : cases)
        EXPECT_EQ(state(c.name), c.state) << c.name.toStdString();

    // A renamed control frees its old name.
    model.setData(model.index(0, 0), QStringLiteral("Front"), Qt::EditRole);
    // The rename in the model reaches the validator, which signals again so that an attached
    // editor can recheck its text.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(state(QStringLiteral("Main")), QValidator::Acceptable);

    // Fixup trims the ends, turns runs of spaces and tabs into one space, then cuts to 23
    // characters. The euro sign falls beyond the cut here.
    QString pasted = QStringLiteral("  A   very\tlong   name   that goes on \u20ac ");
    validator.fixup(pasted);
    EXPECT_EQ(pasted, QStringLiteral("A very long name that g"));
}

} // namespace
