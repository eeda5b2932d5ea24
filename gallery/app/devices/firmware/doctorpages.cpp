// The device doctor: with one column (names) and with three (preset library, names, firmware), without
// firmware in the repository, running its repairs, and the boxes of a failed repair, a refused name and a
// repair stopped after the firmware update did not succeed. Its done state is its closing.

#include "app/devices/firmware/devicedoctordialog.h"
#include "app/devices/firmware/firmwareupdatedialog.h"
#include "gallery/app/gallery.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "zan/device/presetinforecords.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/protocol/devicecommunicator.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include "support/v2answer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QHostAddress Loopback(QStringLiteral("127.0.0.1"));

using Lists = QList<QList<std::pair<int, const char *>>>;

// Answers each preset list request with the next component's list; takes every other command and
// answers nothing, so that a repair stays running.
class ListAnsweringCommunicator : public Zan::DeviceCommunicator
{
public:
    // Hands out the lists strictly in the order of the requests, without looking at which
    // component was asked for. The answer is emitted from within this call, so directly connected
    // receivers have it before queueCmd() returns.
    void queueCmd(Zan::DeviceCommand cmd) override
    {
        if (cmd.header->msgType() != Zan::BasicHeader::MsgPresetList || lists.isEmpty()) {
            // Also counts preset list requests that arrive once the lists are used up. The running
            // page waits for this counter to leave zero.
            ++unanswered;
            return;
        }
        // Eight fixed bytes come first, and the records are appended behind them.
        QByteArray data = QByteArray::fromHex("5000000004070000");
        for (const auto &[position, name] : lists.takeFirst()) {
            Zan::tPresetInfo2 r;
            r.position = quint8(position);
            // The name alone decides the flags: "Old Cardioid" gets 4, "Flat" gets 0.
            r.flags = QByteArray(name).startsWith("Old") ? 4 : 0;
            // Cuts a name that is too long and still ends it with a zero byte.
            qstrncpy(r.name.data(), name, r.name.size());
            data += r.toBytes();
        }
        emit receivedResponse(cmd, v2Answer(), data);
    }
    void cancelCmd(Zan::DeviceCommand) override {}

    // The answers still to be given, the next one first. Taking from this copy leaves the shared
    // constants untouched.
    Lists lists;
    int unanswered = 0;
};

// Supplies empty versions of the scheduling hooks, so the inherited resync can fill the preset
// lists while requests registered for a repair are simply ignored.
class PictureSyncer : public Zan::PresetListSyncer
{
public:
    using Zan::PresetListSyncer::PresetListSyncer;
    Zan::PresetInfoList::Index startupIdx(const Zan::DeviceData &) const override { return {}; }
    Zan::PresetInfoList::Index scheduleNewIdx(bool) override { return {}; }
    void registerEraseReq(Zan::SimpleCommandRequest *, const Zan::PresetInfoList::Index &, bool) override {}
    void registerReorderReq(Zan::SimpleCommandRequest *) override {}
    void registerSubmitReq(Zan::SubmitPresetRequest *, bool) override {}
    void notifyFlashReset() override {}
};

// A directly connected Jov device of three DSP components on a communicator that never sends.
class PictureDevice : public Zan::DirectlyConnectedDevice
{
public:
    // Returns with the preset lists already loaded, so a dialog can be opened on the device at
    // once. The communicator must outlive the device, and there should be one list per record,
    // since a request beyond the last list gets no answer.
    PictureDevice(ListAnsweringCommunicator *communicator, const QList<Zan::tDeviceData> &records,
                  const Lists &lists)
        : Zan::DirectlyConnectedDevice(communicator, Zan::ConnectionInfo(Loopback), Zan::DeviceUniqueId(7), 1)
        , m_communicator(communicator)
        , m_factory(Zan::ConnectionInfo(Loopback), 1, 0)
        , m_syncer(this)
    {
        m_factory.setNumComponents(records.size());
        // Set before init(), so that nComponents() already gives the real count, not the initial
        // 1, to whatever asks from here on.
        m_components = records.size();
        init(Zan::DeviceData(records), nullptr, nullptr, 1, {}, nullptr);
        setConnectionAlive(true);
        // The lists must be in place before the resync, or its requests would go unanswered and be
        // counted as such.
        m_communicator->lists = lists;
        setPresetListSyncer(&m_syncer);
        m_syncer.resyncPresetList();
        // Turns the event loop until the last list is taken, at most 20 times so that it cannot
        // hang. The extra turn afterwards delivers what the last answer may have queued.
        for (int i = 0; i < 20 && !m_communicator->lists.isEmpty(); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Detaches the syncer while it still exists: as a member it is destroyed before the base class
    // destructor runs, which would otherwise be left with a dangling pointer.
    ~PictureDevice() override { setPresetListSyncer(nullptr); }

    int nComponents() const override { return m_components; }
    // One factory serves all components. Inside a const method the member is const, while the
    // interface wants a mutable pointer, hence the cast; the device keeps ownership.
    QList<Zan::AbstractDeviceCommandFactory *> cmdFactories() const override
    {
        return {const_cast<Zan::V2DeviceCommandFactory *>(&m_factory)};
    }

private:
    ListAnsweringCommunicator *m_communicator;
    Zan::V2DeviceCommandFactory m_factory;
    PictureSyncer m_syncer;
    int m_components = 1;
};

// The communicator is made before the device and outlives it.
struct PictureRig
{
    // Takes the address of a member, which is valid here because the communicator is declared, and
    // so constructed, ahead of the device.
    PictureRig(const QList<Zan::tDeviceData> &records, const Lists &lists) : device(&communicator, records, lists) {}
    ListAnsweringCommunicator communicator;
    PictureDevice device;
};

Zan::tDeviceData component(const char *name, const Zan::FirmwareVersionNumber &firmware = {1, 0, 3, 0})
{
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(140);
    record.firmwareVersion = firmware.toUint32();
    record.vendorId = Zan::VendorId(1);
    record.firmwareVariant = 1;
    qstrncpy(record.name.data(), name, record.name.size());
    return record;
}

const Lists SameLists = {{{0, "Flat"}}, {{0, "Flat"}}, {{0, "Flat"}}};
// Flat and Speech everywhere, Old Cardioid everywhere but incompatible, Sub Boost and Delay Line only on
// some components.
const Lists DifferingLists = {
    {{0, "Flat"}, {1, "Speech"}, {2, "Old Cardioid"}, {3, "Sub Boost"}, {4, "Delay Line"}},
    {{0, "Flat"}, {1, "Speech"}, {2, "Old Cardioid"}, {4, "Delay Line"}},
    {{0, "Flat"}, {1, "Speech"}, {2, "Old Cardioid"}, {3, "Sub Boost"}},
};

void writeImage(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(")JOV)FWU") + QByteArray(3000, '\x5a'));
}

} // namespace

CORVANA_GALLERY_PAGES("firmware")
{
    // Removes its folder when destroyed; being declared first, it outlasts both repositories that
    // work on its subfolders.
    QTemporaryDir folder;
    const QString empty = QDir(folder.path()).filePath(QStringLiteral("empty"));
    const QString filled = QDir(folder.path()).filePath(QStringLiteral("filled"));
    QDir().mkpath(empty);
    QDir().mkpath(filled);
    writeImage(QDir(filled).filePath(QStringLiteral("ctl-0x1-2-v1.0.3.0.sfwu")));
    Qel::FirmwareRepositoryUniversal noFirmware(empty, empty);
    Qel::FirmwareRepositoryUniversal repository(filled, filled);
    const QSize size(1176, 563);
    const QSize oneColumn(520, 400);
    {
        // Only the names disagree, with "Main R" between two "Main L"; firmware and preset lists
        // are equal, which leaves a single column.
        PictureRig rig({component("Main L"), component("Main R"), component("Main L")}, SameLists);
        DeviceDoctorDialog doctor(&rig.device, &repository);
        gallery.save(&doctor, QStringLiteral("doctor-one-column"), oneColumn);
        gallery.saveBoxes({QStringLiteral("box-doctor-name-refused")}, [&] {
            PictureRig unnamed({component("Main L"), component("")}, {{{0, "Flat"}}, {{0, "Flat"}}});
            DeviceDoctorDialog refusing(&unnamed.device, &repository);
            // Row 1 is the second component, the one with the empty name, so accept() is asked to
            // apply a name that it refuses.
            refusing.findChild<QTableView *>(QStringLiteral("deviceNameTable"))->selectRow(1);
            refusing.accept();
        });
    }
    {
        const QList<Zan::tDeviceData> records = {component("Main L", {1, 0, 2, 0}), component("Main R"),
                                                 component("Main L", {1, 0, 2, 0})};
        PictureRig rig(records, DifferingLists);
        DeviceDoctorDialog doctor(&rig.device, &repository);
        gallery.save(&doctor, QStringLiteral("doctor-three-columns"), size);
        doctor.findChild<QRadioButton *>(QStringLiteral("optPresetResetFlash"))->setChecked(true);
        gallery.save(&doctor, QStringLiteral("doctor-three-columns-reset-flash"), size);
        // Same device as before; only the repository is exchanged for the one on the empty folder.
        DeviceDoctorDialog without(&rig.device, &noFirmware);
        gallery.save(&without, QStringLiteral("doctor-no-firmware"), size);
        // Stopped: the update dialog is cancelled, so nothing after it runs.
        gallery.saveBoxes({QStringLiteral("box-doctor-repair-stopped")}, [&] {
            DeviceDoctorDialog stopped(&rig.device, &repository);
            // Armed before accept(), which does not return while the update dialog is open. After
            // 50 ms the timer rejects the active modal window, but only if it really is the update
            // dialog; the cast gives null for anything else.
            QTimer::singleShot(50, [] {
                if (auto *update = qobject_cast<FirmwareUpdateDialog *>(QApplication::activeModalWidget()))
                    update->reject();
            });
            stopped.accept();
        });
    }
    {
        // Running: the erases are sent and never answered.
        PictureRig rig({component("Main L"), component("Main L"), component("Main L")}, DifferingLists);
        DeviceDoctorDialog running(&rig.device, &repository);
        // Names and firmware agree on all three components, so the preset library is the only
        // thing to repair and its commands are the first to go out.
        running.accept();
        // Pictured once the repair's first erase has reached the device.
        for (int turn = 0; turn < 1000 && rig.communicator.unanswered == 0; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        gallery.save(&running, QStringLiteral("doctor-running"), oneColumn);
        gallery.saveBoxes({QStringLiteral("box-doctor-failed")}, [&] {
            // Calls the error handler directly on the dialog that is still running, which saves
            // waiting for a real timeout.
            running.showErrorMsg(Zan::AbstractRequest::TimedOut, QStringLiteral("Preset Library"));
        });
    }
}
