/*
 * Drives a firmware uploader through whole updates against a scripted communicator and checks what
 * it sends, in what order, and which single status it ends with. A command put on the communicator
 * is answered by a script the test installs, while the uploader's finish, progress and log signals
 * are gathered in lists that the test polls with waitFor. Devices made with protocol version 1
 * take images in-band as message-type-11 uploads followed by a switch command; those made with 0
 * are switched first and then fetch the image over TFTP from the uploader. The order matters: the
 * script has to be in place before the update starts, and the test itself plays the device's
 * reboot by setting the connection off-line and on-line again. The backup tests add presets that
 * are downloaded before the image goes out and uploaded once the device is back.
 */
#include "support/deviceids.h"
#include "zan/binary/binaryconverter.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploader.h"
#include "zan/devices/presetbackup.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/trivialpresetpreprocessor.h"
#include "zan/protocol/abstractbootloaderrepository.h"
#include "zan/protocol/tdevparheader.h"
#include "zan/device/firmwareversionnumber.h"

#include "presetlistsyncerfixture.h"
#include "scriptedcommunicator.h"
#include "support/versionrecord.h"

#include "support/logcapture.h"
#include "support/loopback.h"
#include "support/scriptedtftppeer.h"
#include "support/tinyfamily.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

using Zan::DeviceCommand;
using Zan::FirmwareUploader;
using Zan::FirmwareVersionNumber;
using Reply = ScriptedCommunicator::Reply;

namespace {

// Type numbers the scripts and checks compare with a header's msgType(): 2 asks a component for
// its versions, 11 carries a firmware or bootloader image, 12 is the switch that starts the
// install or enters the bootloader.
constexpr int MsgVersion = 2;
constexpr int MsgUpload = 11;
constexpr int MsgBootloader = 12;

// Builds reproducible content in which a shifted or swapped block shows up. With an odd seed i *
// seed alone repeats after 256 bytes; the added i / 256 moves each repetition on by one, so with
// seed 7 byte 0 is 0 and byte 256 is (1792 + 1) & 0xFF = 1.
QByteArray pattern(int size, int seed = 7)
{
    QByteArray d(size, '\0');
    for (int i = 0; i < size; ++i)
        d[i] = char((i * seed + i / 256) & 0xFF);
    return d;
}

// Makes an image without the 8-byte text header, recognised by its marker at offsets 32 to 35. The
// two words at 128 and 132 then decide the family: equal ones are expected to give IXO, different
// ones QOR. The remaining bytes of the 200 are filler.
QByteArray rawImage(bool ixo)
{
    QByteArray d = pattern(200);
    d.replace(32, 4, QByteArray::fromHex("EFBEADDE"));
    d.replace(128, 4, "ABCD");
    d.replace(132, 4, ixo ? "ABCD" : "ABCE");
    return d;
}

// Matches on protocol, type and the exact four data bytes, so another message with the same type
// number but other data does not count as a version request.
bool isVersionRequest(const DeviceCommand &c)
{
    return c.header->protocolVersion() == Zan::AbstractHeader::V2 && c.header->msgType() == MsgVersion
           && c.header->msgData() == QByteArray::fromHex("01000000");
}

// The upload mode byte of a message-type-11 command: after the 4-byte block size.
int uploadMode(const DeviceCommand &c)
{
    // Read as unsigned so that a high byte would not turn negative. The scripted device takes any
    // non-zero mode for a bootloader upload and zero for firmware.
    return quint8(c.header->msgData().at(4));
}

// Bootloader files by required version; an update is needed whenever current and required differ.
class BootloaderFiles : public Zan::AbstractBootloaderRepository
{
public:
    // Compares for inequality, not for older or newer, so a device whose bootloader is ahead of
    // the required one counts as needing an update too.
    bool blUpdateRequired(const Zan::DeviceData &, const FirmwareVersionNumber &required,
                          const FirmwareVersionNumber &current) const override
    {
        return required != current;
    }
    QString blFilename(const Zan::DeviceData &, const FirmwareVersionNumber &required) const override
    {
        const auto it = files.find(required.toString());
        return it == files.end() ? QString() : it->second;
    }
    // Without a decryption function the result is empty, which the uploader has to treat as an
    // image that does not decrypt. The check also keeps an empty std::function from being called,
    // which would throw.
    QByteArray decrypt(const QByteArray &bytes) const override { return decrypted ? decrypted(bytes) : QByteArray(); }

    // Dotted version to full path; empty unless a test adds an entry, so by default no bootloader
    // is available.
    std::map<QString, QString> files;
    std::function<QByteArray(const QByteArray &)> decrypted;
};

// Base of all the uploader tests: a temporary folder for images and checksum lists, the
// communicator and the bootloader repository the uploader works with, and the lists its signals
// fill. Uploaders and devices point into these members, so a test has to let go of them before the
// fixture is destroyed.
class FirmwareUploaderTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test writes its files without a
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Opening with WriteOnly truncates, so a loop can rewrite "image.sfwu" or "SHA256SUMS" under
    // the same name for each case. The file is closed when f goes out of scope, so its content is
    // on disk before the caller hands the path on.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }

    // A directly connected device of that protocol version and component count named "Amp".
    std::unique_ptr<Zan::DirectlyConnectedDevice> makeDevice(int protocolVersion, int nComponents = 1)
    {
        // Protocol version 0 leads the uploader to the TFTP procedure, 1 to the in-band one. The
        // component count sets how many uploads an in-band image takes, one for each component.
        auto d = std::make_unique<Zan::DirectlyConnectedDevice>(&comm, Zan::ConnectionInfo(deviceIp()), 0x1234_uid,
                                                                protocolVersion);
        Zan::tDeviceData record;
        record.firmwareVersion = 0x01020304;
        Zan::DeviceData data(record);
        data.setName(QStringLiteral("Amp"));
        // Without a converter, a preprocessor and a preset list syncer the device cannot take part
        // in a preset backup; tests that need one call init with real ones.
        d->init(data, nullptr, nullptr, nComponents, {}, nullptr);
        return d;
    }

    // The uploader's time-outs bound its waits for a device that never comes. An update that is to go on
    // gets ones that no load reaches (a shared machine can hold this process off the processor for
    // seconds); a test of the device's time-out asks for a short one (ShortDeviceWait) and waits it out.
    static constexpr std::chrono::milliseconds LongTimeOut{60000};
    // Long enough for the scripted steps between two waits, short enough to be waited out; the
    // link-local test sleeps three times as long, 1200 ms.
    static constexpr std::chrono::milliseconds ShortTimeOut{400};
    enum DeviceWait { LongDeviceWait, ShortDeviceWait };

    std::unique_ptr<FirmwareUploader> makeUploader(const QByteArray &file, DeviceWait wait = LongDeviceWait)
    {
        // Writes the image into the folder first, so a checksum list the test put there lies
        // beside it when the update starts. Several uploaders made in one test share the same file
        // name and the same lists, so a loop clears ends before each run; otherwise waitEnd would
        // return at once with the previous status.
        auto u = std::make_unique<FirmwareUploader>(QStringLiteral("tftp_tmp"), &repo);
        u->setFirmwareFile(writeFile(QStringLiteral("image.sfwu"), file));
        // A test that needs yet another value sets it again on the returned uploader, before it
        // starts the update.
        u->setTimeoutInterval(wait == ShortDeviceWait ? ShortTimeOut : LongTimeOut);
        u->setV1StartTimeout(LongTimeOut);
        // The lambdas write into the fixture through this and are connected without a context
        // object, so they stay connected as long as the uploader exists. The status is kept as an
        // int, to be compared with a QList<int>.
        QObject::connect(u.get(), &FirmwareUploader::finished, [this](FirmwareUploader::Status s) { ends << int(s); });
        QObject::connect(u.get(), &FirmwareUploader::transferProgressed, [this](double p) { progress << p; });
        QObject::connect(u.get(), &FirmwareUploader::logOutputAvailable, [this](const QString &t) { logs << t; });
        return u;
    }

    // The default of 90 s lies above LongTimeOut's 60 s, so an update that gets stuck first ends
    // through the uploader's own time-out and shows up as a wrong status with its message, not
    // merely as a failed wait.
    bool waitEnd(int timeoutMs = 90000)
    {
        return waitFor([&] { return !ends.isEmpty(); }, timeoutMs);
    }

    // Both the contact address given to the devices and the address a ScriptedTftpPeer uses when
    // it plays the device. The two have to agree, as the uploader counts a transfer as the
    // device's own by where it comes from.
    static QHostAddress deviceIp() { return loopbackAddressOfThisProcess(); }

    QTemporaryDir dir;
    ScriptedCommunicator comm;
    BootloaderFiles repo;
    // Every status reported, in order. Comparing the whole list with one entry also proves that an
    // update did not finish twice.
    QList<int> ends;
    QList<double> progress;
    QStringList logs;
};

} // namespace

// ---- identification ----

struct IdentifyCase
{
    // Also becomes the test's name, after the generator below has replaced the characters a name
    // may not hold.
    const char *label;
    QByteArray content;
    FirmwareUploader::FirmwareType type;
    FirmwareUploader::FirmwareFamily family;
    // Text expected in the log as a critical message or a warning; an empty string means that the
    // log is not checked.
    const char *logged;
};

class FirmwareIdentificationTest : public FirmwareUploaderTest, public ::testing::WithParamInterface<IdentifyCase>
{
};

// Identifies the same file twice, through an uploader's setFirmwareFile and through the static
// getFirmwareType, so the two ways cannot drift apart.
TEST_P(FirmwareIdentificationTest, TypeAndFamilyFromTheHeader)
{
    const IdentifyCase &c = GetParam();
    LogCapture log;
    FirmwareUploader u(QStringLiteral("tftp_tmp"), &repo);
    u.setFirmwareFile(writeFile(QStringLiteral("f.bin"), c.content));
    EXPECT_EQ(u.firmwareType(), c.type);
    EXPECT_EQ(u.firmwareFamily(), c.family);
    EXPECT_EQ(FirmwareUploader::getFirmwareType(dir.filePath(QStringLiteral("f.bin"))), c.type);
    if (*c.logged) {
        EXPECT_TRUE(log.has(QtCriticalMsg, {c.logged}) || log.has(QtWarningMsg, {c.logged})) << log.text().toStdString();
    }
}

// The text header is 8 bytes: a bracket, three family letters, a bracket and a type tag, FWU for
// plain and FWE for encrypted. Exactly 8 bytes are enough; 7 are reported as too small, with their
// number. An unknown family leaves the type recognised, while an unknown type tag leaves both
// open. Cutting the raw image to 35 bytes removes the last byte of the marker that ends at offset
// 35.
INSTANTIATE_TEST_SUITE_P(
    Files, FirmwareIdentificationTest,
    ::testing::Values(
        IdentifyCase{"plain", QByteArray(")RUY)FWU") + pattern(40), FirmwareUploader::Sfwu, FirmwareUploader::RUY, ""},
        IdentifyCase{"encrypted", QByteArray(")JOV)FWE") + pattern(40), FirmwareUploader::EncryptedSfwu,
                     FirmwareUploader::JOV, ""},
        IdentifyCase{"unlisted family", QByteArray(")ABC)FWU"), FirmwareUploader::Sfwu, FirmwareUploader::NoFamily, ""},
        IdentifyCase{"other type tag", QByteArray(")RUX)XYZ") + pattern(40), FirmwareUploader::Unidentified,
                     FirmwareUploader::NoFamily, "No magic header found, file remains unidentified."},
        IdentifyCase{"too small", QByteArray(")RUX)FW"), FirmwareUploader::Unidentified, FirmwareUploader::NoFamily,
                     "Firmware file way too small: 7"},
        IdentifyCase{"raw, equal words", rawImage(true), FirmwareUploader::RawImage, FirmwareUploader::IXO, ""},
        IdentifyCase{"raw, other words", rawImage(false), FirmwareUploader::RawImage, FirmwareUploader::QOR, ""},
        IdentifyCase{"marker cut off", rawImage(true).left(35), FirmwareUploader::Unidentified,
                     FirmwareUploader::NoFamily, "No magic header found"}),
    [](const auto &info) {
        // Test names may hold letters, digits and underscores, and have to differ within the
        // suite; "raw, equal words" becomes "raw__equal_words".
        QString n = QString::fromLatin1(info.param.label);
        n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return n.toStdString();
    });

TEST_F(FirmwareUploaderTest, MissingFileStaysUnidentified)
{
    // Created before the uploader so that the message logged by setFirmwareFile is captured.
    LogCapture log;
    FirmwareUploader u(QStringLiteral("tftp_tmp"), &repo);
    u.setFirmwareFile(dir.filePath(QStringLiteral("none.sfwu")));
    EXPECT_EQ(u.firmwareType(), FirmwareUploader::Unidentified);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Firmware", "none.sfwu", "could not be opened."}));
    // The name is kept although the file could not be opened, and comes back without its folder.
    EXPECT_EQ(u.firmwareFilename(), QStringLiteral("none.sfwu"));
}

TEST_F(FirmwareUploaderTest, DropSfwuWritesTheFileWithoutItsHeader)
{
    const QString target = dir.filePath(QStringLiteral("out.bin"));
    // A file of just the 8 header bytes has no body to write: the call fails and must not leave an
    // empty target behind. That is checked before the second call, which does create the target
    // from a 12-byte file and keeps its last 4 bytes.
    EXPECT_FALSE(FirmwareUploader::dropSfwuFirmwareTo(writeFile(QStringLiteral("h.sfwu"), ")JOV)FWU"), target));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(FirmwareUploader::dropSfwuFirmwareTo(writeFile(QStringLiteral("b.sfwu"), ")JOV)FWUbody"), target));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("body"));
}

// An unidentified file is refused before anything reaches the device.
TEST_F(FirmwareUploaderTest, UnidentifiedFileIsRefused)
{
    // Once for the TFTP procedure and once for the in-band one, as both have to refuse the file.
    for (int version : {0, 1}) {
        SCOPED_TRACE(version);
        ends.clear();
        auto device = makeDevice(version);
        // The communicator is shared by both rounds, so the test compares the queue's length
        // before and after and does not rely on the queue being empty.
        const int before = comm.queued.size();
        auto u = makeUploader(")RUX)XYZ" + pattern(100));
        u->performUpdateProcedure(device.get(), nullptr, true);
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(ends, QList<int>{FirmwareUploader::InitFailed});
        // Runs the event loop a little longer, so a command sent with a delay after the refusal
        // would still be seen.
        QTest::qWait(20);
        EXPECT_EQ(comm.queued.size(), before);
    }
}

// ---- version 2 ----

namespace {

// A version-2 device that answers versions from a table per component, takes uploads and the
// switch; records the order of what it got.
struct V2Device
{
    // The script captures this, so the object has to stay where it is, uncopied and unmoved, for
    // as long as the communicator hands it commands. Constructing one replaces whatever script was
    // installed before.
    explicit V2Device(ScriptedCommunicator &comm)
    {
        comm.script = [this](const DeviceCommand &c) -> Reply {
            if (isVersionRequest(c)) {
                // When set, this reply takes the place of the version answer for all components.
                if (versionFailure)
                    return *versionFailure;
                // The test decides which table holds by setting afterUpdate, and has to do so
                // before it brings the device back on-line, since the return makes the uploader
                // read the versions again.
                const auto &table = afterUpdate ? versionsAfter : versionsBefore;
                // The component id is the row, so a table needs a row for each component of the
                // device; a missing one makes at() throw.
                const auto [fw, cur, req] = table.at(c.header->componentId());
                return ScriptedCommunicator::answer(versionRecord(fw, cur, req));
            }
            if (c.header->msgType() == MsgUpload) {
                // Recorded as "bl:1" for a bootloader and "fw:0" for firmware, the number being
                // the component, so one string list shows kind, target and order.
                order << QStringLiteral("%1:%2").arg(uploadMode(c) ? "bl" : "fw").arg(c.header->componentId());
                // Works on a copy, so the configured reply stays as the test set it. The progress
                // of 0.5 makes the communicator report a half-finished upload before the reply,
                // which the progress checks build on.
                Reply r = uploadReply;
                r.progress = 0.5;
                return r;
            }
            if (c.header->msgType() == MsgBootloader) {
                // Noted when the command arrives, before its answer reaches the uploader. An entry
                // here therefore does not mean yet that the uploader is watching for the device to
                // go off-line.
                order << QStringLiteral("switch");
                return switchReply;
            }
            return ScriptedCommunicator::answer();
        };
    }

    std::vector<std::tuple<quint32, quint32, quint32>> versionsBefore{{0x01000000, 0x00010000, 0x00010000}};
    std::vector<std::tuple<quint32, quint32, quint32>> versionsAfter{{0x02000000, 0x00010000, 0x00010000}};
    bool afterUpdate = false;
    std::optional<Reply> versionFailure;
    Reply uploadReply = ScriptedCommunicator::answer();
    Reply switchReply = ScriptedCommunicator::answer();
    QStringList order;
};

} // namespace

// With a checksum list in the folder, an image it lists that differs from the listed digest is refused
// before anything reaches the device, whatever its kind; without a list an image is used with a warning.
TEST_F(FirmwareUploaderTest, ImagesAreCheckedAgainstTheFoldersChecksumList)
{
    // Swaps the encrypted header for a plain one and so always succeeds; a refusal of the
    // encrypted image can then not come from a failed decryption.
    repo.decrypted = [](const QByteArray &bytes) { return ")JOV)FWU" + bytes.mid(8); };
    const QByteArray kinds[] = {")JOV)FWE" + pattern(4096), ")JOV)FWU" + pattern(4096), rawImage(false) + pattern(4000)};
    for (const QByteArray &image : kinds) {
        SCOPED_TRACE(image.left(8).toHex().toStdString());
        // Flips one bit in the middle, well behind the header: for the 4104-byte text-header
        // images that is byte 2052. The type is still recognised, so the checksum is what has to
        // stop the update.
        QByteArray flipped = image;
        flipped[image.size() / 2] = char(flipped.at(image.size() / 2) ^ 0x10);
        // Lists the digest of the undamaged image, while makeUploader below writes the flipped one
        // under the listed name.
        writeFile(QStringLiteral("SHA256SUMS"),
                  QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex() + "  image.sfwu\n");
        ends.clear();
        auto device = makeDevice(1);
        const int before = comm.queued.size();
        LogCapture log;
        auto u = makeUploader(flipped);
        u->performUpdateProcedure(device.get(), nullptr, true);
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(ends, QList<int>{FirmwareUploader::InitFailed});
        // The log shown to the user has to name the image that failed the check.
        EXPECT_TRUE(u->logText().contains(QStringLiteral("image.sfwu"))) << u->logText().toStdString();
        QTest::qWait(20);
        EXPECT_EQ(comm.queued.size(), before) << "nothing is sent";
    }

    // No list beside it: used, with one warning for the update.
    QFile::remove(dir.filePath(QStringLiteral("SHA256SUMS")));
    ends.clear();
    auto device = makeDevice(1);
    // This update does run, so it needs a device that answers; the refused ones above never got as
    // far as a command.
    V2Device scripted(comm);
    LogCapture log;
    auto u = makeUploader(")JOV)FWU" + pattern(300));
    u->performUpdateProcedure(device.get(), nullptr, true);
    // The switch follows the uploads, so by then the image has been read and sent and a second
    // warning would already be in the log. The update is not run to its end.
    ASSERT_TRUE(waitFor([&] { return scripted.order.contains(QStringLiteral("switch")); }));
    EXPECT_EQ(log.messages({QtWarningMsg}).filter(QStringLiteral("sent unchecked")).size(), 1) << log.text().toStdString();
}

// A list beside the image that does not name it vouches for nothing: a near miss of its name (a stray
// blank is part of the name), another release's list. The damaged image is refused, and the log the user
// reads names the list and the image. Each spelling is one that sha256sum -c --strict fails as well.
TEST_F(FirmwareUploaderTest, ChecksumListThatDoesNotNameTheImageRefusesTheUpdate)
{
    // The lists carry the digest of the intact image, while the file on disk differs in one bit at
    // byte 150. Taking a near miss for a match would therefore also refuse the update, but the log
    // would have to name the list as well to pass.
    const QByteArray image = ")JOV)FWU" + pattern(300);
    QByteArray damaged = image;
    damaged[150] = char(damaged.at(150) ^ 0x08);
    const QByteArray digest = QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex();
    // In the plain format two characters follow the digest, a blank and a mode character (blank or
    // star), and the rest of the line is the name. Three blanks or " * " thus make the name "
    // image.sfwu", with a leading blank. In the tagged form the name is everything between the
    // brackets, here with a blank at its end.
    const struct
    {
        const char *name;
        QByteArray list;
    } cases[] = {
        {"trailing blank", digest + "  image.sfwu \n"},
        {"trailing blank, no line end", digest + "  image.sfwu "},
        {"trailing tab", digest + "  image.sfwu\t\n"},
        {"three blanks", digest + "   image.sfwu\n"},
        {"blank and star", digest + " * image.sfwu\n"},
        {"tagged, blank in the name", "SHA256 (image.sfwu ) = " + digest + "\n"},
        {"other case", digest + "  Image.sfwu\n"},
        {"only other files",
         digest + "  image-2.sfwu\n" + QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex() + "  readme\n"},
    };
    // Empty when the tool is not installed; the comparison with it is then left out and the
    // uploader's own behaviour is still checked.
    const QString sha256sum = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("SHA256SUMS"), c.list);
        ends.clear();
        auto device = makeDevice(1);
        const int before = comm.queued.size();
        LogCapture log;
        auto u = makeUploader(damaged);
        u->performUpdateProcedure(device.get(), nullptr, true);
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(ends, QList<int>{FirmwareUploader::InitFailed});
        EXPECT_TRUE(u->logText().contains(QStringLiteral("SHA256SUMS")) && u->logText().contains(QStringLiteral("image.sfwu")))
            << u->logText().toStdString();
        // Keeps this case apart from having no list at all, where the image is used with a
        // warning.
        EXPECT_TRUE(log.messages({QtWarningMsg}).filter(QStringLiteral("sent unchecked")).isEmpty()) << log.text().toStdString();
        QTest::qWait(20);
        EXPECT_EQ(comm.queued.size(), before) << "nothing is sent";
        if (sha256sum.isEmpty())
            continue;
        // Files the list names that are not there are passed over: only what it says of the image counts.
        QProcess check;
        // The list holds bare file names, which sha256sum looks up relative to its working
        // directory.
        check.setWorkingDirectory(dir.path());
        check.start(sha256sum, {QStringLiteral("-c"), QStringLiteral("--strict"), QStringLiteral("--ignore-missing"),
                                QStringLiteral("SHA256SUMS")});
        ASSERT_TRUE(check.waitForFinished(10000));
        // With --ignore-missing the tool also fails when it could verify no file at all, which is
        // what happens when no listed name exists in the folder.
        EXPECT_NE(check.exitCode(), 0) << "sha256sum vouches for the image";
    }
}

// A list that cannot be parsed cannot vouch for the image: the update is refused and says why.
TEST_F(FirmwareUploaderTest, ChecksumListThatCannotBeParsedRefusesTheUpdate)
{
    const QByteArray image = ")JOV)FWU" + pattern(300);
    // The image itself is intact; its digest is cut to 40 of the 64 hex digits a SHA-256 needs.
    // The refusal thus has to come from the list and not from damaged content.
    writeFile(QStringLiteral("SHA256SUMS"), QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex().left(40)
                                                + "  image.sfwu\n");
    auto device = makeDevice(1);
    const int before = comm.queued.size();
    LogCapture log;
    auto u = makeUploader(image);
    u->performUpdateProcedure(device.get(), nullptr, true);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::InitFailed});
    EXPECT_TRUE(u->logText().contains(QStringLiteral("SHA256SUMS"))) << u->logText().toStdString();
    QTest::qWait(20);
    EXPECT_EQ(comm.queued.size(), before) << "nothing is sent";
}

// A bootloader the list gives another digest for is refused before any image goes out.
TEST_F(FirmwareUploaderTest, DamagedBootloaderStopsTheUpdateBeforeAnyUpload)
{
    auto device = makeDevice(1, 2);
    V2Device scripted(comm);
    scripted.versionsBefore = {{0x01000000, 0x00010000, 0x00020000}, {0x01000000, 0x00010000, 0x00020000}};
    repo.files[QStringLiteral("0.2.0.0")] = writeFile(QStringLiteral("bl.sfwu"), pattern(700, 3));
    const QByteArray image = ")JOV)FWU" + pattern(300);
    // The image's digest is right and the bootloader's belongs to other content (seed 4 in place
    // of 3), so the bootloader is the one thing that can stop this update.
    writeFile(QStringLiteral("SHA256SUMS"), QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()
                                                + "  image.sfwu\n"
                                                + QCryptographicHash::hash(pattern(700, 4), QCryptographicHash::Sha256).toHex()
                                                + "  bl.sfwu\n");
    auto u = makeUploader(image);
    u->performUpdateProcedure(device.get(), nullptr, true);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::InitFailed});
    EXPECT_TRUE(u->logText().contains(QStringLiteral("bl.sfwu"))) << u->logText().toStdString();
    QTest::qWait(20);
    // Reading the versions is allowed here, as they tell which bootloader is needed, so the test
    // looks for uploads and the switch and not for an empty queue.
    EXPECT_TRUE(comm.queuedOfType(MsgUpload).isEmpty());
    EXPECT_TRUE(scripted.order.isEmpty());
}

// The image goes in-band, the switch with the flag cleared triggers the install; the device goes
// off-line and comes back, its versions are read again and the update ends in Success.
TEST_F(FirmwareUploaderTest, Version2UpdateRunsToSuccess)
{
    auto device = makeDevice(1);
    V2Device scripted(comm);
    const QByteArray file = ")JOV)FWU" + pattern(3000);
    auto u = makeUploader(file);
    // A watchdog that would still fire once the update is done, short enough to be waited out below.
    const std::chrono::milliseconds watchdog(2000);
    // Replaces the value set by makeUploader and has to come before the start of the update, whose
    // waits use it.
    u->setTimeoutInterval(watchdog);
    u->performUpdateProcedure(device.get(), nullptr, true);
    // This line appears once the answer to the switch has been handled; from then on going
    // off-line is the expected reboot.
    ASSERT_TRUE(waitFor([&] { return logs.contains(QStringLiteral("Amp is initiating the update...")); }));
    ASSERT_EQ(comm.queuedOfType(MsgUpload).size(), 1);
    EXPECT_EQ(comm.queuedOfType(MsgUpload).at(0).payload, file) << "a plain file goes whole";
    const QList<DeviceCommand> switches = comm.queuedOfType(MsgBootloader);
    ASSERT_EQ(switches.size(), 1);
    // The install switch goes to component 255 with four zero bytes, the cleared flag. The
    // downgrade test sees the other form, sent to 254 to enter the bootloader.
    EXPECT_EQ(switches.at(0).header->componentId(), 255);
    EXPECT_EQ(switches.at(0).header->msgData(), QByteArray(4, '\0'));

    // Set before the device returns, so that the second version request already gets the new
    // firmware's row.
    scripted.afterUpdate = true;
    device->setConnectionAlive(false);
    EXPECT_EQ(u->logTitle(), QStringLiteral("Processing..."));
    device->setConnectionAlive(true);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success});
    // One request before the upload and one after the return: there is one component, and each
    // check asks each component once.
    EXPECT_EQ(std::count_if(comm.queued.begin(), comm.queued.end(), isVersionRequest), 2);
    EXPECT_EQ(scripted.order, QStringList({"fw:0", "switch"}));
    EXPECT_EQ(u->logText(), QStringLiteral("Amp is now up and running with the new firmware."));
    EXPECT_EQ(u->logTitle(), QStringLiteral("Done"));
    // The last value is the final 1.0, so the one before it comes from the upload. Without a
    // backup the upload fills 0 to 0.9, and the scripted half of it gives 0.5 * 0.9 = 0.45.
    ASSERT_GE(progress.size(), 2);
    EXPECT_DOUBLE_EQ(progress.at(progress.size() - 2), 0.45) << "half the upload is 0.45 of the range";
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    // The watchdog finds its wait already dropped and reports nothing more.
    QTest::qWait(int(watchdog.count()) + 500);
    EXPECT_EQ(ends.size(), 1);
}

// With two components of which only the second needs another bootloader, that bootloader goes
// first and the firmware follows once it is answered; after the update the check runs again.
TEST_F(FirmwareUploaderTest, BootloaderOfOneComponentGoesBeforeTheFirmware)
{
    auto device = makeDevice(1, 2);
    V2Device scripted(comm);
    scripted.versionsBefore = {{0x01000000, 0x00010000, 0x00010000}, {0x01000000, 0x00010000, 0x00020000}};
    scripted.versionsAfter = {{0x02000000, 0x00010000, 0x00010000}, {0x02000000, 0x00020000, 0x00020000}};
    const QByteArray bl = pattern(700, 3);
    repo.files[QStringLiteral("0.2.0.0")] = writeFile(QStringLiteral("bl.sfwu"), bl);
    auto u = makeUploader(")JOV)FWU" + pattern(300));
    u->performUpdateProcedure(device.get(), nullptr, true);
    // The switch command being sent is not yet its answer being handled: going off-line before that
    // is a device lost in the middle of the update.
    ASSERT_TRUE(waitFor([&] { return logs.contains(QStringLiteral("Amp is initiating the update...")); }));
    // The bootloader goes to component 1 alone, the firmware to both components in turn, and one
    // switch covers the whole device.
    EXPECT_EQ(scripted.order, QStringList({"bl:1", "fw:0", "fw:1", "switch"}));
    EXPECT_EQ(comm.queuedOfType(MsgUpload).at(0).payload, bl);
    scripted.afterUpdate = true;
    device->setConnectionAlive(false);
    device->setConnectionAlive(true);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success});
}

// Every failure of the version-2 procedure ends it with UploadFailed and names what went wrong.
TEST_F(FirmwareUploaderTest, Version2FailuresEndWithUploadFailed)
{
    struct Case
    {
        const char *label;
        // Bends the scripted device or the repository away from the working defaults; it runs
        // after both are fresh and before the update starts.
        std::function<void(V2Device &, BootloaderFiles &)> arrange;
        QByteArray file;
        const char *message;
    };
    const QByteArray plain = ")JOV)FWU" + pattern(100);
    const std::vector<Case> cases = {
        {"versions rejected",
         [](V2Device &d, BootloaderFiles &) { d.versionFailure = Reply{Reply::Reject, {}, -1}; }, plain,
         "The bootloader version could not be determined."},
        {"no bootloader file",
         [](V2Device &d, BootloaderFiles &) { d.versionsBefore = {{0x01000000, 0x00010000, 0x00030000}}; }, plain,
         "No bootloader available for firmware 1.2.3.4."},
        {"bootloader upload rejected",
         [this](V2Device &d, BootloaderFiles &r) {
             // The same requirement as in the case before, but now the file exists, so the
             // procedure gets as far as the upload that is rejected.
             d.versionsBefore = {{0x01000000, 0x00010000, 0x00030000}};
             r.files[QStringLiteral("0.3.0.0")] = writeFile(QStringLiteral("bl3.sfwu"), "bl");
             d.uploadReply = {Reply::Reject, {}, -1};
         },
         plain, "Bootloader update failed."},
        {"upload rejected", [](V2Device &d, BootloaderFiles &) { d.uploadReply = {Reply::Reject, {}, -1}; }, plain,
         "The firmware update could not be completed."},
        {"switch times out", [](V2Device &d, BootloaderFiles &) { d.switchReply = {Reply::TimeOut, {}, -1}; }, plain,
         "Could not switch the device to bootloader."},
        {"image does not decrypt", [](V2Device &, BootloaderFiles &) {}, ")JOV)FWE" + pattern(100),
         "Error when reading firmware file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The communicator, the repository and the status list belong to the fixture and outlive a
        // round. A bootloader file left over from one case would let another pass the step it is
        // meant to fail at.
        ends.clear();
        comm.queued.clear();
        repo.files.clear();
        auto device = makeDevice(1);
        V2Device scripted(comm);
        c.arrange(scripted, repo);
        auto u = makeUploader(c.file);
        u->performUpdateProcedure(device.get(), nullptr, true);
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(ends, QList<int>{FirmwareUploader::UploadFailed});
        EXPECT_EQ(u->logText(), QStringLiteral("<b>Error:</b> %1").arg(QString::fromLatin1(c.message)));
        EXPECT_EQ(u->logTitle(), QStringLiteral("Failed"));
        // These two cases are found out on the host, from the repository and the image; in the
        // others a command has to reach the device and fail there.
        if (QByteArray(c.label).startsWith("no bootloader") || QByteArray(c.label).startsWith("image")) {
            EXPECT_TRUE(comm.queuedOfType(MsgUpload).isEmpty()) << "nothing is sent before the check fails";
        }
        QTest::qWait(10);
        EXPECT_EQ(ends.size(), 1);
    }
}

// The watchdog catches a device that never goes off-line after the install command, and one that
// goes off-line and never comes back.
TEST_F(FirmwareUploaderTest, WatchdogReportsADeviceThatDoesNotCycle)
{
    for (bool goesOffline : {false, true}) {
        SCOPED_TRACE(goesOffline);
        ends.clear();
        auto device = makeDevice(1);
        V2Device scripted(comm);
        // Here the time-out is the thing under test, so the uploader gets the 400 ms one and the
        // test lets it expire.
        auto u = makeUploader(")JOV)FWU" + pattern(100), ShortDeviceWait);
        u->performUpdateProcedure(device.get(), nullptr, true);
        ASSERT_TRUE(waitFor([&] { return logs.contains(QStringLiteral("Amp is initiating the update...")); }));
        if (goesOffline)
            device->setConnectionAlive(false);
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(ends, QList<int>{FirmwareUploader::UploadFailed});
        // The text and the title tell the two waits apart: still on-line after the install
        // command, or gone and not returned.
        EXPECT_EQ(u->logText(), goesOffline ? QStringLiteral("<b>Error:</b> Amp is not coming back online.")
                                            : QStringLiteral("<b>Error:</b> Amp cannot be detected going offline."));
        EXPECT_EQ(u->logTitle(), goesOffline ? QStringLiteral("Disappeared") : QStringLiteral("Failed"));
    }
}

// A device on a link-local address gets 30 s more before the watchdog gives it up.
TEST_F(FirmwareUploaderTest, LinkLocalDeviceGetsLongerToCycle)
{
    auto device = makeDevice(1);
    // Replaces the loopback address from makeDevice; the uploader sees the link-local range here
    // and extends its wait.
    device->setContactData(Zan::ConnectionInfo(QHostAddress(QStringLiteral("169.254.10.20"))), 1);
    V2Device scripted(comm);
    auto u = makeUploader(")JOV)FWU" + pattern(100), ShortDeviceWait);
    u->performUpdateProcedure(device.get(), nullptr, true);
    ASSERT_TRUE(waitFor([&] { return logs.contains(QStringLiteral("Amp is initiating the update...")); }));
    device->setConnectionAlive(false);
    // 1200 ms is three times the plain time-out and far below the 30 s added to it, so the update
    // must still be pending.
    QTest::qWait(3 * int(ShortTimeOut.count()));
    EXPECT_TRUE(ends.isEmpty()) << "the plain 400 ms time-out has long passed";
    scripted.afterUpdate = true;
    device->setConnectionAlive(true);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success});
}

// A raw image for a version-2 device needs a version-1 bootloader first. The repository has no
// files here, so the update has to end before a single command, even a version request, is queued.
TEST_F(FirmwareUploaderTest, DowngradeWithoutVersion1BootloaderFailsAtOnce)
{
    auto device = makeDevice(1);
    V2Device scripted(comm);
    auto u = makeUploader(rawImage(true));
    u->performUpdateProcedure(device.get(), nullptr, true);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::UploadFailed});
    EXPECT_EQ(u->logText(), QStringLiteral("<b>Error:</b> No downgrade compatible bootloader available."));
    EXPECT_TRUE(comm.queued.isEmpty());
}

// ---- preset backup ----

namespace {

// Returns the name as a string of its own, so callers may pass a preset that lives just until the
// end of the expression.
QString presetName(const Zan::DPreset *p)
{
    return p->deviceItem()->childData(Zan::NameTag, 0).toString();
}

// A version-2 device that also keeps presets: it lists factory positions 0..n-1, hands out an
// image named "P<position>" for each download (255 for the live preset) and takes uploads; the
// order records "get:<position>" and "put:<position>=<name>" among the firmware steps.
struct PresetKeepingDevice : V2Device
{
    // The base constructor has already installed the firmware script; this one wraps it. The
    // converter is held by reference and has to outlive the object.
    PresetKeepingDevice(ScriptedCommunicator &comm, const Zan::BinaryConverter &converter, int nPresets)
        : V2Device(comm)
    {
        // Copied before comm.script is replaced below; the new script passes on to this copy what
        // it does not handle itself.
        const ScriptedCommunicator::Script firmware = comm.script;
        comm.script = [this, firmware, &converter, nPresets](const DeviceCommand &c) -> Reply {
            using B = Zan::BasicHeader;
            const bool asks = c.header->isFlagSet(B::REQ);
            const int type = c.header->msgType();
            if (type == B::MsgPresetList && asks) {
                QList<int> positions;
                for (int i = 0; i < nPresets; ++i)
                    positions << i;
                return {Reply::Answer, {}, -1, listAnswer(positions, 7)};
            }
            if (type == B::MsgPresetRecall && asks)
                return ScriptedCommunicator::answer(bytes({0, 0x04, 0, 0}));
            // Runs before the version request is answered, so a test can make the device vanish in
            // the middle of the check that follows its return.
            if (afterUpdate && onVersionsAfterUpdate && isVersionRequest(c))
                onVersionsAfterUpdate();
            // Version requests, uploads and the switch go to the wrapped script, which writes to
            // the same order list. That is how preset and firmware steps can be compared in one
            // sequence.
            if (type != B::MsgPreset)
                return firmware(c);
            // The slot is the last four bytes of the message data (after a block size on uploads).
            const QByteArray slot = c.header->msgData().right(4);
            // Unsigned, so the live preset's position reads as 255 and not as -1.
            const int position = quint8(slot.at(2));
            if (asks) {
                order << QStringLiteral("get:%1").arg(position);
                // Counted from 1 and in download order, live preset first: a failingDownload of 3
                // hits position 1, after 255 and 0. The default of -1 is never reached. The
                // attempt is already in the order list when it fails.
                if (++downloads == failingDownload)
                    return downloadFailure;
                Reply r = ScriptedCommunicator::answer();
                r.data = converter.convertPresetToBinary(namedPreset(QStringLiteral("P%1").arg(position)).get());
                return r;
            }
            // Decodes the uploaded image and records its name beside the slot, so "put:3=P3"
            // proves that the preset saved from position 3 went back to position 3.
            order << QStringLiteral("put:%1=%2")
                         .arg(position)
                         .arg(presetName(converter.buildPresetFromBinary(c.payload).get()));
            // The upload is recorded whatever the reply, so refused and unanswered restores are
            // counted as well.
            return restoreReply;
        };
    }

    int downloads = 0;
    int failingDownload = -1;
    Reply downloadFailure{Reply::TimeOut, {}, -1};
    Reply restoreReply = ScriptedCommunicator::answer();
    std::function<void()> onVersionsAfterUpdate;
};

// A version-2 device named "Amp" with a preset list syncer over nine factory presets.
class FirmwareUploaderBackupTest : public FirmwareUploaderTest
{
protected:
    // Sets the member device up by itself, as makeDevice would leave it without the converter, the
    // preprocessor and the syncer a backup needs.
    void SetUp() override
    {
        FirmwareUploaderTest::SetUp();
        Zan::tDeviceData record;
        record.firmwareVersion = 0x01020304;
        Zan::DeviceData data(record);
        data.setName(QStringLiteral("Amp"));
        device.init(data, &converter, &preprocessor, 1, {}, &syncer);
        backup = std::make_unique<Zan::PresetBackup>();
    }

    // Fetches the preset list and waits until the one component's list has arrived, since the
    // backup works through it. The traffic of the sync is then dropped, so order and queue show
    // just the update's own steps.
    void syncList()
    {
        syncer.resyncPresetList();
        ASSERT_TRUE(waitFor([&] { return syncer.presetList().componentCount() == 1; }));
        scripted.order.clear();
        comm.queued.clear();
    }

    // Runs the update; a device that took the install command goes off-line and comes back.
    void update(FirmwareUploader &u)
    {
        u.performUpdateProcedure(&device, backup.get(), true);
        ASSERT_TRUE(waitFor([&] { return installing(); }));
        // Has to be set before the device comes back, because the versions are read again on its
        // return.
        scripted.afterUpdate = true;
        device.setConnectionAlive(false);
        device.setConnectionAlive(true);
        ASSERT_TRUE(waitEnd());
    }

    // The device took the install command and is watched going off-line and back.
    bool installing() const { return logs.contains(QStringLiteral("Amp is initiating the update...")); }

    // Picks the steps of one kind by the text before the colon: "put" finds "put:255=P255" but no
    // "get:" entry. The switch has no colon and is never included.
    QStringList ofKind(const char *prefix) const
    {
        return scripted.order.filter(QRegularExpression(QStringLiteral("^%1:").arg(QLatin1String(prefix))));
    }

    // The order of these members matters: the converter points to the repository, the device is
    // given the converter, the syncer points to the device and the script refers to the converter.
    // Destruction runs backwards, so each goes before what it refers to.
    TinyRepository repository;
    Zan::BinaryConverter converter{&repository};
    Zan::TrivialPresetPreprocessor preprocessor;
    Zan::DirectlyConnectedDevice device{&comm, Zan::ConnectionInfo(deviceIp()), Zan::DeviceUniqueId(0x1234), 1};
    RecordingSyncer syncer{&device};
    PresetKeepingDevice scripted{comm, converter, 9};
    // Held by pointer so that a test can destroy it in the middle of an update.
    std::unique_ptr<Zan::PresetBackup> backup;
};

} // namespace

// The live preset and every listed one are saved before the image goes and put back in place
// once the device runs the new firmware. Nine listed presets (ten downloads) give the backup and
// the restore a third of the progress each; the upload runs from 1/3 to 0.6333.
TEST_F(FirmwareUploaderBackupTest, PresetsAreSavedBeforeAndRestoredAfterTheUpdate)
{
    syncList();
    auto u = makeUploader(")JOV)FWU" + pattern(300));
    QStringList titles;
    // Reads the title at the moment a log text arrives; afterwards just the last title would be
    // left to look at.
    QObject::connect(u.get(), &FirmwareUploader::logOutputAvailable, [&] { titles << u->logTitle(); });
    QList<std::pair<FirmwareUploader::Phase, double>> phased;
    // Pairs each progress value with the phase it was reported in, so the range of each phase can
    // be checked on its own.
    QObject::connect(u.get(), &FirmwareUploader::transferProgressed, [&](double p) { phased << std::pair(u->phase(), p); });
    update(*u);
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success}) << u->logText().toStdString();

    // The live preset comes first and the listed ones follow in ascending order, on the way out
    // and on the way back, with the image and the switch in between.
    QStringList expected{"get:255"};
    for (int i = 0; i < 9; ++i)
        expected << QStringLiteral("get:%1").arg(i);
    expected << "fw:0"
             << "switch"
             << "put:255=P255";
    for (int i = 0; i < 9; ++i)
        expected << QStringLiteral("put:%1=P%1").arg(i);
    EXPECT_EQ(scripted.order, expected);
    for (const DeviceCommand &c : comm.queuedOfType(Zan::BasicHeader::MsgPreset))
        if (c.header->isFlagSet(Zan::BasicHeader::REQ)) {
            EXPECT_EQ(c.header->componentId(), 254) << "downloads address the device as a whole";
        }
    EXPECT_EQ(titles.first(), QStringLiteral("Backup..."));
    EXPECT_TRUE(titles.contains(QStringLiteral("Restoring Presets...")));
    EXPECT_EQ(u->logTitle(), QStringLiteral("Done"));
    EXPECT_TRUE(u->backupAvailable());

    // The share of the backup and, equally, of the restore. The middle third is the update's own
    // range, and the upload gets 0.9 of it: 1/3 + 0.9 * 1/3 = 0.6333. The finishing phase begins
    // at 1 - w = 0.6667. The 1e-9 allows for rounding.
    constexpr double w = 1.0 / 3;
    ASSERT_FALSE(phased.isEmpty());
    for (const auto &[phase, p] : phased) {
        SCOPED_TRACE(p);
        if (phase == FirmwareUploader::BackingUp) {
            EXPECT_LE(p, w + 1e-9);
        } else if (phase == FirmwareUploader::Uploading) {
            EXPECT_GE(p, w - 1e-9);
            EXPECT_LE(p, w + 0.9 * (1 - 2 * w) + 1e-9);
        } else {
            EXPECT_GE(p, 1 - w - 1e-9);
        }
    }
    // Ten downloads share the third, so the first one ends at 1/30, about 0.033.
    EXPECT_DOUBLE_EQ(phased.first().second, w / 10) << "the live preset is a tenth of the backup";
    // The backup has to reach its full share, and the finishing phase has to start exactly where
    // the restore's share begins; the ranges checked above would also hold if either stopped
    // short.
    EXPECT_TRUE(std::any_of(phased.begin(), phased.end(), [&](const auto &e) {
        return e.first == FirmwareUploader::BackingUp && std::abs(e.second - w) < 1e-9;
    }));
    EXPECT_TRUE(std::any_of(phased.begin(), phased.end(), [&](const auto &e) {
        return e.first == FirmwareUploader::Finishing && std::abs(e.second - (1 - w)) < 1e-9;
    }));
    EXPECT_DOUBLE_EQ(phased.last().second, 1.0);
}

namespace {

// The moment at which the test deletes the PresetBackup the uploader is working with; the uploader
// has to notice and still end the update.
enum class Destroy { Never, WhileDownloading, BeforeRestore, WhileRestoring };

struct BackupFailure
{
    const char *label;
    // Which download, counted from 1, gets downloadFailure as its reply; -1 lets them all succeed.
    int failingDownload;
    Reply::Kind downloadFailure;
    // Gives the device no preset list syncer, so there is no list to back up from.
    bool noSyncer;
    Destroy destroy;
    Reply::Kind restoreReply;
    // Passed on as the last argument of performUpdateProcedure; false ends the update without
    // waiting for the device's return.
    bool waitForDevice;
    bool dropsAgain; // the device vanishes again right after it came back
    FirmwareUploader::Status status;
    const char *message;
    const char *title;
    bool firmwareSent;
    // Restore uploads that reached the device, accepted or not; ten is the live preset plus nine
    // listed ones.
    int presetsPut;
};

// Lets a failing case be printed by its label and not as raw bytes. GoogleTest finds it through
// the parameter's type, so it has to stay in the same namespace as the struct.
void PrintTo(const BackupFailure &c, std::ostream *os)
{
    *os << c.label;
}

class BackupFailureTest : public FirmwareUploaderBackupTest, public ::testing::WithParamInterface<BackupFailure>
{
};

const char *const BackupFail = "<b>Error:</b> Securing presets from device failed.";
const char *const NotAllRestored = "<b>Error:</b> The firmware update worked, but not all Presets on Amp could be restored.";

} // namespace

// Every way the backup or the restore can go wrong ends the update once, with a status that says
// what became of the presets; an update that did not wait for the device does not claim they
// are back.
TEST_P(BackupFailureTest, EndsOnceSayingWhatBecameOfThePresets)
{
    const BackupFailure &c = GetParam();
    syncList();
    scripted.failingDownload = c.failingDownload;
    scripted.downloadFailure = {c.downloadFailure, {}, -1};
    scripted.restoreReply = {c.restoreReply, {}, -1};
    // Drops the connection while the versions are being read after the return, which is before the
    // restore begins.
    if (c.dropsAgain)
        scripted.onVersionsAfterUpdate = [this] { device.setConnectionAlive(false); };
    // Done after syncList, which needs the syncer to answer; from here on the device has none.
    if (c.noSyncer)
        device.init(device.deviceData(), &converter, &preprocessor, 1, {}, nullptr);
    auto u = makeUploader(")JOV)FWU" + pattern(300));
    u->performUpdateProcedure(&device, backup.get(), c.waitForDevice);
    // The reply for this case is silent, so the download stays open once the device has seen it
    // and the backup is destroyed with a request pending.
    if (c.destroy == Destroy::WhileDownloading) {
        ASSERT_TRUE(waitFor([&] { return scripted.downloads == c.failingDownload; }));
        backup.reset();
    }
    // The update may end before the install, when the backup fails, or get as far as the install.
    // The reboot is played just in the second case, and a case that does not wait for the device
    // may end either side of this point.
    ASSERT_TRUE(waitFor([&] { return !ends.isEmpty() || installing(); }));
    if (ends.isEmpty()) {
        if (c.destroy == Destroy::BeforeRestore)
            backup.reset();
        scripted.afterUpdate = true;
        device.setConnectionAlive(false);
        device.setConnectionAlive(true);
        // Waits for the first restore upload and destroys the backup while none is answered. The
        // case expects ten uploads all the same, so the restore does not hold the next preset back
        // until the previous one is answered.
        if (c.destroy == Destroy::WhileRestoring) {
            ASSERT_TRUE(waitFor([&] { return !ofKind("put").isEmpty(); }));
            backup.reset();
        }
        ASSERT_TRUE(waitEnd());
    }
    EXPECT_EQ(ends, QList<int>{c.status}) << u->logText().toStdString();
    EXPECT_EQ(u->logText(), QString::fromUtf8(c.message));
    EXPECT_EQ(u->logTitle(), QString::fromUtf8(c.title));
    // Tells whether the update was stopped before the image went out: a failed backup must leave
    // the old firmware untouched.
    EXPECT_EQ(!ofKind("fw").isEmpty(), c.firmwareSent);
    EXPECT_EQ(ofKind("put").size(), c.presetsPut);
    QTest::qWait(20);
    EXPECT_EQ(ends.size(), 1);
}

// The first three cases fail while saving and end with InitFailed before the firmware is sent. The
// others have installed the firmware, so they end with UpdatedWithErrors and differ in whether the
// ten presets were sent back and in the reason given.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupFailureTest,
    ::testing::Values(
        BackupFailure{"download times out", 3, Reply::TimeOut, false, Destroy::Never, Reply::Answer, true, false,
                      FirmwareUploader::InitFailed, BackupFail, "Preset Backup Fail", false, 0},
        BackupFailure{"device without preset list", -1, Reply::TimeOut, true, Destroy::Never, Reply::Answer, true,
                      false, FirmwareUploader::InitFailed, BackupFail, "Preset Backup Fail", false, 0},
        BackupFailure{"backup destroyed while downloading", 3, Reply::Silent, false, Destroy::WhileDownloading,
                      Reply::Answer, true, false, FirmwareUploader::InitFailed, BackupFail, "Preset Backup Fail",
                      false, 0},
        BackupFailure{"restore refused", -1, Reply::TimeOut, false, Destroy::Never, Reply::Reject, true, false,
                      FirmwareUploader::UpdatedWithErrors, NotAllRestored, "Preset Restore Fail", true, 10},
        BackupFailure{"backup destroyed before restore", -1, Reply::TimeOut, false, Destroy::BeforeRestore,
                      Reply::Answer, true, false, FirmwareUploader::UpdatedWithErrors, NotAllRestored,
                      "Preset Restore Fail", true, 0},
        BackupFailure{"backup destroyed while restoring", -1, Reply::TimeOut, false, Destroy::WhileRestoring,
                      Reply::Silent, true, false, FirmwareUploader::UpdatedWithErrors, NotAllRestored,
                      "Preset Restore Fail", true, 10},
        BackupFailure{"device gone again before restore", -1, Reply::TimeOut, false, Destroy::Never, Reply::Answer,
                      true, true, FirmwareUploader::UpdatedWithErrors,
                      "<b>Error:</b> Presets on device cannot be restored. The firmware update seems to have worked, "
                      "but the device cannot be found back on the network.",
                      "Preset Restore Failed", true, 0},
        BackupFailure{"not waiting for the device", -1, Reply::TimeOut, false, Destroy::Never, Reply::Answer, false,
                      false, FirmwareUploader::UpdatedWithErrors,
                      "<b>Warning:</b> The firmware update worked, but the presets saved from Amp were not put back, "
                      "as the update did not wait for the device to come back.",
                      "Presets Not Restored", true, 0}),
    [](const auto &info) {
        QString n = QString::fromLatin1(info.param.label);
        n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return n.toStdString();
    });

// ---- version 1 ----

namespace {

// Binding to port 0 lets the system pick an unused port; the probe socket closes on return, so the
// uploader can bind it. 0 means that the bind failed, which SetUp checks.
quint16 freeUdpPort(const QHostAddress &address)
{
    QUdpSocket probe;
    return probe.bind(address, 0) ? probe.localPort() : 0;
}

} // namespace

// Adds the TFTP side: the test reserves a port number, the uploader serves on it, and a scripted
// peer fetches from it in the device's place.
class FirmwareUploaderV1Test : public FirmwareUploaderTest
{
protected:
    void SetUp() override
    {
        FirmwareUploaderTest::SetUp();
        tftpPort = freeUdpPort(comm.localIp);
        ASSERT_NE(tftpPort, 0);
        // Answers the switch in either protocol with switchReply and acknowledges everything else,
        // so the same script also serves the downgrade of a version-2 device. The reply is read
        // when a command arrives, so a test can change it after SetUp.
        comm.script = [this](const DeviceCommand &c) {
            if (c.header->protocolVersion() == Zan::AbstractHeader::V1 || c.header->msgType() == MsgBootloader)
                return switchReply;
            return ScriptedCommunicator::answer();
        };
    }

    std::unique_ptr<FirmwareUploader> makeV1Uploader(const QByteArray &file, DeviceWait wait = LongDeviceWait)
    {
        auto u = makeUploader(file, wait);
        // The uploader and the peer have to use the same port; fetch asks on this one.
        u->setTftpPort(tftpPort);
        return u;
    }

    // The device's bootloader: asks for "firmware.bin" once the switch went out, acknowledges
    // every block and returns what it received.
    QByteArray fetch(ScriptedTftpPeer &peer)
    {
        // Takes any queued command for the switch, so a test that runs several updates has to
        // clear the queue in between. If nothing comes, the text returned differs from any
        // expected image and shows up in the failed comparison.
        if (!waitFor([&] { return !comm.queued.isEmpty(); }))
            return "no switch";
        return peer.fetch("firmware.bin", tftpPort);
    }

    quint16 tftpPort = 0;
    Reply switchReply = ScriptedCommunicator::answer();
};

// A plain image is served without its 8-byte header to the device that asked; the update ends
// once the device is back on-line.
TEST_F(FirmwareUploaderV1Test, PlainImageIsServedWithoutHeader)
{
    auto device = makeDevice(0);
    // More than two of TFTP's standard 512-byte blocks (512 + 512 + 276), so block order and a
    // short last block are covered.
    const QByteArray body = pattern(1300);
    auto u = makeV1Uploader(")QOR)FWU" + body);
    u->performUpdateProcedure(device.get(), nullptr, true);
    ScriptedTftpPeer peer(comm.localIp, deviceIp());
    // Goes off-line before the transfer. Had it stayed on-line, the update would end as soon as
    // the transfer does and there would be no wait to test.
    device->setConnectionAlive(false);
    EXPECT_EQ(fetch(peer), body);
    ASSERT_TRUE(waitFor([&] { return u->phase() == FirmwareUploader::Finishing; }));
    EXPECT_EQ(u->logText(), QStringLiteral("Amp is busy carrying out the update. I'm waiting for it to come back online..."));
    emit device->deviceDataChanged(device.get());
    QTest::qWait(20);
    EXPECT_TRUE(ends.isEmpty()) << "a change while still off-line is no return";
    // The return takes both: the connection alive again and the change signal that makes the
    // uploader look.
    device->setConnectionAlive(true);
    emit device->deviceDataChanged(device.get());
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success});
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    // The transfer ends at 0.9; the last tenth comes with the device's return.
    EXPECT_TRUE(progress.contains(0.9));
    ASSERT_EQ(comm.queuedOfType(-1).size(), 1) << "one switch to the bootloader";
}

// An encrypted image is decrypted (and so checked) before it is served; one that does not
// decrypt never reaches the device.
TEST_F(FirmwareUploaderV1Test, EncryptedImageIsServedDecrypted)
{
    // Appends a word to the content, so the served bytes can be told from the encrypted file's
    // body. The plain header put in front has to be dropped before serving.
    repo.decrypted = [](const QByteArray &bytes) { return ")QOR)FWU" + bytes.mid(8) + "plain"; };
    auto device = makeDevice(0);
    auto u = makeV1Uploader(")QOR)FWE" + pattern(600));
    // Without waiting for the device the update ends in Success right after the transfer.
    u->performUpdateProcedure(device.get(), nullptr, false);
    ScriptedTftpPeer peer(comm.localIp, deviceIp());
    EXPECT_EQ(fetch(peer), pattern(600) + "plain");
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success});

    // The second half needs an empty queue to show that no switch went out, and no decryption
    // function, so that decrypt returns nothing.
    ends.clear();
    comm.queued.clear();
    repo.decrypted = nullptr;
    auto refused = makeV1Uploader(")QOR)FWE" + pattern(600));
    refused->performUpdateProcedure(device.get(), nullptr, false);
    ASSERT_TRUE(waitEnd());
    // InitFailed, where the in-band procedure reports the same message with UploadFailed: here the
    // image is read before the device is switched.
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::InitFailed});
    EXPECT_EQ(refused->logText(), QStringLiteral("<b>Error:</b> Error when reading firmware file"));
    QTest::qWait(20);
    EXPECT_TRUE(comm.queued.isEmpty());
}

// Someone else fetching the image neither starts nor finishes the device's update.
TEST_F(FirmwareUploaderV1Test, OnlyTheDevicesOwnTransferCounts)
{
    auto device = makeDevice(0);
    const QByteArray body = pattern(700);
    auto u = makeV1Uploader(")QOR)FWU" + body);
    u->performUpdateProcedure(device.get(), nullptr, false);
    // A second loopback address, other than the one the device is known by. The server hands it
    // the whole image, yet the update stays open and the server keeps serving, so the device's own
    // fetch afterwards still works.
    ScriptedTftpPeer stranger(comm.localIp, QHostAddress(QStringLiteral("127.0.0.3")));
    EXPECT_EQ(fetch(stranger), body);
    QTest::qWait(50);
    EXPECT_TRUE(ends.isEmpty());
    ScriptedTftpPeer peer(comm.localIp, deviceIp());
    EXPECT_EQ(fetch(peer), body);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success});
}

// Without a transfer the update ends with InitFailed: with the firewall hint when the device took
// the switch, with the device's refusal at once when it did not.
TEST_F(FirmwareUploaderV1Test, NoTransferEndsWithInitFailed)
{
    struct Case
    {
        Reply switchReply;
        const char *message;
    };
    // Nobody fetches in any of these cases. The first and the last are decided by the start
    // time-out running out, and the answer to the switch picks the message; a rejected switch
    // needs no wait.
    const std::vector<Case> cases = {
        {ScriptedCommunicator::answer(),
         "<b>Error:</b> The firmware update could not be initialized.\nThis may have happened because of a conflict "
         "with your system's firewall."},
        {Reply{Reply::Reject, {}, -1}, "<b>Error:</b> Could not switch the device to bootloader."},
        {Reply{Reply::TimeOut, {}, -1},
         "<b>Error:</b> The device did not answer the switch to its bootloader and did not ask for the firmware."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ends.clear();
        switchReply = c.switchReply;
        auto device = makeDevice(0);
        auto u = makeV1Uploader(")QOR)FWU" + pattern(100));
        // A refusal ends the update at once: it is not waited out.
        const bool refused = c.switchReply.kind == Reply::Reject;
        // With the 60 s value a refused switch that was waited out would miss the elapsed-time
        // check below; the other cases have to run into the time-out and use 400 ms.
        u->setV1StartTimeout(refused ? LongTimeOut : ShortTimeOut);
        QElapsedTimer clock;
        clock.start();
        u->performUpdateProcedure(device.get(), nullptr, true);
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(ends, QList<int>{FirmwareUploader::InitFailed});
        EXPECT_EQ(u->logText(), QString::fromUtf8(c.message));
        EXPECT_EQ(u->logTitle(), QStringLiteral("Init Fail"));
        if (refused) {
            EXPECT_LT(clock.elapsed(), LongTimeOut.count());
        }
    }
}

TEST_F(FirmwareUploaderV1Test, BusyTftpPortEndsWithInitFailed)
{
    // Holds the port for the whole test, so the uploader cannot bind it.
    QUdpSocket squatter;
    ASSERT_TRUE(squatter.bind(comm.localIp, tftpPort));
    auto device = makeDevice(0);
    auto u = makeV1Uploader(")QOR)FWU" + pattern(100));
    u->performUpdateProcedure(device.get(), nullptr, true);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::InitFailed});
    EXPECT_EQ(u->logText(), QStringLiteral("<b>Error:</b> Failed to initialize the server for firmware update."));
    QTest::qWait(20);
    EXPECT_TRUE(comm.queued.isEmpty()) << "the device is not switched when nothing can serve it";
}

// After the transfer the uploader waits for the device; one that does not come back ends the
// update with UpdatedWithErrors, one already on-line ends it at once.
TEST_F(FirmwareUploaderV1Test, WaitingForTheDevice)
{
    for (bool staysOnline : {true, false}) {
        SCOPED_TRACE(staysOnline);
        ends.clear();
        // fetch takes a non-empty queue for the switch, so commands from the first round would
        // make the peer ask too early.
        comm.queued.clear();
        auto device = makeDevice(0);
        // In the off-line round the device never returns, and the short wait is what ends the
        // update.
        auto u = makeV1Uploader(")QOR)FWU" + pattern(100), ShortDeviceWait);
        u->performUpdateProcedure(device.get(), nullptr, true);
        if (!staysOnline)
            device->setConnectionAlive(false);
        ScriptedTftpPeer peer(comm.localIp, deviceIp());
        EXPECT_EQ(fetch(peer), pattern(100));
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(ends, QList<int>{staysOnline ? FirmwareUploader::Success : FirmwareUploader::UpdatedWithErrors});
        EXPECT_EQ(u->logTitle(), staysOnline ? QStringLiteral("Done") : QStringLiteral("Device Missing"));
    }
}

// A raw image for a version-2 device: the version-1 bootloader goes in-band to every component,
// then the image is served over TFTP unchanged.
TEST_F(FirmwareUploaderV1Test, DowngradeInstallsTheVersion1BootloaderThenServesTheImage)
{
    repo.files[QStringLiteral("0.0.0.0")] = writeFile(QStringLiteral("bl0.sfwu"), "v1 bootloader");
    auto device = makeDevice(1, 1);
    const QByteArray image = rawImage(false);
    auto u = makeV1Uploader(image);
    u->performUpdateProcedure(device.get(), nullptr, false);
    // The switch comes after the bootloader uploads, so once it is queued the list of uploads is
    // complete.
    ASSERT_TRUE(waitFor([&] { return !comm.queuedOfType(MsgBootloader).isEmpty(); }));
    const QList<DeviceCommand> uploads = comm.queuedOfType(MsgUpload);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploadMode(uploads.at(0)), 1);
    EXPECT_EQ(uploads.at(0).payload, QByteArray("v1 bootloader"));
    EXPECT_EQ(comm.queuedOfType(MsgBootloader).at(0).header->componentId(), 254) << "into the bootloader";
    ScriptedTftpPeer peer(comm.localIp, deviceIp());
    // A raw image has no text header to take off, so all 200 bytes have to arrive as they are.
    EXPECT_EQ(fetch(peer), image);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success});
}

// A version-1 device is waited for after its transfer; once it is back, its saved live preset (its
// list is empty) goes back to it before the update counts as done.
TEST_F(FirmwareUploaderV1Test, SavedPresetReturnsOnceTheDeviceIsBack)
{
    TinyRepository presetTypes;
    Zan::BinaryConverter converter{&presetTypes};
    Zan::TrivialPresetPreprocessor preprocessor;
    auto device = makeDevice(0);
    RecordingSyncer syncer{device.get()};
    // Initialises the device a second time, now with what a preset backup needs. The syncer takes
    // the device in its constructor, so it can be handed over no earlier than here.
    device->init(device->deviceData(), &converter, &preprocessor, 1, {}, &syncer);
    // Taken from a header built for the same request, so the script recognises preset traffic
    // without a number of its own.
    const Zan::V1Param presetParam = Zan::tDevParHeader::createRetrievePresetHeader(0).parameter;
    QStringList order;
    // Replaces the fixture's script and captures the locals above by reference; they have to last
    // as long as the update runs.
    comm.script = [&](const DeviceCommand &c) {
        const QByteArray h = c.header->data();
        // A version-1 header starts with its parameter as a 16-bit little-endian number. Anything
        // that is not the preset parameter is noted as the switch.
        if (c.header->protocolVersion() != Zan::AbstractHeader::V1
            || qFromLittleEndian<quint16>(h.constData()) != presetParam) {
            order << QStringLiteral("switch");
            return switchReply;
        }
        Reply r = ScriptedCommunicator::answer();
        // Reading and writing a preset share one parameter; the request bit in the third header
        // byte tells them apart.
        if (h.at(2) & (1 << Zan::tDevParHeader::RequestBit)) {
            order << QStringLiteral("get");
            r.data = converter.convertPresetToBinary(namedPreset(QStringLiteral("Live")).get());
        } else {
            order << QStringLiteral("put:") + presetName(converter.buildPresetFromBinary(c.payload).get());
        }
        return r;
    };
    Zan::PresetBackup backup;
    auto u = makeV1Uploader(")QOR)FWU" + pattern(100));
    u->performUpdateProcedure(device.get(), &backup, true);
    ASSERT_TRUE(waitFor([&] { return order.contains(QStringLiteral("switch")); }));
    device->setConnectionAlive(false);
    ScriptedTftpPeer peer(comm.localIp, deviceIp());
    // Calls the peer directly: fetch would take the preset download already in the queue for the
    // switch. The wait for "switch" above does that job here.
    EXPECT_EQ(peer.fetch("firmware.bin", tftpPort), pattern(100));
    ASSERT_TRUE(waitFor([&] { return u->phase() == FirmwareUploader::Finishing; }));
    // Checked while the device is still off-line, so a restore sent before its return would show
    // up as an extra entry.
    EXPECT_EQ(order, QStringList({"get", "switch"}));
    device->setConnectionAlive(true);
    emit device->deviceDataChanged(device.get());
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(ends, QList<int>{FirmwareUploader::Success}) << u->logText().toStdString();
    EXPECT_EQ(order, QStringList({"get", "switch", "put:Live"}));
}
