// The preview and the replace-device dialog over a definition being edited, and the conflict model's
// columns, order and selection over a real conflict of two virtual amplifiers.

#include "app/devices/cuscon/ctlgain.h"
#include "app/devices/cuscon/cusconreplacedevicedialog.h"
#include "app/devices/cuscon/cusconresolveconflictdialog.h"
#include "app/devices/cuscon/cusconresolveconflictmodel.h"
#include "app/devices/cuscon/previewwindow.h"
#include "app/devices/cuscon/tabwidget.h"

#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/virtualcuscon.h"
#include "qel/preset/dcruniversal.h"
#include "zan/cuscon/cusconvalue.h"

#include "support/logcapture.h"

#include "cusconflow.h"
#include "zan/preset/treetags.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSlider>

using Qel::Cus::ValueState;

namespace {

// Collects the devices of all connections. A device used by several controls appears once, so the
// result tells which devices remain but not how often: the four connections of the fixture below
// give just two ids.
std::set<Zan::DeviceUniqueId> devicesOf(const Zan::CusConDefinition &definition)
{
    std::set<Zan::DeviceUniqueId> uids;
    for (const auto &ctl : definition.controls)
        for (const auto &connection : ctl.connections)
            uids.insert(connection.deviceUniqueId);
    return uids;
}

// Holds a definition under edit, without installing it on the amplifiers. The dialogs and the
// preview change the model, and edited() builds a definition from it, so the checks see what was
// really stored and not what a widget shows.
class CusConCreatorPiecesTest : public CusConFlowTest
{
protected:
    // Gain and delay on A only, mute on A and B.
    void SetUp() override
    {
        CusConFlowTest::SetUp();
        model = std::make_unique<Qel::Cus::DefinitionModel>(&deviceManager(), manager.get());
        Zan::CusConDefinition def(QStringLiteral("Edit"), Qt::red);
        const Zan::TIAddr in0{Zan::DeviceTag, Zan::InputTag, 0};
        def.addControl(control("G", Zan::CusConCtlType::Gain, {{ampA->uniqueId(), in0}}));
        def.addControl(control("D", Zan::CusConCtlType::Delay, {{ampA->uniqueId(), in0}}));
        def.addControl(control("M", Zan::CusConCtlType::Mute, {{ampA->uniqueId(), in0}, {ampB->uniqueId(), in0}}));
        model->restoreStateFromDefinition(def);
    }

    // Built anew on each call, so a result from before a change does not follow it. The name and
    // colour are arbitrary, as the tests only look at the connections.
    std::unique_ptr<Zan::CusConDefinition> edited() const { return model->buildDefinition(QStringLiteral("x"), Qt::red); }

    // The row is looked up in the given box each time, so the tests do not depend on the order of
    // the devices. An id that is not listed gives -1, which would clear the selection.
    int rowOf(QComboBox *box, Zan::DeviceUniqueId uid) const { return box->findData(uid.value(), Qt::UserRole); }

    std::unique_ptr<Qel::Cus::DefinitionModel> model;
};

} // namespace

TEST_F(CusConCreatorPiecesTest, ReplaceDeviceSwapsItInEveryControl)
{
    CusConReplaceDeviceDialog dialog(model.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Replace Device in Custom Controller"));
    dialog.showForUniqueId(ampA->uniqueId());
    EXPECT_TRUE(dialog.isVisible());
    // Only the device to be replaced is chosen by showForUniqueId(); the test picks the
    // replacement itself.
    ASSERT_EQ(dialog.toBeReplacedBox()->currentData(Qt::UserRole).toUInt(), ampA->uniqueId().value());

    // The same device in both boxes changes nothing.
    dialog.replacementBox()->setCurrentIndex(rowOf(dialog.replacementBox(), ampA->uniqueId()));
    dialog.buttonBox()->button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(devicesOf(*edited()), (std::set<Zan::DeviceUniqueId>{ampA->uniqueId(), ampB->uniqueId()}));

    // Apply swaps A for B in all controls and keeps the dialog open.
    dialog.replacementBox()->setCurrentIndex(rowOf(dialog.replacementBox(), ampB->uniqueId()));
    dialog.buttonBox()->button(QDialogButtonBox::Apply)->click();
    EXPECT_TRUE(dialog.isVisible());
    // The mute control already had B next to A. The set shows that A is gone everywhere, but not
    // whether B is now listed there once or twice.
    EXPECT_EQ(devicesOf(*edited()), (std::set<Zan::DeviceUniqueId>{ampB->uniqueId()}));
}

TEST_F(CusConCreatorPiecesTest, UnknownDeviceKeepsTheSelectionAndOkClosesCancelChangesNothing)
{
    LogCapture log;
    CusConReplaceDeviceDialog dialog(model.get());
    dialog.showForUniqueId(ampB->uniqueId());
    // An id that no device in the definition has: the dialog logs a warning and keeps B selected
    // from the call before.
    dialog.showForUniqueId(Zan::DeviceUniqueId(0x1234abcd));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Called showForUniqueId with unavailable uniqueId", "0x1234abcd"})) << log.text().toStdString();
    EXPECT_EQ(dialog.toBeReplacedBox()->currentData(Qt::UserRole).toUInt(), ampB->uniqueId().value());
    EXPECT_TRUE(dialog.isVisible());

    dialog.replacementBox()->setCurrentIndex(rowOf(dialog.replacementBox(), ampA->uniqueId()));
    // A is already chosen as the replacement, so this shows that the choice alone does nothing
    // until it is confirmed.
    dialog.buttonBox()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(devicesOf(*edited()).size(), 2u);
    dialog.showForUniqueId(ampB->uniqueId());
    // The replacement is not chosen again after reopening. The result below relies on the box
    // still holding A from before Cancel.
    dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(devicesOf(*edited()), (std::set<Zan::DeviceUniqueId>{ampA->uniqueId()}));
}

TEST_F(CusConCreatorPiecesTest, PreviewSetsValuesAndClosesWithAnyChangeOfTheDefinition)
{
    Qel::Cus::VirtualCusCon cusCon(model.get());
    ASSERT_EQ(cusCon.nCtls(), 3);
    CusConUI::PreviewWindow preview(&cusCon, repository());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Controller Preview / Initial Value Editor"));
    preview.show();
    // value(0) gives an empty entry if there are no controls, and the cast gives null for another
    // type; the assertion after it catches both.
    auto *gain = qobject_cast<CusConUI::CtlGain *>(preview.tabWidget()->controls().value(0).control);
    ASSERT_NE(gain, nullptr);
    ASSERT_TRUE(gain->slider()->isEnabled());
    // The slider counts in tenths, so -30 has to arrive as a gain of -3.0.
    gain->slider()->setValue(-30);
    EXPECT_DOUBLE_EQ((cusCon.values().ctlValues.at(0).value.value<QPair<bool, double>>().second), -3.0);

    // The new control has no connections and does not touch the three that are shown, yet the
    // preview still has to close.
    model->addControl(control("Another", Zan::CusConCtlType::Gain, {}));
    EXPECT_FALSE(preview.isVisible());
}

// Runs on the base fixture, since it needs a controller installed on both amplifiers and not a
// definition under edit. A conflict is made by writing different values to B, then the dialog is
// checked and finally used to settle it.
TEST_F(CusConFlowTest, ConflictColumnsOrderAndSelection)
{
    Qel::Cus::DeviceSyncer *syncer = install();
    ASSERT_NE(syncer, nullptr);
    // Matched by unregisterInterest() at the end; the syncer needs someone interested while the
    // values are compared.
    syncer->registerInterest();
    ASSERT_TRUE(waitFor([&] { return settled(syncer); }, 10000));

    // Device B gets other delay and EQ values and the bypass, behind the controller's back.
    Zan::CusConValues values = storedValues(ampB);
    values.isBypass = true;
    values.ctlValues[DelayPos].value = QVariant(960u);
    // Starts from three zeroed bands and changes the first one in a copy, so this EQ differs from
    // the one stored on A.
    Zan::CusConEqValue eq = Zan::CusConEqValue::buildZeroEq(3);
    auto bands = std::make_unique<Zan::CusConEqValue::Bands>(*eq.bands);
    bands->at(0).first.gain = 6.0;
    bands->at(0).second = true;
    values.ctlValues[EqPos].value = QVariant::fromValue(Zan::CusConEqValue(std::move(bands)));
    auto *request = new Zan::SubmitCusConValueRequest(ampB, definition->infoStruct(), values);
    // The spy is in place before send(), so the end of the request cannot be missed.
    QSignalSpy done(request, &Zan::AbstractRequest::finished);
    request->send();
    ASSERT_TRUE(waitFor([&] { return done.count() == 1; }));
    // The request went straight to the device, past the syncer, so a reload is needed for it to
    // notice the difference.
    syncer->triggerValueReload();
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSyncConflict && !syncer->isBusy(); }, 10000));
    // Only what was changed above is in conflict. The other controls kept equal values and get no
    // column in the dialog.
    ASSERT_EQ(syncer->conflicts(), (QSet<int>{Qel::Cus::AbstractCusCon::SpecialPosBypass, DelayPos, EqPos}));

    CusConResolveConflictDialog dialog(syncer);
    CusConResolveConflictModel *model = dialog.model();
    const QStringList headers{QStringLiteral("Device"), QStringLiteral("Bypass"), QStringLiteral("Time"),
                              QStringLiteral("Tone"), QStringLiteral("Select")};
    // Device, bypass and selection are joined by one column for each conflicting control, here
    // time and tone, which makes five.
    ASSERT_EQ(model->columnCount(), headers.size());
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), headers.at(c));
    EXPECT_EQ(model->ctlPosForColumn(1), -1);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_LT(model->devices().at(0)->uniqueId(), model->devices().at(1)->uniqueId());
    // Rows are ordered by unique id, and either amplifier may have the lower one. With two rows,
    // the other device is at 1 - rowOfB.
    const int rowOfB = model->devices().at(0) == ampB ? 0 : 1;
    EXPECT_EQ(model->data(model->index(rowOfB, 1)).toString(), QStringLiteral("On"));
    EXPECT_EQ(model->data(model->index(1 - rowOfB, 1)).toString(), QStringLiteral("Off"));
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model->data(model->index(0, 1), Qt::TextAlignmentRole).toInt(), right);
    EXPECT_EQ(model->data(model->index(0, 2), Qt::TextAlignmentRole).toInt(), right);
    EXPECT_EQ(model->data(model->index(0, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // Only the selection column can be edited; the values are there to compare.
    EXPECT_EQ(model->flags(model->index(0, 4)), Qt::ItemIsEnabled | Qt::ItemIsEditable);
    EXPECT_EQ(model->flags(model->index(0, 2)), Qt::ItemIsEnabled);

    // The first row is selected; selecting it again changes nothing, another row moves the selection.
    EXPECT_EQ(model->selectedRow(), 0);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model->setData(model->index(0, 4), true));
    // The call above returned true although nothing changed, so the return value means accepted
    // and not changed.
    EXPECT_TRUE(changed.isEmpty());
    // A row cannot be deselected directly, since that could leave no source to copy from. The
    // selection only moves when another row is set to true.
    EXPECT_FALSE(model->setData(model->index(1, 4), false));
    EXPECT_FALSE(model->setData(model->index(1, 2), true));
    EXPECT_TRUE(model->setData(model->index(1, 4), true));
    // A move touches two rows, the one losing the selection and the one gaining it, hence two
    // signals.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(model->data(model->index(1, 4)).toBool());
    EXPECT_FALSE(model->data(model->index(0, 4)).toBool());

    // Cancel leaves the conflict; OK copies from the selected device.
    dialog.buttonBox()->button(QDialogButtonBox::Cancel)->click();
    // The selection had been moved before Cancel, so this also shows that choosing a row does not
    // write to the devices.
    EXPECT_EQ(syncer->valueState(), ValueState::InSyncConflict);
    // Picks B explicitly, as the checks above left row 1 selected and that may be A.
    model->setData(model->index(rowOfB, 4), true);
    dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(waitFor([&] { return settled(syncer); }, 10000));
    // A now holds B's bypass and its delay of 960, so the values went from the selected device to
    // the other one.
    EXPECT_TRUE(storedValues(ampA).isBypass);
    EXPECT_EQ(storedValues(ampA).ctlValues.value(DelayPos).value.toUInt(), 960u);
    syncer->unregisterInterest();
}
