/*
 * Runs the USB drive update from the switch command to the copied image and checks the dialog's
 * final text, the files on the drive and the queued message. The fixture's prepare() scripts which
 * volumes appear at which poll and starts a timer that reads and closes the modal dialog, since
 * the update call blocks until then. It has to come before the update is run, and it shares the
 * poll counter and the status text with the tests. The last two tests go through the UI helper,
 * which creates the dialog itself and passes it to a setup callback.
 */
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/devices/firmware/serialdrivefwudialog.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "zan/protocol/basicheader.h"

#include "support/app/apptest.h"
#include "support/checksumlists.h"
#include "support/testdata.h"
#include "support/testdevice.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QSerialPortInfo>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// The update through the device's USB drive: volumes come from a scripted lister over folders of the
// test; the switch command goes to a recording transport, so no serial port is ever opened.
namespace {

using Volume = SerialDriveFwuDialog::Volume;

// The label is compared with its case: a volume called "Jov FWU" is expected to be ignored.
const char DriveLabel[] = "JOV FWU";
// The name the image gets on the drive, not its content; the tests look for a file called this.
const char NewImage[] = "new firmware (PLEASE DON'T TOUCH THIS DRIVE)";
const char TimedOut[] = "ERROR: I could not detect any device being switched to firmware update mode.";

QString image(const char *name)
{
    return TestData::path(QStringLiteral("firmware/usbdrive/") + QLatin1String(name));
}

// Shared ground for the dialog tests: a fake transport, a scripted volume lister and a timer that
// ends the dialog. All members are fresh for each test, but not for each pass of a loop within one
// test.
class SerialDriveFwuTest : public AppTest
{
protected:
    // The port merely serves as an address for the command. On a system without ports it stays
    // null, and tests that need one skip themselves.
    void SetUp() override
    {
        AppTest::SetUp();
        const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
        if (!ports.isEmpty())
            port = ports.first();
    }

    // A folder of the test standing for a volume, with the old image on it unless told otherwise.
    Volume volume(const QString &name, const QString &label, qint64 bytes = 32768, bool ready = true,
                  bool withOldImage = true)
    {
        const QString root = folder().filePath(name);
        EXPECT_TRUE(QDir().mkpath(root));
        if (withOldImage) {
            QFile old(QDir(root).filePath(QStringLiteral("firmware.bin")));
            EXPECT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // Size and readiness are what the test claims, not what the folder has, so a nearly empty
        // folder can pose as a drive of 500000 bytes.
        return {QStringLiteral("/dev/") + name, root, label, bytes, ready};
    }

    // Before the start the lister gives `before`; every poll after it gives what `later` returns for the poll.
    void prepare(SerialDriveFwuDialog &dialog, QVector<Volume> before, std::function<QVector<Volume>(int)> later)
    {
        // A short interval keeps the tests that wait for several polls, or for the time-out,
        // quick.
        dialog.setPolling(std::chrono::milliseconds(5), 20);
        // The counter is raised before later() is called, so the first call gives `before` and the
        // second gives later(1): polls after the start are numbered from 1. Both functions are
        // copied into the lister, but whatever `later` captured by reference has to live until the
        // dialog is done.
        dialog.setVolumeLister([this, before, later] { return polls++ == 0 ? before : later(polls - 1); });
        closer.setInterval(10);
        // Runs inside the dialog's own event loop, as the test function is blocked there. A
        // disabled button box is taken to mean that the update is still at work, so the tick is
        // let pass and the next one looks again. Each call of prepare() adds one more connection
        // to the same timer.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            auto *shown = qobject_cast<SerialDriveFwuDialog *>(QApplication::activeModalWidget());
            if (!shown || !shown->findChild<QDialogButtonBox *>()->isEnabled())
                return;
            // The text is taken before reject(), because the dialog may be gone once the blocked
            // call has returned.
            status = shown->statusText();
            shown->reject();
        });
        closer.start();
    }

    // The result tells whether the switch command went out, not whether the update succeeded: a
    // time-out or a failed removal afterwards still gives true.
    bool run(SerialDriveFwuDialog &dialog, const QString &file)
    {
        return dialog.runFirmwareUpdate(file, port, &serial);
    }

    static bool hasFile(const Volume &v, const QString &name) { return QDir(v.rootPath).exists(name); }

    QSerialPortInfo port;
    // Keeps the queued messages so that a test can count and inspect them.
    FakeCommunicator serial;
    QTimer closer;
    // Calls of the lister so far. It has to be 0 when a dialog starts, or the volumes from before
    // the start are never given.
    int polls = 0;
    // The text of the dialog closed last; it keeps its old value until another one is closed.
    QString status;
};

// A folder nobody may change while engaged, root included: root passes over the file mode, but not over the
// file system's immutable flag (where the file system has one and the user may set it, as root may); a
// plain user gets the mode instead. Released at the latest when the test ends, so the folder can be removed.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(QString path) : m_path(std::move(path)) {}
    ~ReadOnlyFolder() { release(); }
    // A copy would release the same folder a second time, possibly while the other object still
    // needs it held.
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    void engage()
    {
        // The test calls this from the lister, thus at each poll; the first call alone has an
        // effect.
        if (m_engaged)
            return;
        m_engaged = true;
        if (geteuid() != 0) {
            // Without write permission on the folder, entries can be neither created nor removed
            // in it, whatever the modes of the files themselves.
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
            m_held = true;
            return;
        }
        // False when the file system has no such flag or refuses it; why() then holds the reason
        // and the test skips itself.
        m_held = setImmutable(true);
    }
    void release()
    {
        // Makes the destructor's call do nothing after an explicit release, and also when engage()
        // was never called.
        if (!m_engaged)
            return;
        m_engaged = false;
        if (geteuid() != 0)
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else if (m_held)
            setImmutable(false);
    }
    // Keeps its value after release(), so it tells whether the folder was held at some time, not
    // whether it is now.
    bool held() const { return m_held; }
    // A std::string can be streamed into a test message, which a QString cannot without further
    // help.
    std::string why() const { return m_why.toStdString(); }

private:
    // Reads the folder's flags, changes the one bit and writes them back, so the other flags
    // survive. If 0x80000 was read, setting the immutable bit 0x10 writes 0x80010, and clearing it
    // later gives 0x80000 again. Returns false with the reason in m_why when opening, reading or
    // writing fails.
    bool setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            m_why = QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        // The error text is fetched before the descriptor is closed, as close() may change errno.
        if (!done)
            m_why = QStringLiteral("the immutable flag: ") + QString::fromLocal8Bit(strerror(errno));
        ::close(fd);
        return done;
    }

    QString m_path;
    QString m_why;
    // True between engage() and release(), whether or not the protection could be put in place.
    bool m_engaged = false;
    bool m_held = false;
};

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave the helper and the test would go on. The caller supplies the closing semicolon.
#define NEED_A_PORT()                                                                                              \
    if (port.isNull())                                                                                             \
    GTEST_SKIP() << "the system lists no serial port to address the command to"

} // namespace

TEST(SerialDriveImage, ChecksumOfTheFirstEightWords)
{
    struct Case
    {
        const char *file;
        bool valid;
    };
    for (const Case &c : {Case{"good.bin", true}, Case{"bad.bin", false}, Case{"short.bin", false}}) {
        // Eight words of four bytes are 32 bytes, so no more is read. For a file with fewer bytes
        // read() returns what there is, and the check has to cope with that.
        QFile f(image(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_EQ(SerialDriveFwuDialog::hasImageChecksum(f.read(32)), c.valid) << c.file;
    }
}

TEST_F(SerialDriveFwuTest, ImageGoesOntoTheNewUpdateDriveAfterTheSwitch)
{
    NEED_A_PORT();
    // Has the right label and size, and is passed over just because it was already there at the
    // start.
    const Volume early = volume(QStringLiteral("early"), QLatin1String(DriveLabel));
    // 499999 bytes is still accepted; the next test shows 500000 being refused.
    const Volume drive = volume(QStringLiteral("drive"), QLatin1String(DriveLabel), 499999);
    SerialDriveFwuDialog dialog;
    // Polls 1 and 2 show the early drive alone, and the new one joins it from poll 3 on.
    prepare(dialog, {early}, [&](int poll) { return poll < 3 ? QVector<Volume>{early} : QVector<Volume>{early, drive}; });
    EXPECT_TRUE(run(dialog, image("good.bin")));
    EXPECT_EQ(status, QStringLiteral("The new firmware has successfully been copied to the device. To finish the "
                                     "update process, please reboot the device."));
    // The old image has to be gone, not merely joined by the new one.
    EXPECT_FALSE(hasFile(drive, QStringLiteral("firmware.bin")));
    QFile copied(QDir(drive.rootPath).filePath(QLatin1String(NewImage)));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), TestData::read(QStringLiteral("firmware/usbdrive/good.bin")));
    EXPECT_TRUE(hasFile(early, QStringLiteral("firmware.bin"))) << "the drive mounted before the start was used";
    // One command for the whole run, however many polls it took; the assertion also guards the
    // access to the first entry below.
    ASSERT_EQ(serial.queued.size(), 1);
    const Zan::AbstractHeader &header = *serial.queued[0].header;
    EXPECT_EQ(header.protocolVersion(), Zan::AbstractHeader::V2);
    EXPECT_EQ(header.msgType(), Zan::BasicHeader::MsgBootloader);
    EXPECT_EQ(header.componentId(), 255);
    EXPECT_EQ(header.msgData(), QByteArray(4, '\0'));
}

TEST_F(SerialDriveFwuTest, MisfitsAreIgnoredUntilTheTimeOut)
{
    NEED_A_PORT();
    // Each volume misses on one point: this one has a fitting size but the wrong case in its
    // label, the next has the right label but is one byte too large.
    const Volume lower = volume(QStringLiteral("lower"), QStringLiteral("Jov FWU"));
    const Volume big = volume(QStringLiteral("big"), QLatin1String(DriveLabel), 500000);
    SerialDriveFwuDialog dialog;
    prepare(dialog, {}, [&](int) { return QVector<Volume>{lower, big}; });
    // True despite the time-out, since the command had been sent before the waiting began.
    EXPECT_TRUE(run(dialog, image("good.bin")));
    EXPECT_EQ(status, QLatin1String(TimedOut));
    EXPECT_TRUE(hasFile(lower, QStringLiteral("firmware.bin")));
    EXPECT_TRUE(hasFile(big, QStringLiteral("firmware.bin")));
}

TEST_F(SerialDriveFwuTest, DriveThatIsNotReadyYetIsLookedAtAgain)
{
    NEED_A_PORT();
    // Not const, because the lister changes `ready` between polls: false at polls 1 and 2, true
    // from 3 on. The same volume has to be looked at again and not be struck off as already seen.
    Volume drive = volume(QStringLiteral("drive"), QLatin1String(DriveLabel), 32768, false);
    SerialDriveFwuDialog dialog;
    prepare(dialog, {}, [&](int poll) {
        drive.ready = poll >= 3;
        return QVector<Volume>{drive};
    });
    EXPECT_TRUE(run(dialog, image("good.bin")));
    EXPECT_TRUE(hasFile(drive, QLatin1String(NewImage))) << status.toStdString();
}

TEST_F(SerialDriveFwuTest, FailuresAreToldInTheDialog)
{
    NEED_A_PORT();
    struct Case
    {
        const char *what;
        const char *file;
        bool withOldImage;
        bool sent;
        const char *status;
    };
    // `sent` is both the expected result and the expected number of commands. The two faults in
    // the file itself are found before the device is switched; the missing old image can show only
    // afterwards, on the drive.
    const Case cases[] = {
        {"no old image", "good.bin", false, true, "ERROR: I failed removing the old firmware from the device."},
        {"bad checksum", "bad.bin", true, false, "ERROR: I cannot identify this file as a valid JOV firmware."},
        {"missing file", "none.bin", true, false, "ERROR: I cannot open the firmware file."},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A new folder for each pass, so that no case finds files left by the one before.
        const Volume drive = volume(QStringLiteral("drive%1").arg(++n), QLatin1String(DriveLabel), 32768, true,
                                    c.withOldImage);
        // The fixture lives through the whole loop: without these resets the command count would
        // add up, and the lister would skip its first answer in the second pass.
        serial.queued.clear();
        polls = 0;
        SerialDriveFwuDialog dialog;
        prepare(dialog, {}, [&](int) { return QVector<Volume>{drive}; });
        EXPECT_EQ(run(dialog, image(c.file)), c.sent) << c.what;
        EXPECT_EQ(status, QString::fromLatin1(c.status)) << c.what;
        EXPECT_EQ(serial.queued.size(), c.sent ? 1 : 0) << c.what;
        EXPECT_FALSE(hasFile(drive, QLatin1String(NewImage))) << c.what;
        // Each pass connects the timer anew, so the old connection is dropped, or several handlers
        // would run at each tick.
        closer.disconnect();
    }
}

TEST_F(SerialDriveFwuTest, ReadOnlyDriveEndsInTheCopyError)
{
    NEED_A_PORT();
    const Volume drive = volume(QStringLiteral("drive"), QLatin1String(DriveLabel));
    ReadOnlyFolder readOnly(drive.rootPath);
    SerialDriveFwuDialog dialog;
    // The folder is locked from within the first poll after the start, when the old image is
    // already in it. Removing that image then fails, which is the error expected below, and no new
    // image may appear either.
    prepare(dialog, {}, [&](int) {
        readOnly.engage();
        return QVector<Volume>{drive};
    });
    // The result is not looked at, because it is not yet known whether the folder could be locked
    // at all.
    run(dialog, image("good.bin"));
    if (!readOnly.held())
        GTEST_SKIP() << "the folder could not be made read-only for this user: " << readOnly.why();
    readOnly.release();
    EXPECT_EQ(status, QStringLiteral("ERROR: I failed removing the old firmware from the device."));
    EXPECT_TRUE(hasFile(drive, QStringLiteral("firmware.bin")));
    EXPECT_FALSE(hasFile(drive, QLatin1String(NewImage)));
}

// Passes a null port on purpose, so it needs no port on the system. The dialog still opens to show
// its error, and nothing is queued.
TEST_F(SerialDriveFwuTest, NoPortNoCommand)
{
    SerialDriveFwuDialog dialog;
    prepare(dialog, {}, [](int) { return QVector<Volume>{}; });
    EXPECT_FALSE(dialog.runFirmwareUpdate(image("good.bin"), QSerialPortInfo(), &serial));
    EXPECT_EQ(status, QStringLiteral("ERROR: I cannot connect to the device."));
    EXPECT_TRUE(serial.queued.isEmpty());
}

TEST_F(SerialDriveFwuTest, SfwuFilesAreUnpackedOrRefusedBeforeTheDialog)
{
    Qel::FirmwareRepositoryUniversal repository(folder().path(), folder().path());
    QWidget window;
    FirmwareUpdateUIHelper helper(&repository, nullptr, nullptr, &window);
    helper.setSerialCommunicator(&serial);
    // Captured by reference and filled further down, once a volume is wanted; the refused file
    // does not get as far as the lister.
    QVector<Volume> drives;
    helper.setUsbDriveSetup([&](SerialDriveFwuDialog &dialog) {
        prepare(dialog, {}, [&](int) { return drives; });
    });
    // The answer is laid down beforehand, as the box comes up during the call below.
    prompter.answer(QStringLiteral("OK"));
    EXPECT_FALSE(helper.carryOutUsbDriveFwu(port, image("encrypted.sfwu")));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Failed Identifying SFWU"));
    EXPECT_TRUE(serial.queued.isEmpty());

    // Checked this late because the refusal above can be tested without a port.
    if (port.isNull())
        GTEST_SKIP() << "the system lists no serial port to address the command to";
    drives = {volume(QStringLiteral("drive"), QLatin1String(DriveLabel))};
    EXPECT_TRUE(helper.carryOutUsbDriveFwu(port, image("good.sfwu")));
    QFile copied(QDir(drives[0].rootPath).filePath(QLatin1String(NewImage)));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << status.toStdString();
    // Compared with good.bin and not with the .sfwu file: what lands on the drive is the unpacked
    // image.
    EXPECT_EQ(copied.readAll(), TestData::read(QStringLiteral("firmware/usbdrive/good.bin")));
}

// The drive takes whatever is copied onto it, so the checksum list beside the chosen file is looked at
// first: one that does not name the file (a near miss of its name, another release's list) or gives it
// another digest is refused in a box naming the list and the file, before the device is switched. A list
// that names it soundly lets the image onto the drive.
TEST_F(SerialDriveFwuTest, ChecksumListBesideTheFileIsCheckedBeforeTheSwitch)
{
    Qel::FirmwareRepositoryUniversal repository(folder().path(), folder().path());
    QWidget window;
    FirmwareUpdateUIHelper helper(&repository, nullptr, nullptr, &window);
    helper.setSerialCommunicator(&serial);
    const QVector<Volume> drives = {volume(QStringLiteral("drive"), QLatin1String(DriveLabel))};
    // Counts the dialogs handed to the setup callback; staying at 0 shows that the refusal comes
    // before any dialog.
    int dialogs = 0;
    helper.setUsbDriveSetup([&](SerialDriveFwuDialog &dialog) {
        ++dialogs;
        prepare(dialog, {}, [&](int) { return drives; });
    });
    const QDir custom(folder().filePath(QStringLiteral("custom")));
    ASSERT_TRUE(custom.mkpath(QStringLiteral(".")));
    // Opening for writing empties an existing file, so each call replaces the content. A failed
    // assertion in here leaves the lambda, not the test.
    const auto put = [&](const QString &name, const QByteArray &content) {
        QFile file(custom.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    const QByteArray sound = TestData::read(QStringLiteral("firmware/usbdrive/good.sfwu"));
    std::vector<ChecksumListCase> cases = checksumListsNotNaming("fw.sfwu", sound);
    // This list names the file properly and gives the digest of the sound content, while the file
    // on disk has one bit turned: the name matches and the digest does not.
    cases.push_back({"another digest", soundChecksumList("fw.sfwu", sound)});
    put(QStringLiteral("fw.sfwu"), withOneBitTurned(sound, 300));
    for (const ChecksumListCase &c : cases) {
        SCOPED_TRACE(c.name);
        put(QStringLiteral("SHA256SUMS"), c.list);
        // Boxes from the pass before are dropped, so the count of one below belongs to this case.
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        EXPECT_FALSE(helper.carryOutUsbDriveFwu(port, custom.filePath(QStringLiteral("fw.sfwu"))));
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Firmware File Refused"));
        const QString text = prompter.shown[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("SHA256SUMS")) && text.contains(QStringLiteral("fw.sfwu")))
            << text.toStdString();
        EXPECT_EQ(dialogs, 0);
        EXPECT_TRUE(serial.queued.isEmpty());
        EXPECT_FALSE(hasFile(drives[0], QLatin1String(NewImage)));
    }

    // Placed after the refusals, which end before a port matters, so they are tested on systems
    // without one too.
    NEED_A_PORT();
    // The damaged file is replaced by the sound one, so its digest now agrees with the list
    // written next.
    put(QStringLiteral("fw.sfwu"), sound);
    put(QStringLiteral("SHA256SUMS"), soundChecksumList("fw.sfwu", sound));
    prompter.shown.clear();
    // No answer is laid down this time, because no box is expected.
    EXPECT_TRUE(helper.carryOutUsbDriveFwu(port, custom.filePath(QStringLiteral("fw.sfwu"))));
    EXPECT_TRUE(prompter.shown.isEmpty());
    QFile copied(QDir(drives[0].rootPath).filePath(QLatin1String(NewImage)));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << status.toStdString();
    EXPECT_EQ(copied.readAll(), TestData::read(QStringLiteral("firmware/usbdrive/good.bin")));
}
