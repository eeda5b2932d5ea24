// Start-up's command-line steps in process: flash size, redraw interval, network interface, the refused
// hand-over to a running instance.

#include "app/start/startup.h"
#include "support/app/apptest.h"
#include "support/logcapture.h"
#include "zangui/meters/levelmeter.h"

#include <QCommandLineParser>

namespace {

// Calls the functions of Startup directly and checks what they return, log or ask, mostly by
// walking small tables of inputs and expected results. Boxes are answered in advance through the
// inherited prompter and read back from prompter.shown, which keeps growing until a test clears
// it. The redraw interval and the OpenGL variable belong to the whole process, so the tests that
// change them save the old value first and put it back at the end.
class StartupTest : public AppTest
{
};

TEST_F(StartupTest, FlashSizeRefusesWhatIsNoSize)
{
    // The accepted "16" and the fallback give the same number, so only the warned column tells
    // them apart: "16" gives 16 silently, "4x" gives 16 with a warning.
    const struct {
        const char *value;
        int mbit;
        bool warned;
    } cases[] = {{"16", 16, false}, {"32", 32, false}, {"abc", 16, true}, {"", 16, true}, {"0", 16, true}, {"-8", 16, true}, {"4x", 16, true}};
    for (const auto &c : cases) {
        LogCapture log;
        EXPECT_EQ(Startup::flashMbit(QLatin1String(c.value)), c.mbit) << c.value;
        EXPECT_EQ(log.has(QtWarningMsg, {"Ignoring illegal flash_mbit argument"}), c.warned) << c.value;
    }
}

TEST_F(StartupTest, RedrawIntervalAcceptsOneToThousand)
{
    const int previous = ZanGui::LevelMeter::RedrawInterval;
    const struct {
        const char *value;
        int interval; // 0: unchanged
    } cases[] = {{"0", 0}, {"1001", 0}, {"fast", 0}, {"1000", 1000}, {"1", 1}, {"20", 20}};
    for (const auto &c : cases) {
        // 77 is in no row, so it shows that a refused value left the interval alone: "1001" leaves
        // 77, while "20" sets 20.
        ZanGui::LevelMeter::RedrawInterval = 77;
        LogCapture log;
        Startup::applyRedrawInterval(QLatin1String(c.value));
        EXPECT_EQ(ZanGui::LevelMeter::RedrawInterval, c.interval ? c.interval : 77) << c.value;
        EXPECT_EQ(log.has(QtWarningMsg, {"Ignoring illegal redrawItv argument"}), c.interval == 0) << c.value;
    }
    ZanGui::LevelMeter::RedrawInterval = previous;
}

TEST_F(StartupTest, InterfaceStaysOnLoopbackUnlessAUsableOneIsNamed)
{
    // Replaces the look at the machine's real interfaces, so the result does not depend on where
    // the test runs.
    const auto available = [](const QHostAddress &a) { return a == QHostAddress(QStringLiteral("127.0.0.1")); };
    const struct {
        const char *itf;
        const char *address;
        const char *box; // title of the one box, none when null
    } cases[] = {
        {"", "127.0.0.1", nullptr},
        {"300.1.1.1", "127.0.0.1", "Unrecognized Command Line Option"},
        {"127.0.0.1", "127.0.0.1", nullptr},
        {"10.255.255.1", "10.255.255.1", "Interface Specified via Command Line Not Found"},
    };
    for (const auto &c : cases) {
        prompter.shown.clear();
        if (c.box)
            prompter.answer(QStringLiteral("OK"));
        EXPECT_EQ(Startup::interfaceAddress(QLatin1String(c.itf), available), QHostAddress(QLatin1String(c.address))) << c.itf;
        // Stops the test on a wrong count, because first() below needs a list that is not empty.
        ASSERT_EQ(prompter.shown.size(), c.box ? 1 : 0) << c.itf;
        if (c.box) {
            EXPECT_EQ(prompter.shown.first().title.toStdString(), c.box);
            EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Warning);
        }
    }
}

TEST_F(StartupTest, SilentRunningInstanceGivesMinusOneAndOneBox)
{
    QByteArray sent;
    int timeout = 0;
    prompter.answer(QStringLiteral("OK"));
    // The sender passed in reports failure by returning false, which must give -1 and one critical
    // box; the sender at the end returns true and gives 0.
    EXPECT_EQ(Startup::forwardToRunningInstance(
                  [&](const QByteArray &m, int ms) {
                      sent = m;
                      timeout = ms;
                      return false;
                  },
                  "raise"),
              -1);
    EXPECT_EQ(sent, QByteArray("raise"));
    EXPECT_EQ(timeout, 100);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown.first().title.toStdString(), "Zelvo CorvanaTests Not Responding");
    EXPECT_EQ(Startup::forwardToRunningInstance([](const QByteArray &, int) { return true; }, "raise"), 0);
}

// The X platform loads no GL driver for the program's windows, unless the environment chose an integration.
TEST_F(StartupTest, OpenGlIntegrationIsSkippedUnlessTheEnvironmentChoseOne)
{
    const QByteArray kept = qgetenv("QT_XCB_GL_INTEGRATION");
    // qgetenv gives an empty array both for an unset variable and for an empty one, so whether it
    // was set is kept separately for the restore.
    const bool wasSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    const struct
    {
        const char *before; // null: unset
        const char *after;
    } cases[] = {{nullptr, "none"}, {"xcb_egl", "xcb_egl"}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(unset)");
        if (c.before)
            qputenv("QT_XCB_GL_INTEGRATION", c.before);
        else
            qunsetenv("QT_XCB_GL_INTEGRATION");
        Startup::skipOpenGlIntegration();
        // Needed for the last row: a variable set to the empty string counts as a choice and must
        // stay set, which the comparison of values below could not tell from unset.
        EXPECT_TRUE(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
        EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray(c.after));
    }
    if (wasSet)
        qputenv("QT_XCB_GL_INTEGRATION", kept);
    else
        qunsetenv("QT_XCB_GL_INTEGRATION");
}

TEST_F(StartupTest, OptionsAreReadFromTheCommandLine)
{
    QCommandLineParser parser;
    Startup::addOptions(parser);
    // The first argument is taken as the program name. The empty string is the value of --xovIdx,
    // --suffixes takes none, and the two names after it are left as files.
    ASSERT_TRUE(parser.parse({QStringLiteral("corvana"), QStringLiteral("--log=Console"), QStringLiteral("--xovIdx"),
                              QString(), QStringLiteral("--suffixes"), QStringLiteral("a.cvp"), QStringLiteral("b.cvp")}));
    const Startup::Options o = Startup::readOptions(parser);
    EXPECT_EQ(o.logMode.toStdString(), "Console");
    // Neither --flash_mbit nor --redrawItv was given, so these are the defaults, held as text.
    EXPECT_EQ(o.flashMbit.toStdString(), "16");
    EXPECT_EQ(o.redrawItv.toStdString(), "20");
    // The optional separates an option given with an empty value, as here, from one not given at
    // all, as dsdgen below.
    ASSERT_TRUE(o.xovIdx.has_value());
    EXPECT_TRUE(o.xovIdx->isEmpty());
    EXPECT_FALSE(o.dsdgen.has_value());
    EXPECT_TRUE(o.suffixes);
    EXPECT_TRUE(o.isScriptRun());
    EXPECT_EQ(o.files.size(), 2);
    // parse() returns false for an unknown option and leaves the process running, so the refusal
    // can be checked here.
    EXPECT_FALSE(parser.parse({QStringLiteral("corvana"), QStringLiteral("--bogus")}));
}

} // namespace
