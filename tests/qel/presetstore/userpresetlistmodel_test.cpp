/*
 * Tests the list model of a device's user presets against virtual amplifiers that answer with a
 * delay. An edit, a menu action or a drop on the model sends a request, announced by
 * startedSending and ended by finishedSending or failedSending, and the changed rows come from the
 * device's list when it is read anew. The tests therefore wait for signals before they look at
 * rows. Lifetimes matter: the amplifiers have to outlive the manager, and the model testers have
 * to go before the models they watch.
 */
#include "qel/presetstore/userpresetlistmodel.h"

#include "qel/preset/deviceuserpresetmimedata.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Model = Qel::UserPresetListModel;
using namespace std::chrono_literals;

namespace {

std::unique_ptr<Zan::DPreset> presetNamed(const QString &name)
{
    std::unique_ptr<Zan::DPreset> preset(Qel::Amp2::buildEmptyPreset(projectTestRepository(), DAGlobalBin::SpecVYK260K));
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, name, false);
    return preset;
}

// Includes the placeholder row if there is one, so a test that has started an insertion must cut
// it off before comparing.
QStringList rowNames(const Model &model)
{
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.index(r, Model::ColName).data().toString();
    return names;
}

// Keeps the order of every reorder command it is sent.
class OrderRecordingAmp2 : public RefusingAmp2Device
{
public:
    using RefusingAmp2Device::RefusingAmp2Device;

    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override
    {
        const Zan::BasicHeader header(cmd.header->data());
        // Only preset-list messages that are not requests and carry more than four data bytes are
        // recorded. What follows those four bytes is the order, one position byte per preset.
        // Recording comes before the base class handles the command, so an order is kept even when
        // the device then refuses it.
        if (header.msgTypeEnum() == Zan::BasicHeader::MsgPresetList && !header.isFlagSet(Zan::BasicHeader::REQ)
            && header.msgData().size() > 4)
            orders.append(header.msgData().mid(4));
        return RefusingAmp2Device::executeCmd(cmd);
    }

    // One entry per command sent, so the size also shows whether a step sent its order exactly
    // once.
    QList<QByteArray> orders;
};

// The amplifiers come first, so that they outlive the manager that speaks to them.
struct Amplifiers
{
    std::unique_ptr<OrderRecordingAmp2> amp = VirtualAmp2::makeAmplifier<OrderRecordingAmp2>(projectTestRepository());
    std::unique_ptr<RefusingAmp2Device> other = refusingAmp2Device();
};

// Two logical-channel amplifiers behind a device manager that builds the user-preset models.
class UserPresetListModelTest : public ::testing::Test, protected Amplifiers
{
protected:
    UserPresetListModelTest() { Model::installAsDeviceManagerModel(); }
    // The creator is set for the DeviceManager class as a whole, not for one manager. Resetting it
    // keeps this model from being built in tests that run later in the same process.
    ~UserPresetListModelTest() override { Qel::DeviceManager::setUserPresetListModelCreator({}); }

    // The device's model once its list shows these presets.
    Model *modelWith(RefusingAmp2Device *device, const QStringList &names)
    {
        // The presets are placed on the device before the manager learns of it, so they are
        // already there when its list is first read.
        for (const QString &name : names)
            device->addPreset(presetNamed(name).get(), true);
        device->setAnswerDelay(1ms);
        devices.injectDevice(device);
        Model *model = devices.userPresetListModelForDevice(device);
        if (!model)
            return nullptr;
        // In Fatal mode the tester aborts the run as soon as the model breaks the rules of
        // QAbstractItemModel, for example by changing rows without announcing it.
        testers.push_back(std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        // The rows appear only after the device has answered. A timeout is recorded as a failure
        // but the model is still returned; a null result means that the manager has no model for
        // the device.
        if (!waitFor([&] { return model->isReady() && model->rowCount() == names.size(); }))
            ADD_FAILURE() << "rows " << rowNames(*model).join(',').toStdString();
        return model;
    }

    // Runs the step and waits until the model is idle again with its list read anew.
    static bool settles(Model *model, const std::function<void()> &step)
    {
        // The spies are created before the step runs, so signals sent from within the step are
        // counted as well.
        QSignalSpy finished(model, &Model::finishedSending);
        QSignalSpy failed(model, &Model::failedSending);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        step();
        // The end of sending alone is not enough, as the list may still have to be read again,
        // hence the wait for a reset too. A failure ends the wait at once instead of using up the
        // ten seconds, and then makes the result false.
        return waitFor([&] { return (finished.count() > 0 && reset.count() > 0) || failed.count() > 0; }, 10000)
            && failed.isEmpty();
    }

    // The enum value serves as the position in the row's action list. For a row without that
    // action, value() gives a null pointer.
    static QAction *action(Model *model, int row, Model::Action which)
    {
        return model->actionsForRow(row).value(which);
    }

    // As a member it is destroyed before the Amplifiers base class, so the devices are still alive
    // while the manager shuts down.
    Qel::DeviceManager devices{const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                               QHostAddress(QStringLiteral("127.0.0.1"))};
    // Declared after the manager and so destroyed before it, while the models still exist. A test
    // that destroys an amplifier early has to remove its tester by hand first.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

} // namespace

TEST_F(UserPresetListModelTest, RowsAndPlaceholder)
{
    Model *model = modelWith(amp.get(), {"Alpha", "Beta"});
    ASSERT_TRUE(model);
    // Asking again must give the same model, so that views of one device share its state.
    EXPECT_EQ(devices.userPresetListModelForDevice(amp.get()), model);
    EXPECT_EQ(rowNames(*model), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->index(0, Model::ColName).data(Model::EditorTypeRole).toString(), "validated");
    EXPECT_EQ(model->index(0, Model::ColMenu).data(Model::EditorTypeRole).toString(), "menu");
    // The menu column and the context menu of the other columns offer the very same action
    // objects, so a change to an action shows in both places.
    EXPECT_EQ(model->index(1, Model::ColMenu).data(Model::ValueListRole).value<QList<QAction *>>(), model->actionsForRow(1));
    EXPECT_EQ(model->index(1, Model::ColBase).data(Model::ContextActionsRole).value<QList<QAction *>>(),
              model->actionsForRow(1));
    EXPECT_EQ(action(model, 0, Model::Recall)->text(), "Recall \"Alpha\"");
    EXPECT_EQ(action(model, 1, Model::Delete)->text(), "Delete \"Beta\"");
    // This type has no reorder support in its firmware's rules: the move entries stay hidden, the rename
    // entry and the separator before Delete show.
    EXPECT_FALSE(action(model, 0, Model::MoveDown)->isVisible());
    EXPECT_FALSE(action(model, 1, Model::MoveUp)->isVisible());
    EXPECT_TRUE(action(model, 0, Model::Rename)->isVisible());
    EXPECT_TRUE(action(model, 0, Model::DeleteSeparator)->isVisible());
    // The rename action sends nothing to the device. It only passes on the preset's index, and the
    // name itself comes in later through setData.
    QSignalSpy renameRequested(model, &Model::presetRenameRequested);
    action(model, 1, Model::Rename)->trigger();
    ASSERT_EQ(renameRequested.count(), 1);
    EXPECT_EQ(renameRequested.at(0).at(0).value<Zan::PresetInfoList::Index>(), amp->presetInfoList().presetIdx(1));
    // An index that is not in the list gives the row after the last one, here 2 with two presets,
    // and not -1.
    EXPECT_EQ(model->rowByIdx(Zan::PresetInfoList::Index(200, true, 9)), 2);
    EXPECT_TRUE(model->flags(model->index(0, Model::ColName)) & Qt::ItemIsEditable);

    const QString suggestion = devices.syncerForDevice(amp.get())->presetNamingSuggestion();
    // Started twice in a row: the second call has to return the placeholder that is already there.
    model->startInsertion();
    const QModelIndex placeholder = model->startInsertion();
    EXPECT_EQ(model->rowCount(), 3) << "a second start shows no second placeholder";
    EXPECT_TRUE(model->refersToInsertion(placeholder));
    EXPECT_EQ(placeholder.data(Qt::EditRole).toString(), suggestion);
    // The placeholder stands for no stored preset, so it has neither a state nor any actions to
    // offer.
    EXPECT_FALSE(model->index(2, Model::ColState).data().isValid());
    EXPECT_FALSE(model->index(2, Model::ColMenu).data(Model::ContextActionsRole).isValid());
    EXPECT_TRUE(model->flags(placeholder) & Qt::ItemIsEditable);

    // Naming the placeholder stores the device's state; the row stays until the caller ends the naming.
    ASSERT_TRUE(settles(model, [&] { EXPECT_TRUE(model->setData(placeholder, "Gamma")); }));
    // The stored preset is now the third row and the placeholder the fourth. revert() ends the
    // naming and takes away only the placeholder.
    EXPECT_EQ(rowNames(*model).mid(0, 3), QStringList({"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(model->rowCount(), 4);
    model->revert();
    EXPECT_EQ(model->rowCount(), 3);
}

TEST_F(UserPresetListModelTest, EditsGoToTheDeviceAndComeBackWithItsList)
{
    Model *model = modelWith(amp.get(), {"A", "B", "C"});
    ASSERT_TRUE(model);
    struct Step
    {
        const char *name;
        std::function<void()> act;
        QStringList expected;
    };
    // The steps build on one another: the deletion starts from the list that the rename left, so
    // removing row 0 leaves "Bee" and "C".
    const std::vector<Step> steps = {
        {"rename the middle row", [&] { model->setData(model->index(1, 0), "Bee"); }, {"A", "Bee", "C"}},
        {"delete the first row", [&] { action(model, 0, Model::Delete)->trigger(); }, {"Bee", "C"}},
    };
    for (const Step &s : steps) {
        ASSERT_TRUE(settles(model, s.act)) << s.name;
        EXPECT_TRUE(waitFor([&] { return rowNames(*model) == s.expected; })) << s.name << ": "
                                                                             << rowNames(*model).join(',').toStdString();
        // The device's own list is compared as well, since the model could show the right rows
        // without the change having been stored.
        EXPECT_EQ(amp->presetInfoList().names(), s.expected) << s.name;
        EXPECT_TRUE(model->busyText().isEmpty()) << s.name;
    }

    QSignalSpy finished(model, &Model::finishedSending);
    action(model, 1, Model::Recall)->trigger();
    // The end of the request and the new active state reach the model separately, so the wait
    // covers both.
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1 && model->index(1, Model::ColState).data() == "active"; }))
        << model->index(1, Model::ColState).data().toString().toStdString();
    EXPECT_EQ(model->index(1, Model::ColState).data(Qt::ToolTipRole).toString(), "Preset is currently active");
    EXPECT_EQ(model->index(0, Model::ColState).data().toString(), QString());

    QSignalSpy stateChanged(model, &QAbstractItemModel::dataChanged);
    // Marks the preset as modified on the device itself, without going through the model. There is
    // no wait here, so dataChanged has to arrive within the call.
    amp->setActivePreset(amp->presetInfoList().presetIdx(1), Zan::PresetInfoList::Index(), true);
    ASSERT_FALSE(stateChanged.isEmpty());
    // The whole state column is reported, from the first row to the last, as one row can lose the
    // active mark while another gains it.
    EXPECT_EQ(stateChanged.last().at(0).toModelIndex(), model->index(0, Model::ColState));
    EXPECT_EQ(stateChanged.last().at(1).toModelIndex(), model->index(1, Model::ColState));
    EXPECT_EQ(model->index(1, Model::ColState).data().toString(), "active*");
    EXPECT_EQ(model->index(1, Model::ColState).data(Qt::ToolTipRole).toString(),
              "A modified version of the preset is currently active");
    // 130 is Qt::AlignRight (2) plus Qt::AlignVCenter (128).
    EXPECT_EQ(model->index(1, Model::ColState).data(Qt::TextAlignmentRole).toInt(), 130);
}

// The logical-channel amplifier refuses the reorder command, which its type's rules do not offer: what
// counts is the order the model sends, and the report of the refusal.
TEST_F(UserPresetListModelTest, ReordersSendTheNewOrderOfPositions)
{
    Model *model = modelWith(amp.get(), {"A", "B", "C"});
    ASSERT_TRUE(model);
    // The refused reorders leave the device's list as it was, so a row keeps the same index
    // through all the cases.
    const auto slot = [this](int row) { return amp->presetInfoList().presetIdx(row); };
    const auto drag = [model](int row, int to) {
        // Two cells of one row are dragged, yet the payload must hold that preset once. Counting
        // cells instead of rows would send its position twice.
        std::unique_ptr<QMimeData> payload(model->mimeData({model->index(row, 0), model->index(row, 3)}));
        EXPECT_EQ(static_cast<Qel::UserPresetMimeData *>(payload.get())->presetIdxs().size(), 1);
        // A drop onto a preset, meaning with a valid parent, is refused; only the gaps between
        // rows are targets. Copying within one device is refused as well.
        EXPECT_FALSE(model->canDropMimeData(payload.get(), Qt::MoveAction, -1, 0, model->index(0, 0)));
        EXPECT_FALSE(model->canDropMimeData(payload.get(), Qt::CopyAction, to, 0, {}));
        // The type's rules deny reordering, which the view asks first; the drop itself goes through.
        EXPECT_FALSE(model->canDropMimeData(payload.get(), Qt::MoveAction, to, 0, {}));
        EXPECT_TRUE(model->dropMimeData(payload.get(), Qt::MoveAction, to, 0, {}));
    };
    struct Case
    {
        const char *name;
        std::function<void()> act;
        QVector<int> rows; // the rows in the order sent
        const char *busy;
    };
    // For drags the target counts gaps, not rows: with three rows, gap 3 lies after the last, so
    // moving row 0 there gives 1, 2, 0. Gap 1 lies just before row 1, so that drag changes
    // nothing, but the unchanged order is sent all the same. A dragged slot that is no longer in
    // the list is left out, which also gives the unchanged order.
    const std::vector<Case> cases = {
        {"first row down", [&] { model->onMoveDownTriggered(slot(0)); }, {1, 0, 2}, "Swapping Preset Positions 0 and 1..."},
        {"last row up", [&] { model->onMoveUpTriggered(slot(2)); }, {0, 2, 1}, "Swapping Preset Positions 2 and 1..."},
        {"first row up: nothing", [&] { model->onMoveUpTriggered(slot(0)); }, {}, nullptr},
        {"drag the first row to the gap after the last", [&] { drag(0, 3); }, {1, 2, 0}, "Reordering Presets..."},
        {"drag the last row to the top", [&] { drag(2, 0); }, {2, 0, 1}, "Reordering Presets..."},
        {"drag the middle row onto its own place", [&] { drag(1, 1); }, {0, 1, 2}, "Reordering Presets..."},
        {"drag a slot the list no longer holds",
         [&] {
             const Qel::DeviceUserPresetMimeData gone(devices.syncerForDevice(amp.get())->presetListSyncer(),
                                                      {Zan::PresetInfoList::Index(250, true, 0)});
             EXPECT_TRUE(model->dropMimeData(&gone, Qt::MoveAction, 0, 0, {}));
         },
         {0, 1, 2}, "Reordering Presets..."},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that the size check below sees only the order sent by this
        // one.
        amp->orders.clear();
        QSignalSpy started(model, &Model::startedSending);
        QSignalSpy failed(model, &Model::failedSending);
        c.act();
        // An empty row list means that the step must send nothing. No signal can be waited for
        // then, so the test gives a request a short time to appear and goes on to the next case.
        if (c.rows.isEmpty()) {
            QTest::qWait(20);
            EXPECT_TRUE(started.isEmpty()) << c.name;
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return failed.count() == 1; })) << c.name;
        ASSERT_EQ(started.count(), 1) << c.name;
        EXPECT_EQ(started.at(0).at(0).toString(), c.busy) << c.name;
        // The cases are written in rows, but the command carries device positions, so each row is
        // translated through its index. The result is one byte per preset.
        QByteArray expected;
        for (int r : c.rows)
            expected.append(char(slot(r).position));
        ASSERT_EQ(amp->orders.size(), 1) << c.name;
        EXPECT_EQ(amp->orders.at(0), expected) << c.name;
        EXPECT_TRUE(failed.at(0).at(0).toString().startsWith("<h3>Failed Reordering Presets:</h3><p>Our request was "
                                                              "rejected by \"Amp Two\""))
            << c.name << failed.at(0).at(0).toString().toStdString();
    }
}

TEST_F(UserPresetListModelTest, CopiesFromAnotherDeviceUnderFreeNames)
{
    // Presets of one name copied in one go must not land on the device under one name.
    struct Case
    {
        const char *name;
        QStringList source;
        QStringList target;
        QStringList expected;
    };
    // Free names have to be sought among the device's presets and those already placed by the same
    // copy. With "Mix" twice, the first keeps its name and the second becomes "Mix 1"; with "A"
    // twice onto a device that has "A", they become "A 1" and "A 2".
    const std::vector<Case> cases = {
        {"new names", {"One", "Two"}, {"A"}, {"A", "One", "Two"}},
        {"a name the device has", {"A"}, {"A"}, {"A", "A 1"}},
        {"two of one name", {"Mix", "Mix"}, {"A"}, {"A", "Mix", "Mix 1"}},
        {"two of a name the device has", {"A", "A"}, {"A"}, {"A", "A 1", "A 2"}},
    };
    for (const Case &c : cases) {
        Amplifiers fresh;
        Model *source = modelWith(fresh.other.get(), c.source);
        Model *target = modelWith(fresh.amp.get(), c.target);
        ASSERT_TRUE(source && target) << c.name;
        QModelIndexList dragged;
        for (int r = 0; r < source->rowCount(); ++r)
            dragged << source->index(r, 0);
        std::unique_ptr<QMimeData> payload(source->mimeData(dragged));
        // Presets can only be copied to another device, not moved there, so the move action is
        // refused. Row -1 stands for a drop that is not aimed at a particular row.
        EXPECT_FALSE(target->canDropMimeData(payload.get(), Qt::MoveAction, 0, 0, {})) << c.name;
        ASSERT_TRUE(target->canDropMimeData(payload.get(), Qt::CopyAction, -1, 0, {})) << c.name;
        ASSERT_TRUE(settles(target, [&] { target->dropMimeData(payload.get(), Qt::CopyAction, -1, 0, {}); })) << c.name;
        EXPECT_TRUE(waitFor([&] { return rowNames(*target) == c.expected; }))
            << c.name << ": " << rowNames(*target).join(',').toStdString();
        // The amplifiers of this case end with the loop body, so the testers have to be released
        // here, while the models they watch still exist.
        testers.clear();
    }
}

TEST_F(UserPresetListModelTest, AFailedRequestGivesTheReportWithItsReason)
{
    struct Case
    {
        const char *name;
        std::function<void(Model *, Model *)> act;
        QString report;
    };
    // The heading names the action, and for a copy also the phase in which it failed. The text
    // tells a refusal, which has an error code, from a missing answer, which is reported as a
    // timeout.
    const std::vector<Case> cases = {
        {"refused delete",
         [this](Model *model, Model *) {
             amp->refusals = {{Zan::BasicHeader::MsgErasePreset, 0, Zan::DeviceError::Busy}};
             action(model, 0, Model::Delete)->trigger();
         },
         "<h3>Failed Deleting Preset \"A\":</h3><p>Our request was rejected by \"Amp Two\" (error code 3)</p>"},
        {"refused copy write",
         [this](Model *model, Model *source) {
             // Two presets are copied so that there is more than one write that could fail, yet
             // the user must see a single report.
             amp->refusals = {{Zan::BasicHeader::MsgPreset, 0, Zan::DeviceError::OutOfResource, true}};
             std::unique_ptr<QMimeData> payload(source->mimeData({source->index(0, 0), source->index(1, 0)}));
             model->dropMimeData(payload.get(), Qt::CopyAction, -1, 0, {});
         },
         "<h3>Failed Copying Presets (writing):</h3><p>Our request was rejected by \"Amp Two\" (error code 4)</p>"},
        {"delete on a device that stopped answering",
         [this](Model *model, Model *) {
             amp->setOnline(false);
             action(model, 0, Model::Delete)->trigger();
         },
         "<h3>Failed Deleting Preset \"A\":</h3><p>Our request to \"Amp Two\" timed out</p>"},
        {"copy from a device that stopped answering",
         [this](Model *model, Model *source) {
             // A copy reads from the source before it writes to the target. With the source silent
             // it fails while reading, and the target's list stays as it was.
             other->setOnline(false);
             std::unique_ptr<QMimeData> payload(source->mimeData({source->index(0, 0)}));
             model->dropMimeData(payload.get(), Qt::CopyAction, -1, 0, {});
         },
         "<h3>Failed Copying Presets (reading):</h3><p>Our request to \"Amp Two\" timed out</p>"},
    };
    for (const Case &c : cases) {
        // Each case gets new amplifiers, because refusals, the offline state and the presets would
        // otherwise carry over. The old ones are destroyed by these assignments, which is why the
        // testers are cleared at the end of the loop body.
        amp = VirtualAmp2::makeAmplifier<OrderRecordingAmp2>(projectTestRepository());
        other = refusingAmp2Device();
        Model *model = modelWith(amp.get(), {"A", "B"});
        Model *source = modelWith(other.get(), {"X", "Y"});
        ASSERT_TRUE(model && source) << c.name;
        QSignalSpy failed(model, &Model::failedSending);
        c.act(model, source);
        ASSERT_TRUE(waitFor([&] { return failed.count() > 0; }, 10000)) << c.name;
        // Gives a second failure of the same copy time to be reported before the count is checked.
        QTest::qWait(50);
        EXPECT_EQ(failed.count(), 1) << c.name << ": only the first failure of a copy is reported";
        EXPECT_EQ(failed.at(0).at(0).toString(), c.report) << c.name;
        EXPECT_TRUE(model->busyText().isEmpty()) << c.name;
        EXPECT_EQ(rowNames(*model), QStringList({"A", "B"})) << c.name;
        testers.clear();
    }
}

TEST_F(UserPresetListModelTest, APayloadWhoseDeviceWentAwayIsRefused)
{
    Model *target = modelWith(amp.get(), {"A"});
    Model *source = modelWith(other.get(), {"X"});
    ASSERT_TRUE(target && source);
    std::unique_ptr<QMimeData> payload(source->mimeData({source->index(0, 0)}));
    // The source's model was built second, so its tester is the last in the list. It has to go
    // before the device is destroyed.
    testers.pop_back();
    other.reset();
    QSignalSpy started(target, &Model::startedSending);
    // Both the query and the drop itself must refuse: a drop can reach the model without the
    // query, and the payload still refers to the device that is gone.
    EXPECT_FALSE(target->canDropMimeData(payload.get(), Qt::CopyAction, -1, 0, {}));
    EXPECT_FALSE(target->dropMimeData(payload.get(), Qt::CopyAction, -1, 0, {}));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(target->busyText().isEmpty());
}

TEST_F(UserPresetListModelTest, ACopyOfNothingEndsAtOnce)
{
    Model *target = modelWith(amp.get(), {"A"});
    Model *source = modelWith(other.get(), {"X"});
    ASSERT_TRUE(target && source);
    std::unique_ptr<QMimeData> payload(source->mimeData({}));
    QSignalSpy finished(target, &Model::finishedSending);
    EXPECT_TRUE(target->dropMimeData(payload.get(), Qt::CopyAction, -1, 0, {}));
    // Checked without any waiting, so finishedSending has to be sent from within the drop. A copy
    // that waited for an answer here would leave the model busy, as no request goes out to bring
    // one.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(target->busyText().isEmpty());
}

TEST_F(UserPresetListModelTest, NamesAreRefusedUntilTheListIsInSync)
{
    // Sets the device up by hand instead of through modelWith, which waits until the model is
    // ready. This test needs the time before the first answer.
    amp->addPreset(presetNamed("A").get(), true);
    amp->setAnswerDelay(1ms);
    devices.injectDevice(amp.get());
    Model *model = devices.userPresetListModelForDevice(amp.get());
    ASSERT_TRUE(model);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_FALSE(model->isReady());
    const QModelIndex placeholder = model->startInsertion();
    EXPECT_FALSE(model->setData(placeholder, "New"));
    // Two rows are expected although the device holds one preset: the placeholder begun before the
    // list arrived has to survive the rebuild and move behind "A".
    ASSERT_TRUE(waitFor([&] { return model->isReady() && model->rowCount() == 2; }));
    EXPECT_TRUE(model->refersToInsertion(model->index(1, 0))) << "a rebuild keeps the placeholder";
    // Only the edit role renames a preset. The same call with the default role, which is
    // Qt::EditRole, is accepted below and starts sending at once.
    EXPECT_FALSE(model->setData(model->index(0, 0), "B", Qt::DisplayRole));
    QSignalSpy started(model, &Model::startedSending);
    EXPECT_TRUE(model->setData(model->index(0, 0), "B"));
    EXPECT_EQ(started.count(), 1);
}
