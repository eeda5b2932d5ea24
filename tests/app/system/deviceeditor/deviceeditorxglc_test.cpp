// The loudspeaker-configuration export of the device editor: the file dialog and its remembered folder,
// the wait cursor on every end, one box for a failed build or write, nothing for a system gone meanwhile,
// and the written file against tests/data/deviceeditor/beam-right.xglc (made by make_xglc_export.py there
// from the scipy samples of tests/data/beam/xglc_reference.json for the coded array below).

#include "app/system/deviceeditor/deviceeditorexports.h"

#include "app/system/sync/syncfixture.h"
#include "support/app/savedialoganswer.h"
#include "support/app/scenariofixtures.h"
#include "support/codedbeamarray.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "support/waitfor.h"

#include "qel/beam/beamsteeringarray.h"
#include "zan/futures/futurehelpers.h"

#include <QFileDialog>
#include <QFutureInterface>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSettings>

namespace {

using ArrayPtr = std::shared_ptr<Qel::BeamsteeringArray>;

// Splits a UTF-8 text file into its lines. A closing newline makes split() yield one empty entry
// at the end, which is dropped: "a\nb\n" gives "a" and "b". Only that one entry goes, so other
// blank lines still count. A file that cannot be opened fails the expectation and gives an empty
// list.
QStringList readLines(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Holds a filled scenario and the beam system that gets exported. The tests hand the export a
// future of the array instead of letting it compute one, so they choose whether the build
// succeeds, fails or is still running.
class XglcExportTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        auto *devices = scenario->manager().part<Qel::DevicesModel>();
        beam = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(
            devices->deviceObject(devices->rowById(scenario->filled().beamArray)));
        ASSERT_TRUE(beam);
        // Without the stored folder the first proposal falls back to the documents folder, which
        // the first test relies on.
        QSettings().remove(QStringLiteral("systemXglcPath"));
    }
    void TearDown() override
    {
        fileDialog.reset();
        // The scenario is destroyed here and not with the fixture's members, so that it is gone
        // before the base class tears down.
        scenario.reset();
        AppTest::TearDown();
    }


    // Runs one export whose array comes from that future; its written path.
    QString run(const QString &answer, QFuture<ArrayPtr> array)
    {
        fileDialog.answer(answer);
        const QFuture<QString> done = DeviceEditorExports::exportXglc(
            nullptr, beam, [array](const Qel::BeamLoudspeakerSystemObject *) { return array; });
        // The export ends asynchronously, so the test has to wait for the future before it looks
        // at the file or the cursor.
        EXPECT_TRUE(waitFor([&] { return done.isFinished(); }, 20000));
        // A finished future may hold no result, and result() must not be called on it then. That
        // case becomes an empty path, the same as a cancelled dialog gives.
        return done.resultCount() > 0 ? done.result() : QString();
    }

    // Makes a future that has ended without a result, either cancelled or with an exception.
    // reportFinished() is needed in both cases, as waiting code would otherwise never see the end.
    // The returned future shares its state with the local interface and so outlives it.
    static QFuture<ArrayPtr> ended(bool cancelled)
    {
        QFutureInterface<ArrayPtr> build;
        build.reportStarted();
        if (cancelled)
            build.reportCanceled();
        else
            build.reportException(QUnhandledException());
        build.reportFinished();
        return build.future();
    }

    std::unique_ptr<ScenarioFixture> scenario;
    // A QPointer turns null by itself when the object is deleted, which the last test uses to wait
    // for the removal.
    QPointer<Qel::BeamLoudspeakerSystemObject> beam;
    SaveDialogAnswer fileDialog;
};

TEST_F(XglcExportTest, WritesTheArraysFiltersAndRemembersTheFolder)
{
    const QDir target(folder().filePath(QStringLiteral("exports")));
    ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    ASSERT_TRUE(QDir().mkpath(target.path()));
    // A name without a dot gets the filter's suffix.
    const QString written = run(target.filePath(QStringLiteral("right")), AsyncFuture::makeReadyFuture(ArrayPtr(CodedBeamArray::make())));
    EXPECT_EQ(written, target.filePath(QStringLiteral("right.xglc")));
    EXPECT_EQ(fileDialog.caption, QStringLiteral("Export Speaker to XGLC..."));
    EXPECT_EQ(fileDialog.proposal, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Beam Right.xglc")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompter.shown.isEmpty());

    const QStringList lines = readLines(written);
    const QStringList expected = readLines(TestData::path(QStringLiteral("deviceeditor/beam-right.xglc")));
    // The loop below indexes both lists with the same i, so a differing length has to stop the
    // test here.
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList got = lines[i].split(QStringLiteral(", ")), want = expected[i].split(QStringLiteral(", "));
        ASSERT_EQ(got.size(), want.size()) << i;
        for (int k = 0; k < got.size(); ++k) {
            bool isNumber = false;
            // The expected field decides how a pair is compared: numbers within a tolerance, other
            // text exactly.
            const double wanted = want[k].toDouble(&isNumber);
            // The tolerance has an absolute and a relative part: 2e-6 for an expected 0, and 8e-6
            // for an expected 3. A purely relative bound would leave no room at all around zero.
            if (isNumber) {
                // The samples are single precision.
                EXPECT_NEAR(got[k].toDouble(), wanted, 2e-6 * (1.0 + std::abs(wanted))) << "line " << i;
            } else {
                EXPECT_EQ(got[k], want[k]) << "line " << i;
            }
        }
    }

    // The next export starts in that folder.
    EXPECT_TRUE(run(QString(), AsyncFuture::makeReadyFuture(ArrayPtr(CodedBeamArray::make()))).isEmpty());
    // This run was cancelled, yet its proposal is recorded, so no second file is needed to see the
    // remembered folder.
    EXPECT_EQ(fileDialog.proposal, target.filePath(QStringLiteral("Beam Right.xglc")));
}

TEST_F(XglcExportTest, AFailedBuildOrWriteGivesTheCursorBackAndOneBox)
{
    const QString path = folder().filePath(QStringLiteral("right.xglc"));
    // The first three rows have a writable path and fail in the build; the last has a good array
    // and fails in the write. The "no array" future ends normally, so there the null pointer
    // itself has to count as the failure.
    const struct
    {
        const char *what;
        QString answer;
        QFuture<ArrayPtr> array;
    } cases[] = {
        {"cancelled build", path, ended(true)},
        {"failed build", path, ended(false)},
        {"no array", path, AsyncFuture::makeReadyFuture(ArrayPtr())},
        {"unwritable folder", folder().filePath(QStringLiteral("gone/right.xglc")), AsyncFuture::makeReadyFuture(ArrayPtr(CodedBeamArray::make()))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Shown boxes add up over the rows, so the list is emptied for the count below to cover
        // this row alone.
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        EXPECT_TRUE(run(c.answer, c.array).isEmpty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown.front().icon, Prompter::Icon::Critical);
        EXPECT_FALSE(QFile::exists(c.answer));
    }
    // Cancelling the dialog does nothing at all.
    prompter.shown.clear();
    // The array is ready here, so the empty answer of the dialog is the only thing that stops the
    // export.
    EXPECT_TRUE(run(QString(), AsyncFuture::makeReadyFuture(ArrayPtr(CodedBeamArray::make()))).isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(XglcExportTest, ASystemGoneWhileItsArrayIsBuiltWritesNothing)
{
    const QString path = folder().filePath(QStringLiteral("right.xglc"));
    // The test keeps the interface, so the build stays open until it reports a result itself.
    QFutureInterface<ArrayPtr> build;
    build.reportStarted();
    fileDialog.answer(path);
    LogCapture log;
    const QFuture<QString> done = DeviceEditorExports::exportXglc(
        nullptr, beam, [&](const Qel::BeamLoudspeakerSystemObject *) { return build.future(); });
    // The export has returned while the build is still running, so the wait cursor must be up at
    // this point.
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    beam->remove();
    // The system has to be gone before the result is delivered; otherwise the export could still
    // find it and write the file.
    ASSERT_TRUE(waitFor([&] { return beam.isNull(); }));
    const ArrayPtr array = ArrayPtr(CodedBeamArray::make());
    // A valid array is delivered, so nothing but the missing system can prevent the file.
    build.reportResult(array);
    build.reportFinished();
    ASSERT_TRUE(waitFor([&] { return done.isFinished(); }));
    // The future finishes without a result and without a box, unlike a failed build; only the
    // warning in the log tells of it.
    EXPECT_EQ(done.resultCount(), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Cancelling export to", "right.xglc", "as BLSO unexpectedly deleted"}))
        << log.text().toStdString();
}

} // namespace
