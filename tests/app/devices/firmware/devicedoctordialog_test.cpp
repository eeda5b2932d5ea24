/*
 * Drives the device doctor dialog against in-memory devices and compares its columns, tables,
 * buttons and message boxes with what the component records call for. The fixtures load those
 * records and one preset list per component through a fake communicator; a test then builds the
 * dialog, picks options by widget object name and calls accept. Results are read back from the
 * queued commands, the submitted device data and the boxes taken by the prompter. Preset repair
 * runs asynchronously, so those tests play the device's answers and wait, while the name and
 * firmware steps have ended when accept returns. The device must be filled before the dialog is
 * constructed.
 */
#include "app/devices/firmware/devicedoctordialog.h"
#include "app/devices/firmware/firmwareupdatedialog.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/submitdevicedatarequest.h"

#include "support/app/apptest.h"
#include "support/app/modaldriver.h"
#include "support/logcapture.h"
#include "support/presetlistsyncerfixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <functional>

using Zan::FirmwareVersionNumber;

// The device doctor over device doubles: columns per disagreement, the options moving presets between
// the kept and removed tables, the repair chain read from the commands the device was sent.
namespace {

constexpr Zan::DeviceTypeId JovType{140};
// The eight leading characters are the tag by which a file's firmware family is judged; the 3000
// bytes behind them are filler.
const QByteArray JovImage = QByteArray(")JOV)FWU") + QByteArray(3000, '\x5a');

// The defaults give components that agree on type, vendor, variant and firmware, so a test that
// passes nothing but two different names creates a disagreement on names alone.
Zan::tDeviceData component(const char *name, const FirmwareVersionNumber &firmware = {1, 0, 3, 0},
                           int typeId = JovType.value())
{
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(typeId);
    record.firmwareVersion = firmware.toUint32();
    record.vendorId = Zan::VendorId(1);
    record.firmwareVariant = 1;
    // qstrncpy writes at most size - 1 characters and then a terminating zero, so a longer name is
    // cut rather than left unterminated.
    qstrncpy(record.name.data(), name, record.name.size());
    return record;
}

// One list entry: slot position (factory bank 0) and compatibility state.
struct Entry
{
    int position;
    // Becomes the flags byte of the list record: 1 gives 2, 2 gives 4 and other values give 0.
    // State 2 is the one the option tests treat as incompatible.
    int state = 0;
};

// Builds the message data of one preset list answer: a fixed eight-byte head, then one serialized
// record per entry in the order given. Entry {2, 2} turns into flags 4, position 2 and the name
// "P2". Keep the order of the entries, because the tables are later compared row by row.
QByteArray listAnswerWithStates(const QList<Entry> &entries)
{
    QByteArray data = bytes({0x50, 0, 0, 0, 4, 7, 0, 0});
    for (const Entry &e : entries) {
        Zan::tPresetInfo2 r;
        r.flags = quint8(e.state == 2 ? 4 : e.state == 1 ? 2 : 0);
        r.position = quint8(e.position);
        // The temporary QByteArray lives until the end of this statement, which is long enough for
        // the copy from constData().
        qstrncpy(r.name.data(), QByteArray("P" + QByteArray::number(e.position)).constData(), r.name.size());
        data += r.toBytes();
    }
    return data;
}

// Looks up a descendant by object name, so the strings used in the tests must match the names set
// on the dialog's widgets. A miss is recorded as a failure with the name and null is returned, as
// a function with a return value cannot use ASSERT_TRUE.
template <class W>
W *child(QWidget *parent, const char *name)
{
    W *found = parent->findChild<W *>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// The slot positions a table shows, top down.
QList<int> positionsIn(QTableView *table)
{
    // Reads the model instead of the painted text: column 0 carries the preset's Index under
    // Qt::UserRole. A table without rows gives an empty list, which the reset option expects of
    // the kept table.
    QList<int> positions;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        positions << table->model()->index(row, 0).data(Qt::UserRole).value<Zan::PresetInfoList::Index>().position;
    return positions;
}

// The using declaration makes the inherited setter callable from the fixture, which is not derived
// from the device.
class SyncedDevice : public ActiveStateDevice
{
public:
    using ActiveStateDevice::ActiveStateDevice;
    using Zan::Device::setPresetListSyncer;
};

class DeviceDoctorTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Needed before addFirmwareFile runs, because QFile creates a missing file but not a
        // missing directory.
        ASSERT_TRUE(QDir().mkpath(firmwareDir()));
        device.setPresetListSyncer(&syncer);
    }
    void TearDown() override
    {
        // The syncer is declared after the device and therefore destroyed before it. Detaching it
        // here keeps the device from holding a pointer to a dead syncer while it is torn down.
        device.setPresetListSyncer(nullptr);
        AppTest::TearDown();
    }

    QString firmwareDir() const { return folder().filePath(QStringLiteral("firmware")); }
    void addFirmwareFile(const QString &name, const QByteArray &content = JovImage)
    {
        QFile file(QDir(firmwareDir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Drops the cached repository so that the next repository() call builds one over the
        // directory including the new file. A dialog keeps the pointer it was given, so add files
        // before constructing the dialog, or after the previous one is gone.
        m_repository.reset();
    }
    Qel::FirmwareRepositoryUniversal *repository()
    {
        if (!m_repository)
            m_repository = std::make_unique<Qel::FirmwareRepositoryUniversal>(firmwareDir(), firmwareDir());
        return m_repository.get();
    }

    // Gives the device these records and answers the list requests, one list per component.
    void setUpDevice(const QList<Zan::tDeviceData> &records, const QList<QList<Entry>> &lists)
    {
        // Component count, records and online bits come before the resync, which asks for one list
        // per component. The queue is emptied first so that answerLists can count from index 0,
        // and again at the end so that a test finds just the commands its dialog caused.
        device.setComponents(records.size());
        device.data = Zan::DeviceData(records);
        device.status = QBitArray(records.size(), true);
        communicator.queued.clear();
        syncer.resyncPresetList();
        answerLists(lists);
        communicator.queued.clear();
    }
    // List requests arrive one after another, so the list of component c is sent once the queue
    // has an entry at first + c. The offset skips commands queued earlier: after three erase
    // commands, first = 3 makes index 3 the request of component 0.
    void answerLists(const QList<QList<Entry>> &lists, int first = 0)
    {
        for (int c = 0; c < lists.size(); ++c) {
            // A timeout here leaves this helper but not the calling test, which runs on and
            // reports its own failures too.
            ASSERT_TRUE(waitFor([&] { return communicator.queued.size() > first + c; })) << "component " << c;
            emit communicator.receivedResponse(communicator.queued.at(first + c), v2Answer(),
                                               listAnswerWithStates(lists.at(c)));
            // qWait runs the event loop, so that timers and queued calls set off by this answer
            // get their turn before the next request is awaited.
            QTest::qWait(5);
        }
        QTest::qWait(20);
    }

    // The order of these members matters: the device takes the communicator's address and the
    // syncer the device's, and destruction runs in reverse.
    FakeCommunicator communicator;
    SyncedDevice device{&communicator};
    RecordingSyncer syncer{&device};
    std::unique_ptr<Qel::FirmwareRepositoryUniversal> m_repository;
};

// Three components: P0 everywhere; P2 everywhere but incompatible; P1 only on components 0 and 2.
const QList<QList<Entry>> ThreeLists = {
    {{0}, {2, 2}, {1}},
    {{0}, {2, 2}},
    {{0}, {2, 2}, {1}},
};

} // namespace

TEST_F(DeviceDoctorTest, ColumnsShowWhatTheComponentsDisagreeOn)
{
    struct Case
    {
        const char *what;
        QList<Zan::tDeviceData> records;
        QList<QList<Entry>> lists;
        bool presets, names;
    };
    const Case cases[] = {
        {"names only", {component("Amp"), component("Amp B")}, {{{0}}, {{0}}}, false, true},
        {"preset list only", {component("Amp"), component("Amp")}, {{{0}, {1}}, {{0}}}, true, false},
        {"all three columns but firmware: not directly connected",
         {component("Amp", {1, 0, 2, 0}), component("Amp B")}, {{{0}, {1}}, {{0}}}, true, true},
    };
    for (const Case &c : cases) {
        // The same device is refilled for each case. The dialog of the previous pass has left its
        // scope by then and cannot react to the change.
        setUpDevice(c.records, c.lists);
        DeviceDoctorDialog doctor(&device, repository());
        EXPECT_EQ(doctor.hasPresetLibColumn(), c.presets) << c.what;
        EXPECT_EQ(doctor.hasDeviceInfoColumn(), c.names) << c.what;
        EXPECT_FALSE(doctor.hasFirmwareColumn()) << c.what;
        EXPECT_EQ(doctor.windowTitle(), QStringLiteral("Device Doctor"));
    }
}

TEST_F(DeviceDoctorTest, DeviceWithoutDisagreementShowsNoColumnAndOnlyCloses)
{
    setUpDevice({component("Amp"), component("Amp")}, {{{0}}, {{0}}});
    DeviceDoctorDialog doctor(&device, repository());
    EXPECT_FALSE(doctor.hasPresetLibColumn() || doctor.hasDeviceInfoColumn() || doctor.hasFirmwareColumn());
    QPushButton *okay = child<QPushButton>(&doctor, "okayButton");
    EXPECT_TRUE(okay->isEnabled());
    EXPECT_TRUE(okay->isDefault());
    okay->click();
    EXPECT_FALSE(doctor.isRepairRunning());
    EXPECT_TRUE(communicator.queued.isEmpty());
    EXPECT_TRUE(device.submissions.empty());
    // The override cursor belongs to the whole application, so one left behind would outlive the
    // dialog and show up in later tests.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// P0 is on all three components and compatible, P2 is on all three but incompatible, and component
// 1 lacks P1. The first case therefore removes 2 and 1. Rows keep the order of component 0's list,
// hence {0, 2, 1} and not a sorted list.
TEST_F(DeviceDoctorTest, OptionsMovePresetsBetweenKeptAndRemoved)
{
    setUpDevice({component("Amp"), component("Amp"), component("Amp")}, ThreeLists);
    DeviceDoctorDialog doctor(&device, repository());
    ASSERT_TRUE(doctor.hasPresetLibColumn());
    QTableView *kept = child<QTableView>(&doctor, "presetsKeptTable");
    QTableView *removed = child<QTableView>(&doctor, "presetsRemovedTable");
    struct Case
    {
        const char *option;
        QList<int> kept;
        QList<int> removed;
    };
    const Case cases[] = {
        {"optPresetIncompleteAndIncompat", {0}, {2, 1}},
        {"optPresetResetFlash", {}, {0, 2, 1}},
        {"optPresetDoNothing", {0, 2, 1}, {}},
        {"optPresetOnlyIncomplete", {0, 2}, {1}},
    };
    // The default is the last case's option.
    EXPECT_TRUE(child<QRadioButton>(&doctor, "optPresetOnlyIncomplete")->isChecked());
    // Checked before the first click, so that the tables are known to be filled for the default
    // option and not just after a change of option.
    EXPECT_EQ(positionsIn(kept), QList<int>({0, 2}));
    EXPECT_EQ(positionsIn(removed), QList<int>({1}));
    // The sequence makes each click check a button that was not checked before, since clicking a
    // radio button that is already checked toggles nothing. The default option is returned to at
    // the end.
    for (const Case &c : cases) {
        child<QRadioButton>(&doctor, c.option)->click();
        EXPECT_EQ(positionsIn(kept), c.kept) << c.option;
        EXPECT_EQ(positionsIn(removed), c.removed) << c.option;
        // Names agree and the firmware column is absent, so the preset option alone decides
        // whether there is something to repair. QByteArray makes the comparison go by content
        // instead of by pointer.
        EXPECT_EQ(child<QPushButton>(&doctor, "okayButton")->isEnabled(),
                  QByteArray(c.option) != "optPresetDoNothing")
            << c.option;
    }
}

TEST_F(DeviceDoctorTest, RepairErasesEachPresetOnTheComponentsThatHoldIt)
{
    setUpDevice({component("Amp"), component("Amp"), component("Amp")}, ThreeLists);
    DeviceDoctorDialog doctor(&device, repository());
    child<QRadioButton>(&doctor, "optPresetIncompleteAndIncompat")->click();
    doctor.show();
    // accept starts the repair and returns while it is still running, so the checks below see the
    // busy state before a single command has been answered.
    doctor.accept();
    EXPECT_TRUE(doctor.isRepairRunning());
    EXPECT_FALSE(child<QPushButton>(&doctor, "okayButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&doctor, "cancelButton")->isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    // Escape does not leave the repair half done.
    doctor.reject();
    EXPECT_TRUE(doctor.isVisible());
    // The complete incompatible P2 goes from every component at once; P1 from components 0 and 2.
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() >= 4; }));
    struct Erase
    {
        int position;
        int component;
    };
    // Component id 255 addresses the whole device, so a complete preset costs one command, while
    // an incomplete one needs a command per holder. The sequence follows the removed table, {2,
    // 1}.
    const Erase expected[] = {{2, 255}, {1, 0}, {1, 2}};
    for (int i = 0; i < 3; ++i) {
        const Zan::DeviceCommand &cmd = communicator.queued.at(i);
        EXPECT_EQ(cmd.header->msgType(), Zan::BasicHeader::MsgErasePreset) << i;
        EXPECT_EQ(cmd.header->componentId(), expected[i].component) << i;
        EXPECT_EQ(cmd.header->msgData(), bytes({0, 0, quint8(expected[i].position), 0})) << i;
    }
    EXPECT_EQ(syncer.erased.size(), 3);
    // With a resync per erase, list requests would come between the erase commands, while the
    // answers below count on the first one being at index 3.
    for (const RecordingSyncer::Erase &e : syncer.erased)
        EXPECT_TRUE(e.skipResync);
    for (int i = 0; i < 3; ++i)
        emit communicator.receivedResponse(communicator.queued.at(i), v2Answer(), {});
    // Then the list is read again, and the repair ends.
    answerLists({{{0}}, {{0}}, {{0}}}, 3);
    ASSERT_TRUE(waitFor([&] { return !doctor.isRepairRunning(); }));
    EXPECT_FALSE(doctor.isVisible());
    // A completed repair also leaves Rejected as the result, so the dialog code does not tell a
    // caller that something was repaired.
    EXPECT_EQ(doctor.result(), QDialog::Rejected);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(DeviceDoctorTest, ResetFlashErasesTheUserPresetsAndSettings)
{
    setUpDevice({component("Amp"), component("Amp"), component("Amp")}, ThreeLists);
    DeviceDoctorDialog doctor(&device, repository());
    child<QRadioButton>(&doctor, "optPresetResetFlash")->click();
    doctor.accept();
    ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
    const Zan::DeviceCommand &erase = communicator.queued.at(0);
    EXPECT_EQ(erase.header->msgType(), Zan::BasicHeader::MsgEraseFlash);
    // Flag value 8: the user presets and settings only.
    EXPECT_EQ(erase.header->msgData(), bytes({0, 1, 0, 0}));
    // Nothing goes through the syncer's single erase, although all three presets are in the
    // removed table: one command covers them.
    EXPECT_TRUE(syncer.erased.isEmpty());
    emit communicator.receivedResponse(erase, v2Answer(), {});
    // Unlike after single erases, the repair ends here without a new preset list having been
    // answered.
    ASSERT_TRUE(waitFor([&] { return !doctor.isRepairRunning(); }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DeviceDoctorTest, FailedEraseEndsWithOneBoxAndNoNameRepair)
{
    // The names differ as well as the preset lists. The empty submissions list at the end thus
    // proves that the failed erase stopped the chain before the name step.
    setUpDevice({component("Amp"), component("Amp B"), component("Amp")}, ThreeLists);
    DeviceDoctorDialog doctor(&device, repository());
    prompter.answer(QStringLiteral("OK"));
    doctor.accept();
    ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
    // The default option removes P1, which components 0 and 2 hold. Timing out the first of these
    // erase commands must be enough to end the repair, and with a single box.
    emit communicator.cmdTimedOut(communicator.queued.at(0));
    ASSERT_TRUE(waitFor([&] { return !doctor.isRepairRunning(); }));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Failed Repairing Preset Library"));
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Request to \"Amp\" timed out while repairing Preset Library."));
    EXPECT_TRUE(device.submissions.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DeviceDoctorTest, FailureReasonsGiveTheirTexts)
{
    setUpDevice({component("Amp"), component("Amp B")}, {{{0}}, {{0}}});
    const std::pair<Zan::AbstractRequest::FailureReason, const char *> cases[] = {
        {Zan::AbstractRequest::Rejected, "Request to \"Amp\" was rejected by the device while repairing Device Info."},
        {Zan::AbstractRequest::TimedOut, "Request to \"Amp\" timed out while repairing Device Info."},
        {Zan::AbstractRequest::ProcessingError, "Repairing Device Info on \"Amp\" failed due to a system error."},
        {Zan::AbstractRequest::Aborted, "Repairing Device Info on \"Amp\" failed:\nRequest was aborted."},
    };
    // showErrorMsg is called directly, so no request has to be made to fail in these four ways.
    // The texts quote "Amp", the name of component 0, although component 1 is called "Amp B".
    for (const auto &[reason, text] : cases) {
        DeviceDoctorDialog doctor(&device, repository());
        // Clearing the recorded boxes makes index 0 the box of the current reason.
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        doctor.showErrorMsg(reason, QStringLiteral("Device Info"));
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Failed Repairing Device Info"));
        EXPECT_EQ(prompter.shown[0].text, QString::fromLatin1(text));
    }
}

TEST_F(DeviceDoctorTest, SelectedNameGoesToEveryComponent)
{
    setUpDevice({component("Amp"), component("Amp B"), component("Amp")}, {{{0}}, {{0}}, {{0}}});
    DeviceDoctorDialog doctor(&device, repository());
    ASSERT_TRUE(doctor.hasDeviceInfoColumn());
    auto *table = child<QTableView>(&doctor, "deviceNameTable");
    // Row 0 is selected from the start, so confirming without a choice would mean "Amp". Selecting
    // row 1 makes the submitted name differ from that default.
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 0);
    table->selectRow(1);
    doctor.accept();
    // One submission to component 255 serves all three components. The double records it at once,
    // so the repair is over without waiting.
    ASSERT_EQ(device.submissions.size(), 1u);
    EXPECT_EQ(device.submissions[0].component, 255);
    EXPECT_EQ(device.submissions[0].data.name(), QStringLiteral("Amp B"));
    EXPECT_FALSE(doctor.isRepairRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DeviceDoctorTest, NameTheDeviceRefusesEndsWithOneBox)
{
    // A component without a name: an empty name is no device name.
    setUpDevice({component("Amp"), component("")}, {{{0}}, {{0}}});
    DeviceDoctorDialog doctor(&device, repository());
    child<QTableView>(&doctor, "deviceNameTable")->selectRow(1);
    prompter.answer(QStringLiteral("OK"));
    doctor.accept();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Failed Repairing Device Info"));
    EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("The name \"\" cannot be given to \"Amp\"")))
        << prompter.shown[0].text.toStdString();
    // The refusal has to come before the data is handed to the device.
    EXPECT_TRUE(device.submissions.empty());
    EXPECT_FALSE(doctor.isRepairRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DeviceDoctorTest, EmptyNameSelectionIsLoggedAndNothingIsSent)
{
    setUpDevice({component("Amp"), component("Amp B")}, {{{0}}, {{0}}});
    DeviceDoctorDialog doctor(&device, repository());
    // Clears the selection while the option to use a name stays checked, so accept finds no name
    // to send. No box answer is scripted, as the case ends with a log line.
    child<QTableView>(&doctor, "deviceNameTable")->clearSelection();
    LogCapture log;
    doctor.accept();
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Unexpected empty selection for"}));
    EXPECT_TRUE(device.submissions.empty());
    EXPECT_FALSE(doctor.isRepairRunning());
}

TEST_F(DeviceDoctorTest, RepairButtonFollowsTheChoiceAndTheOnlineState)
{
    setUpDevice({component("Amp"), component("Amp B")}, {{{0}}, {{0}}});
    DeviceDoctorDialog doctor(&device, repository());
    QPushButton *okay = child<QPushButton>(&doctor, "okayButton");
    // The preset lists agree, so no other column can keep the button enabled and the name option
    // decides alone.
    child<QRadioButton>(&doctor, "optInfoDoNothing")->click();
    EXPECT_FALSE(okay->isEnabled());
    child<QRadioButton>(&doctor, "optInfoUseName")->click();
    EXPECT_TRUE(okay->isEnabled());
    device.status = QBitArray(2, false);
    // The status bits of the double are plain data, so the change is announced by hand, after the
    // new bits are in place.
    emit device.onlineStateChanged(&device);
    EXPECT_FALSE(okay->isEnabled());
}

TEST_F(DeviceDoctorTest, ChangedIdentityClosesTheWaitingDialogOnly)
{
    setUpDevice({component("Amp"), component("Amp B")}, {{{0}}, {{0}}});
    DeviceDoctorDialog doctor(&device, repository());
    doctor.show();
    // Same identity: ignored.
    emit device.deviceDataChanged(&device);
    EXPECT_TRUE(doctor.isVisible());
    // Type 141 replaces 140 while names and firmware stay the same, so a different type id is
    // enough to count as another device.
    device.data = Zan::DeviceData(QList<Zan::tDeviceData>{component("Amp", {1, 0, 3, 0}, 141), component("Amp B")});
    prompter.answer(QStringLiteral("OK"));
    emit device.deviceDataChanged(&device);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Warning);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Unexpected Change of Device Configuration"));
    EXPECT_FALSE(doctor.isVisible());
}

namespace {

// A directly connected device whose components run different firmware and carry different names; the
// name it is given is recorded, not sent.
class DirectDevice : public Zan::DirectlyConnectedDevice
{
public:
    explicit DirectDevice(Zan::DeviceCommunicator *communicator)
        : Zan::DirectlyConnectedDevice(communicator, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.1"))),
                                       Zan::DeviceUniqueId(7), 1)
    {
    }
    // The null return means that there is no request to wait for. The dialog has to take the step
    // as finished, since the chain test expects no running repair once accept has returned.
    Zan::SubmitDeviceDataRequest *submitDeviceDataInternal(const Zan::DeviceData &data, const QByteArray &,
                                                           bool, quint8 component) override
    {
        submitted << qMakePair(data.name(), int(component));
        return nullptr;
    }
    QList<QPair<QString, int>> submitted;
};

class DeviceDoctorFirmwareTest : public DeviceDoctorTest
{
protected:
    std::unique_ptr<DirectDevice> makeDirect(const QList<FirmwareVersionNumber> &versions, bool namesDiffer = true)
    {
        QList<Zan::tDeviceData> records;
        for (int i = 0; i < versions.size(); ++i)
            records << component(namesDiffer && i == 1 ? "Amp B" : "Amp", versions.at(i));
        auto direct = std::make_unique<DirectDevice>(&communicator);
        // One component: more would read the records again, over no link.
        direct->init(Zan::DeviceData(records), nullptr, nullptr, 1, {}, nullptr);
        return direct;
    }
};

} // namespace

TEST_F(DeviceDoctorFirmwareTest, UpdateOptionIsWordedAgainstTheRepositoryVersion)
{
    {
        // No firmware file exists yet, so there is no version to offer. The inner scope destroys
        // this dialog before addFirmwareFile discards the repository it points to.
        const auto direct = makeDirect({{1, 0, 0, 1}, {1, 0, 0, 3}});
        DeviceDoctorDialog doctor(direct.get(), repository());
        ASSERT_TRUE(doctor.hasFirmwareColumn());
        auto *update = child<QRadioButton>(&doctor, "optFWUpdate");
        auto *nothing = child<QRadioButton>(&doctor, "optFWDoNothing");
        EXPECT_EQ(update->text(), QStringLiteral("No firmware available"));
        EXPECT_FALSE(update->isEnabled());
        EXPECT_TRUE(nothing->isChecked());
        EXPECT_EQ(nothing->text(),
                  QStringLiteral("No automatic firmware update possible.\nPlease contact support for help."));
    }
    addFirmwareFile(QStringLiteral("ctl-0x1-2-v1.0.0.3.sfwu"));
    struct Case
    {
        FirmwareVersionNumber a, b;
        const char *text;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, {1, 0, 0, 3}, "Update firmware to v1.0.0.3 on all DSPs"},
        {{1, 0, 0, 3}, {1, 0, 0, 5}, "Downgrade firmware to v1.0.0.3 on all DSPs"},
        {{1, 0, 0, 1}, {1, 0, 0, 5}, "Install firmware v1.0.0.3 on all DSPs"},
    };
    for (const Case &c : cases) {
        // Declared before the dialog and so destroyed after it, because the dialog works on the
        // raw pointer.
        const auto direct = makeDirect({c.a, c.b});
        DeviceDoctorDialog doctor(direct.get(), repository());
        auto *update = child<QRadioButton>(&doctor, "optFWUpdate");
        EXPECT_EQ(update->text(), QString::fromLatin1(c.text));
        EXPECT_TRUE(update->isChecked());
        EXPECT_TRUE(update->isEnabled());
    }
}

TEST_F(DeviceDoctorFirmwareTest, IncompatibleFirmwareStopsTheChain)
{
    const auto direct = makeDirect({{1, 0, 2, 0}, {1, 0, 3, 0}});
    // The file name fits the device, but the content carries the RUX tag, which type 140 does not
    // take. The tag decides, not the name.
    addFirmwareFile(QStringLiteral("ctl-0x1-2-v1.0.3.0.sfwu"), QByteArray(")RUX)FWU") + QByteArray(40, 'a'));
    DeviceDoctorDialog doctor(direct.get(), repository());
    prompter.answer(QStringLiteral("OK"));
    doctor.accept();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("No Compatible Firmware Found"));
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("The software could not finde a compatible firmware for the device."));
    EXPECT_TRUE(direct->submitted.isEmpty());
    EXPECT_FALSE(doctor.isRepairRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The chain goes on to the name only once the uploader reported success; a cancelled or failed update
// stops it with a box saying so.
TEST_F(DeviceDoctorFirmwareTest, ChainGoesOnOnlyAfterASuccessfulUpdate)
{
    addFirmwareFile(QStringLiteral("ctl-0x1-2-v1.0.3.0.sfwu"));
    struct Case
    {
        const char *what;
        std::function<void(FirmwareUpdateDialog *)> play;
        bool goesOn;
    };
    // Makes a script that reports a final status straight to the dialog and then closes it, so no
    // upload takes place. The status must be reported before the dialog closes, and it is captured
    // by value because the inner lambda outlives this call.
    const auto endWith = [](Zan::FirmwareUploader::Status status) {
        return [status](FirmwareUpdateDialog *dialog) {
            dialog->onUpdateFinished(status);
            dialog->accept();
        };
    };
    const Case cases[] = {
        {"cancelled", [](FirmwareUpdateDialog *dialog) { dialog->reject(); }, false},
        {"transfer failed", endWith(Zan::FirmwareUploader::UploadFailed), false},
        {"succeeded", endWith(Zan::FirmwareUploader::Success), true},
    };
    for (const Case &c : cases) {
        const auto direct = makeDirect({{1, 0, 2, 0}, {1, 0, 3, 0}});
        DeviceDoctorDialog doctor(direct.get(), repository());
        ASSERT_TRUE(doctor.hasFirmwareColumn() && doctor.hasDeviceInfoColumn());
        child<QTableView>(&doctor, "deviceNameTable")->selectRow(1);
        prompter.shown.clear();
        if (!c.goesOn)
            prompter.answer(QStringLiteral("OK"));
        ModalDriver<FirmwareUpdateDialog> driver;
        // Has to be armed before accept: the update dialog runs modally inside that call, and the
        // test regains control only after it is closed.
        driver.onDialog([&](FirmwareUpdateDialog *dialog) {
            c.play(dialog);
            return true;
        });
        doctor.accept();
        EXPECT_EQ(driver.seen, 1) << c.what;
        EXPECT_FALSE(doctor.isRepairRunning()) << c.what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.what;
        if (c.goesOn) {
            EXPECT_TRUE(prompter.shown.isEmpty()) << c.what;
            EXPECT_EQ(direct->submitted, (QList<QPair<QString, int>>{{QStringLiteral("Amp B"), 255}})) << c.what;
            continue;
        }
        EXPECT_TRUE(direct->submitted.isEmpty()) << c.what;
        ASSERT_EQ(prompter.shown.size(), 1) << c.what;
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Repair Stopped")) << c.what;
        EXPECT_TRUE(prompter.shown[0].text.contains(QStringLiteral("was not updated"))) << c.what;
    }
}
