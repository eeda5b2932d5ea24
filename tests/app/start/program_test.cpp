// The built program, started as a process inside the test's private network namespace: the version, an
// unknown option, the script runs, and later starts handing their request to a running first instance
// (the application-object helper plays it). The processes get a temporary folder of their own, so their
// single-instance channel meets no other run's.

#include "support/testdata.h"
#include "support/waitfor.h"

#include "udpsockets.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QStringLiteral("HOME"), tmp.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        if (withoutDisplay) {
            // The X11 platform with no server to reach: whatever needs a window system fails.
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        return env;
    }

    struct Result
    {
        int code = -2;
        QByteArray out;
        QByteArray err;
    };

    Result runProgram(const QStringList &arguments, const QString &folder = QString())
    {
        QProcess program;
        program.setProcessEnvironment(environment());
        if (!folder.isEmpty())
            program.setWorkingDirectory(folder);
        program.start(QStringLiteral(CORVANA_PROGRAM), arguments);
        EXPECT_TRUE(program.waitForFinished(60000)) << arguments.join(QLatin1Char(' ')).toStdString();
        return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
    }

    // However a run ends, it releases its single-instance segment and semaphore, whose key files Qt
    // removes with them: a segment left behind could pass for a running instance in a later start.
    void TearDown() override
    {
        const QStringList left = QDir(tmp.path()).entryList({QStringLiteral("qipc_*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    }

    // A killed process keeps its shared-memory segment and semaphore: they are found by their key files
    // (Qt's keys are ftok(file, 'Q')) and removed with them.
    void removeLeftSingleInstanceObjects() const
    {
        const QDir folder(tmp.path());
        for (const QString &name : folder.entryList({QStringLiteral("qipc_*")}, QDir::Files | QDir::Hidden)) {
            const QByteArray path = QFile::encodeName(folder.filePath(name));
            const key_t key = ftok(path.constData(), 'Q');
            if (key != -1 && name.startsWith(QLatin1String("qipc_sharedmemory_"))) {
                const int id = shmget(key, 0, 0400);
                if (id != -1)
                    shmctl(id, IPC_RMID, nullptr);
            } else if (key != -1 && name.startsWith(QLatin1String("qipc_systemsem_"))) {
                const int id = semget(key, 1, 0400);
                if (id != -1)
                    semctl(id, 0, IPC_RMID);
            }
            QFile::remove(folder.filePath(name));
        }
    }

    QTemporaryDir tmp;
    bool withoutDisplay = false;
};

TEST_F(ProgramTest, VersionAndUnknownOption)
{
    const Result version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.trimmed().toStdString(), "Corvana 1-rc2");
    EXPECT_EQ(runProgram({QStringLiteral("--no-such-option")}).code, 1);
}

// What needs no window answers without a display: the version, the help, the script runs, and a faulty
// command line (the fault and the hint to --help on the terminal, status 1), the toolkit's own options
// passed over.
TEST_F(ProgramTest, CommandLinesThatNeedNoWindowAnswerWithoutADisplay)
{
    withoutDisplay = true;
    const QString missing = QDir(tmp.path()).filePath(QStringLiteral("no-such-folder"));
    const struct
    {
        QStringList arguments;
        int code;
        const char *out; // in standard output
        const char *err; // in standard error
    } cases[] = {
        {{QStringLiteral("--version")}, 0, "Corvana 1-rc2", ""},
        {{QStringLiteral("-v")}, 0, "Corvana 1-rc2", ""},
        {{QStringLiteral("--help")}, 0, "--flash_mbit <flashSize>", ""},
        {{QStringLiteral("-h")}, 0, "-v, --version", ""},
        {{QStringLiteral("--log"), QStringLiteral("console"), QStringLiteral("--help")}, 0, "--log <loggingMode>", ""},
        {{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--version")}, 0, "Corvana 1-rc2", ""},
        {{QStringLiteral("--suffixes")}, 0, "\"channel-preset\": \"cvch\"", ""},
        {{QStringLiteral("--log"), QStringLiteral("console"), QStringLiteral("--xovIdx"), missing}, 1, "",
         "to index does not exist"},
        {{QStringLiteral("--no-such-option")}, 1, "", "corvana: Unknown option 'no-such-option'."},
        {{QStringLiteral("--no-such-option")}, 1, "", "Try 'corvana --help' for more information."},
        {{QStringLiteral("--itf")}, 1, "", "Missing value after '--itf'."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Result result = runProgram(c.arguments);
        EXPECT_EQ(result.code, c.code) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(c.out)) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
        if (c.code == 0) {
            EXPECT_FALSE(result.err.contains("display")) << result.err.toStdString();
        }
    }
    // The hidden option stays out of the help.
    EXPECT_FALSE(runProgram({QStringLiteral("--help")}).out.contains("qstyle"));
}

// Every option the help lists says what it does.
TEST_F(ProgramTest, HelpDescribesEveryOption)
{
    withoutDisplay = true;
    const QStringList lines = QString::fromUtf8(runProgram({QStringLiteral("--help")}).out).split(QLatin1Char('\n'));
    const QRegularExpression option(QStringLiteral("^  (-\\S+(, --\\S+)?( <\\w+>)?)\\s{2,}(.*)$"));
    QStringList described;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("  -")))
            continue;
        const QRegularExpressionMatch m = option.match(line);
        ASSERT_TRUE(m.hasMatch()) << "without a description: " << line.toStdString();
        EXPECT_FALSE(m.captured(4).startsWith(QLatin1String("[default"))) << "without a description: " << line.toStdString();
        described.append(m.captured(1).section(QLatin1Char(' '), 0, 0));
    }
    EXPECT_EQ(described, (QStringList{QStringLiteral("--log"), QStringLiteral("--flash_mbit"), QStringLiteral("--itf"),
                                      QStringLiteral("--redrawItv"), QStringLiteral("--xovIdx"), QStringLiteral("--dsdgen"),
                                      QStringLiteral("--suffixes"), QStringLiteral("-v,"), QStringLiteral("-h,")}));
}

TEST_F(ProgramTest, ScriptRunsPrintAndEndWithTheirStatus)
{
    const Result suffixes = runProgram({QStringLiteral("--suffixes")});
    EXPECT_EQ(suffixes.code, 0);
    EXPECT_EQ(suffixes.out, TestData::read(QStringLiteral("speakers/suffixes.json")));

    QDir(tmp.path()).mkdir(QStringLiteral("broken"));
    QFile notes(QDir(tmp.path()).filePath(QStringLiteral("broken/notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    const Result broken = runProgram({QStringLiteral("--xovIdx"), QDir(tmp.path()).filePath(QStringLiteral("broken"))});
    EXPECT_EQ(broken.code, 1);
    EXPECT_TRUE(broken.out.isEmpty());
    const Result both = runProgram({QStringLiteral("--xovIdx"), QDir(tmp.path()).filePath(QStringLiteral("broken")),
                                    QStringLiteral("--suffixes")});
    EXPECT_EQ(both.code, 1) << "the failed index decides";
    EXPECT_EQ(both.out, TestData::read(QStringLiteral("speakers/suffixes.json")));
}

// A window start refuses the bad values on the way and opens the start window with discovery on loopback.
// The window runs until it is closed, which nothing outside it can do: the test ends the process and
// removes the single-instance objects it leaves behind.
TEST_F(ProgramTest, WindowStartRefusesBadValuesAndOpensTheStartWindow)
{
    QProcess program;
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("corvana.*=true"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(CORVANA_PROGRAM), {QStringLiteral("--log"), QStringLiteral("console"),
                                                    QStringLiteral("--flash_mbit"), QStringLiteral("abc"),
                                                    QStringLiteral("--redrawItv"), QStringLiteral("1001")});
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (!said.contains("Init IP polling") && clock.elapsed() < 60000 && program.state() != QProcess::NotRunning) {
        program.waitForReadyRead(1000);
        said += program.readAll();
    }
    EXPECT_EQ(program.state(), QProcess::Running) << said.toStdString();
    // Discovery without "--itf": every UDP socket of the program lies on loopback.
    QStringList addresses;
    waitFor([&] { return !(addresses = udpSocketAddresses(program.processId())).isEmpty(); });
    EXPECT_FALSE(addresses.isEmpty());
    for (const QString &address : addresses)
        EXPECT_EQ(address, QStringLiteral("127.0.0.1"));
    program.kill();
    program.waitForFinished(10000);
    said += program.readAll();
    removeLeftSingleInstanceObjects();
    EXPECT_TRUE(said.contains("Ignoring illegal flash_mbit argument")) << said.toStdString();
    EXPECT_TRUE(said.contains("Ignoring illegal redrawItv argument")) << said.toStdString();
    EXPECT_TRUE(said.contains("flash 16 Mbit, interface \"127.0.0.1\"")) << said.toStdString();
    EXPECT_TRUE(said.contains("Init IP polling")) << said.toStdString();
    EXPECT_FALSE(said.contains("Failed to read pixmap")) << said.toStdString();
}

TEST_F(ProgramTest, LogModesWriteWhereTheySay)
{
    const QDir logs(QDir(tmp.path()).filePath(QStringLiteral(".local/share/Zelvo/Corvana/logs")));
    const struct {
        const char *mode;
        const char *file; // the log file written, none for the console
    } cases[] = {{"console", nullptr}, {"Console", "day_"}, {"session", "session.log"}, {"circular", "day_"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        QDir(logs).removeRecursively();
        EXPECT_EQ(runProgram({QStringLiteral("--log"), QLatin1String(c.mode), QStringLiteral("--suffixes")}).code, 0);
        const QStringList written = logs.entryList(QDir::Files);
        if (!c.file) {
            EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char(' ')).toStdString();
            continue;
        }
        ASSERT_EQ(written.size(), 1) << written.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(written.first().startsWith(QLatin1String(c.file))) << written.first().toStdString();
    }
}

TEST_F(ProgramTest, LaterStartHandsItsRequestToTheFirstInstance)
{
    const QString subfolder = QDir(tmp.path()).filePath(QStringLiteral("later"));
    QDir().mkpath(subfolder);
    const struct {
        const char *name;
        QStringList arguments;
        QByteArray message;
    } cases[] = {
        {"raise", {}, "raise"},
        // A relative path is resolved against the later start's folder, not the first instance's.
        {"open", {QStringLiteral("show.cvp"), QStringLiteral("second.cvp")},
         "open:" + QDir(subfolder).filePath(QStringLiteral("show.cvp")).toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess first;
        first.setProcessEnvironment(environment());
        first.start(QStringLiteral(CORVANA_ZANAPPLICATION_HELPER),
                    {QStringLiteral("instance"), QStringLiteral("Zelvo"), QStringLiteral("Corvana")});
        ASSERT_TRUE(first.waitForReadyRead(30000));
        QByteArray said = first.readAllStandardOutput();
        while (!said.contains("primary") && first.waitForReadyRead(10000))
            said += first.readAllStandardOutput();
        said += first.readAllStandardOutput();
        ASSERT_TRUE(said.contains("primary")) << said.toStdString();

        EXPECT_EQ(runProgram(c.arguments, subfolder).code, 0);
        ASSERT_TRUE(first.waitForFinished(30000));
        said += first.readAllStandardOutput();
        const int at = said.indexOf("message ");
        ASSERT_GE(at, 0) << said.toStdString();
        const QByteArray encoded = said.mid(at + 8).split('\n').first().trimmed();
        EXPECT_EQ(QByteArray::fromBase64(encoded).toStdString(), c.message.toStdString());
    }
}

} // namespace
