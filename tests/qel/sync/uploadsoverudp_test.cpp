// Uploads to virtual devices over the real protocol: each device is a UDP peer on this process's loopback
// address, found by the device manager on the network transport (127.0.0.1, watchlist: nothing is
// broadcast), with seeded loss in each direction.

#include "qel/project/dbmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/projectdeviceuploader.h"
#include "qel/sync/syncmanageramp2.h"
#include "support/deviceids.h"

#include "recordingprompter.h"
#include "support/logcapture.h"
#include "support/loopback.h"
#include "support/quickexchanger.h"
#include "support/refusingdevice.h"
#include "support/virtualdevicepeer.h"
#include "support/waitfor.h"
#include "xoverlibrary.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/protocol/slipdataexchanger.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using Zan::BasicHeader;
using Zan::DeviceError;
using Index = Zan::PresetInfoList::Index;

namespace {

// The device manager below takes a non-const repository, while the test support hands out a const
// one.
Qel::DCRUniversal *repository()
{
    return const_cast<Qel::DCRUniversal *>(projectTestRepository());
}

// Makes an SQL string literal by doubling single quotes: Music's becomes 'Music''s'. The inner
// copy is needed because replace() changes the string it is called on.
QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A project file whose settings and presets are written by SQLite's own command-line tool from SQL text, on
// the schema the program makes. Empty when the tool is missing.
class ToolWrittenProject
{
public:
    // The program creates the file and its schema first, and the manager it returns is not kept;
    // the tool then fills in the rows. A failure does not throw: it leaves isWritten() false, so
    // callers check that before open().
    ToolWrittenProject(int deviceType, int vendor, const QVector<QPair<QString, QString>> &presets)
    {
        Qel::DbManager::makeProjectDbManager(projectTestRepository(), fileName());
        QString sql = QStringLiteral("BEGIN;\nUPDATE project_settings SET device_type_id = %1, vendor_id = %2, "
                                     "model_id = 7, model_name = 'Stage 7';\n")
                          .arg(deviceType)
                          .arg(vendor);
        // The position in the vector becomes pos, counted from 0, which fixes the order of the
        // presets in the project.
        for (int pos = 0; pos < presets.size(); ++pos)
            sql += QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (%1, %2, %3);\n")
                       .arg(sqlText(presets[pos].first), sqlText(presets[pos].second))
                       .arg(pos);
        sql += QStringLiteral("COMMIT;\n");
        QProcess tool;
        // With -bail the tool stops at the first failing statement and exits with a code other
        // than 0. COMMIT is then not reached, so neither the settings nor a part of the presets
        // stay in the file.
        tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), fileName()});
        // When the tool cannot be started, m_written stays false and m_error stays empty.
        if (!tool.waitForStarted())
            return;
        tool.write(sql.toUtf8());
        // The tool reads its statements until the input ends. Without closing the channel it would
        // go on waiting, and waitForFinished() would run into its timeout.
        tool.closeWriteChannel();
        m_written = tool.waitForFinished() && tool.exitCode() == 0;
        if (!m_written)
            m_error = QString::fromUtf8(tool.readAllStandardError());
    }

    bool isWritten() const { return m_written; }
    QString error() const { return m_error; }
    QString fileName() const { return m_dir.filePath(QStringLiteral("project.jovp")); }
    std::shared_ptr<const Qel::AbstractPresetDb> open() const
    {
        return Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), fileName());
    }

private:
    // Removes the folder together with this object, so the object has to outlive whatever open()
    // returned.
    QTemporaryDir m_dir;
    bool m_written = false;
    QString m_error;
};

// Row i holds names[i] and the XML of the factory preset of that name, so the list given here is
// also the order expected back from the device.
QVector<QPair<QString, QString>> developerPresets(const QStringList &names)
{
    QVector<QPair<QString, QString>> rows;
    for (const QString &name : names)
        rows.append({name, QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(JovDeviceFixture::factoryPreset(name).get()))});
    return rows;
}

// The program's side of one virtual device as a UDP peer: the device manager finds it and prepares its
// device object with its preset list.
class PeerProgram
{
public:
    // The peer keeps working on the caller's mock, so the mock must outlive this object. Loss is
    // applied equally in both directions, and the seed makes a run repeatable.
    PeerProgram(Zan::MockDevice *mock, double loss, unsigned seed)
        : peer(mock, loopbackAddressOfThisProcess(), {loss, 0, 0}, {loss, 0, 0}, seed)
    {
        exchanger->setPollIntervalMs(50);
        // The peer's own address is the sole watchlist entry. It is set before polling starts, so
        // the search looks for this peer from its first round.
        exchanger->setWatchlist({loopbackAddressOfThisProcess()});
        manager.initIpPolling();
        // Waits in three steps: the device is known, it has a syncer, and its preset list is
        // InSync. The result is not checked here; a device not found within 20 seconds stays null,
        // which is why the tests assert on device before they use it.
        waitFor([&] {
            device = manager.deviceForUniqueId(mock->uniqueId());
            Qel::AbstractSyncManager *syncer = device ? manager.syncerForDevice(device) : nullptr;
            return syncer && syncer->currentLinkStateForCategory(Qel::AbstractSyncManager::PresetList)
                                 == Qel::AbstractSyncManager::LinkState::InSync;
        }, 20000);
        // Found: from now on only the exchanges under test cross the lossy link, so that the seeded
        // losses fall on the same datagrams however the machine schedules the pings.
        exchanger->stopSendingPing();
    }

    // The list the program reads back from the device.
    QStringList readBackNames(bool user)
    {
        QStringList names;
        // Asks the device again instead of using the list already held, so the names show what is
        // stored there after the upload. If no answer comes in time, the placeholder entry makes
        // the comparison fail with a readable reason. Entries without a name are left out.
        Zan::AbstractRequest *request = device->presetListSyncer()->resyncPresetList();
        bool done = false;
        QObject::connect(request, &Zan::AbstractRequest::finished, [&] { done = true; });
        if (!waitFor([&] { return done; }, 20000))
            return {QStringLiteral("(no list)")};
        for (const auto &entry : device->presetListSyncer()->presetList().data())
            if (entry.index.up == user && !entry.name.isEmpty())
                names.append(entry.name);
        return names;
    }

    // Declared before the manager and therefore destroyed after it: the peer is there for as long
    // as the program's side exists.
    VirtualDevicePeer peer;
    QuickExchanger *exchanger = new QuickExchanger(QHostAddress(QStringLiteral("127.0.0.1")), Zan::AbstractHeader::V2);
    Qel::DeviceManager manager{repository(), exchanger, new Zan::SlipDataExchanger};
    Zan::DirectlyConnectedDevice *device = nullptr;
};

// Waits until the uploader the window owns is gone.
bool uploadEnded(QWidget &window)
{
    // The uploader is a child of the window, and its disappearance is the sign of the end for
    // success and failure alike. A true result therefore says nothing about the outcome, and the
    // tests look at the prompts and the device next. The long limit leaves room for repeats on the
    // lossy link.
    return waitFor([&] { return window.findChildren<Qel::ProjectDeviceUploader *>().isEmpty(); }, 60000);
}

// Questions are left out because a normal upload may ask them; what remains are the messages that
// report something.
QStringList errorTitles(const RecordingPrompter &prompter)
{
    QStringList titles;
    for (const auto &shown : prompter.shown)
        if (!shown.question)
            titles.append(shown.title);
    return titles;
}

// The parameter is the share of datagrams lost in each direction. The log is captured for the
// whole test so that a failed search can print it.
class UploadsOverUdp : public ::testing::TestWithParam<double>
{
protected:
    LogCapture log;
};

} // namespace

TEST_P(UploadsOverUdp, ProjectUploadReadsBackThroughThePresetList)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "sqlite3 is not installed";
    // The apostrophe in the second name has to survive the SQL text, the project file, the
    // transfer and the list read back.
    const QStringList names{QStringLiteral("Speech"), QStringLiteral("Music's"), QStringLiteral("Band"),
                            QStringLiteral("Night")};
    const ToolWrittenProject project(132, 1, developerPresets(names));
    ASSERT_TRUE(project.isWritten()) << project.error().toStdString();

    auto jov = refusingJovDevice();
    // A preset already on the device: the list read back must equal the uploaded names exactly, so
    // the upload has to remove this one.
    jov->addPreset(JovDeviceFixture::factoryPreset(QStringLiteral("Old")).get(), false);
    PeerProgram program(jov.get(), GetParam(), 23);
    ASSERT_NE(program.device, nullptr) << log.text().toStdString();

    QWidget window;
    RecordingPrompter prompter;
    prompter.answers = {true, true, true};
    Qel::ProjectDeviceUploader::tryUpload(project.open(), program.device, true, &window, &prompter);
    ASSERT_TRUE(uploadEnded(window));
    EXPECT_TRUE(errorTitles(prompter).isEmpty()) << errorTitles(prompter).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(program.readBackNames(false), names);
    // "Stage 7" is the model name from the project settings, so the upload has to carry it over
    // along with the presets.
    EXPECT_EQ(Zan::modelName(jov->deviceDataExtension(), 0), QStringLiteral("Stage 7"));
    EXPECT_EQ(jov->activeIndex(), Index(0, false, 0));
}

TEST_P(UploadsOverUdp, SpeakerLibraryToAnAmp2WithNoneSomeOrAllPresetsThere)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "sqlite3 is not installed";
    // The library has four rows, but the last is of another preset type. Hence three presets, not
    // four, are expected on the device in each case.
    const ToolWrittenProject project(176, 1, library());
    ASSERT_TRUE(project.isWritten()) << project.error().toStdString();
    struct Stored
    {
        const char *component;
        const char *preset;
        Index slot;
    };
    // Overwritten and fresh together are the writes expected. With one of three on the device and
    // Skip chosen, that is 0 + 2; with all three there and Reupload chosen, 3 + 0.
    struct Case
    {
        const char *name;
        QVector<Stored> onDevice;
        RecordingPrompter::Choice choice;
        int dialogRows; // -1: no dialog
        int overwritten;
        int fresh;
    };
    const Case cases[] = {
        {"none there", {}, RecordingPrompter::Choice::Cancel, -1, 0, 3},
        {"some there, skipped", {{"top", "b", Index(4, false, 0)}}, RecordingPrompter::Choice::Skip, 1, 0, 2},
        {"all there, uploaded again",
         {{"top", "a", Index(1, false, 0)}, {"top", "b", Index(2, false, 0)}, {"sub", "a", Index(3, false, 0)}},
         RecordingPrompter::Choice::Reupload, 3, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto amp2 = refusingAmp2Device();
        for (const Stored &stored : c.onDevice)
            amp2->setPreset(stored.slot, image(crossover(stored.component, stored.preset).get()));
        PeerProgram program(amp2.get(), GetParam(), 29);
        ASSERT_NE(program.device, nullptr) << log.text().toStdString();
        // Starts the count after the device is prepared, so that just the upload's own writes are
        // in it.
        amp2->presetWrites.clear();

        QWidget window;
        RecordingPrompter prompter;
        prompter.duplicatesChoice = c.choice;
        Qel::ProjectDeviceUploader::tryUploadXovers(project.open(), program.device, &window, &prompter);
        ASSERT_TRUE(uploadEnded(window));
        EXPECT_TRUE(errorTitles(prompter).isEmpty()) << errorTitles(prompter).join(QLatin1Char('|')).toStdString();
        if (c.dialogRows < 0) {
            EXPECT_TRUE(prompter.dialogs.isEmpty());
        } else {
            ASSERT_EQ(prompter.dialogs.size(), 1);
            EXPECT_EQ(prompter.dialogs[0].duplicates.size(), c.dialogRows);
        }
        // Repeated commands of a lossy link are answered again, not written twice.
        int overwritten = 0;
        int fresh = 0;
        // Sorts each write by its slot: one that was filled beforehand counts as overwritten, any
        // other as fresh. A write carried out twice would be counted twice and break the totals.
        for (const Index &slot : amp2->presetWrites) {
            const bool there =
                std::any_of(c.onDevice.begin(), c.onDevice.end(), [&](const Stored &s) { return s.slot == slot; });
            (there ? overwritten : fresh) += 1;
        }
        EXPECT_EQ(overwritten, c.overwritten);
        EXPECT_EQ(fresh, c.fresh);
        // The catalogue is a run of records of equal size, so its length divided by the record
        // size gives the number of presets.
        EXPECT_EQ(amp2->buildXoverInfos().size() / Zan::XoverPresetInfoList::MetaRecordSize, 3);
    }
}

TEST_P(UploadsOverUdp, ResetToGenericWithThePeerRefusingEachStep)
{
    // The reset takes two device data writes, the model identity and then the device type. A
    // refusal with 0 hits the first and one with 1 the second; either way the type must stay 140
    // and one error must be shown.
    struct Case
    {
        const char *name;
        QList<RefusingJovDevice::Refusal> refusals;
        int typeAfter;
        QStringList titles;
    };
    const Case cases[] = {
        {"both accepted", {}, 135, {}},
        {"model identity refused", {{BasicHeader::MsgDeviceData, 0, DeviceError::Busy, true}}, 140,
         {QStringLiteral("Error Resetting Device To Generic")}},
        {"device type refused", {{BasicHeader::MsgDeviceData, 1, DeviceError::BadRequest, true}}, 140,
         {QStringLiteral("Error Resetting Device To Generic")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto jov = refusingJovDevice(JovDeviceFixture::record(Zan::DeviceTypeId(140)));
        PeerProgram program(jov.get(), GetParam(), 31);
        ASSERT_NE(program.device, nullptr) << log.text().toStdString();
        // Added only after the device is found, so that the exchanges of the search do not meet
        // them.
        for (RefusingJovDevice::Refusal refusal : c.refusals)
            jov->refusals.append(refusal);
        QWidget window;
        RecordingPrompter prompter;
        Qel::ProjectDeviceUploader::resetDeviceToGeneric(program.device, &window, &prompter);
        // A successful reset shows no message, so the end is seen by the type changing on the
        // device; a refused one is seen by its message.
        if (c.titles.isEmpty())
            ASSERT_TRUE(waitFor([&] { return jov->deviceData().typeId() == 135_dti; }, 20000))
                << errorTitles(prompter).join(QLatin1Char('|')).toStdString() << log.text().toStdString();
        else
            ASSERT_TRUE(waitFor([&] { return !prompter.shown.isEmpty(); }, 20000));
        // Leaves time for a second message or a late type change, which the two checks below would
        // then catch.
        QTest::qWait(100);
        EXPECT_EQ(jov->deviceData().typeId().value(), c.typeAfter);
        EXPECT_EQ(errorTitles(prompter), c.titles);
    }
}

// Runs each test without loss, with 1 percent and with 10 percent. The seeds are fixed in the
// tests, so a failure at one rate can be repeated.
INSTANTIATE_TEST_SUITE_P(Loss, UploadsOverUdp, ::testing::Values(0.0, 0.01, 0.10));
