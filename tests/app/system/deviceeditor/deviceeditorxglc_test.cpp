// The loudspeaker-configuration export of the device editor: the file dialog and its remembered folder,
// the wait cursor on every end, one box for a failed build or write, nothing for a system gone meanwhile,
// and the written file against tests/data/deviceeditor/beam-right.xglc (made by make_xglc_export.py there
// from the scipy samples of tests/data/beam/xglc_reference.json for the coded array below).

#include "app/system/deviceeditor/deviceeditorexports.h"

#include "app/system/sync/syncfixture.h"
#include "support/app/modaldriver.h"
#include "support/app/scenariofixtures.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "support/waitfor.h"

#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/channelfilterstack.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/filters/biquadfilter.h"
#include "zan/futures/futurehelpers.h"
#include "zan/response/gaindelayphasefilter.h"

#include <QFileDialog>
#include <QFutureInterface>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSettings>

namespace {

using ArrayPtr = std::shared_ptr<Qel::BeamsteeringArray>;

// The three channels of tests/data/beam/make_xglc_reference.py.
ArrayPtr codedArray()
{
    const struct
    {
        double gainDb, delayS;
        bool inverted, bell, sub;
    } channels[] = {{-1.0, 0.001, false, false, false}, {-2.0, 0.0025, false, true, false}, {0.0, 0.0, true, false, true}};
    const Zan::SamplingMetaData grid = Zan::StandardGrid;
    std::vector<std::shared_ptr<Zan::Radiator>> elements;
    std::vector<Qel::Mom::CfsPtrPlus> entries;
    Zan::AudioSystem::DSP::FilterList outs;
    std::vector<std::vector<std::size_t>> routing;
    for (const auto &c : channels) {
        auto composite = std::make_shared<Zan::CompositeRadiator>();
        composite->addRadiator(std::make_unique<Zan::PistonRadiator>(c.sub ? 0.09 : 0.04));
        composite->setTransformation(
            Zan::AffineTransformation(0.0, 0.0, 0.0, {0.0, 0.0, -0.2 * double(elements.size())}, false));
        elements.push_back(composite);
        auto stack = std::make_shared<Qel::ChannelFilterStack>(grid);
        stack->setGainInternal(c.gainDb);
        stack->setDelay(c.delayS);
        stack->setInverted(c.inverted);
        if (c.bell)
            stack->addEq(std::make_shared<Zan::BiquadFilter>(1000.0, Zan::EqBell, 1.4, 6.0, grid));
        entries.push_back({stack, c.sub, false});
        outs.push_back(stack);
        routing.push_back({0});
    }
    Zan::AudioSystem system;
    Zan::AudioSystem::DSP dsp({std::make_shared<Zan::GainDelayPhaseFilter>(grid, 0.0, 1.0, 0.0)}, outs, routing);
    system.addDsp(dsp);
    Zan::AudioSystem::Speaker speaker(elements);
    system.addSpeaker(speaker);
    for (std::size_t c = 0; c < outs.size(); ++c)
        system.connections[speaker.input(c)] = dsp.output(c);
    return std::make_shared<Qel::BeamsteeringArray>(std::move(system), dsp, std::move(entries));
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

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
        QSettings().remove(QStringLiteral("systemXglcPath"));
    }
    void TearDown() override
    {
        driver.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    // The next file dialog answers with that path (or is cancelled for an empty one); its caption and
    // proposal are kept.
    void answerFileDialog(const QString &path)
    {
        driver = std::make_unique<ModalDriver<QFileDialog>>();
        driver->onDialog([this, path, ticks = 0](QFileDialog *dialog) mutable {
            if (++ticks < 5)
                return false;
            caption = dialog->windowTitle();
            proposal = dialog->selectedFiles().value(0);
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
                QMetaObject::invokeMethod(dialog, "accept");
            }
            return true;
        });
    }

    // Runs one export whose array comes from that future; its written path.
    QString run(const QString &answer, QFuture<ArrayPtr> array)
    {
        answerFileDialog(answer);
        const QFuture<QString> done = DeviceEditorExports::exportXglc(
            nullptr, beam, [array](const Qel::BeamLoudspeakerSystemObject *) { return array; });
        EXPECT_TRUE(waitFor([&] { return done.isFinished(); }, 20000));
        return done.resultCount() > 0 ? done.result() : QString();
    }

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
    QPointer<Qel::BeamLoudspeakerSystemObject> beam;
    std::unique_ptr<ModalDriver<QFileDialog>> driver;
    QString caption, proposal;
};

TEST_F(XglcExportTest, WritesTheArraysFiltersAndRemembersTheFolder)
{
    const QDir target(folder().filePath(QStringLiteral("exports")));
    ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    ASSERT_TRUE(QDir().mkpath(target.path()));
    // A name without a dot gets the filter's suffix.
    const QString written = run(target.filePath(QStringLiteral("right")), AsyncFuture::makeReadyFuture(codedArray()));
    EXPECT_EQ(written, target.filePath(QStringLiteral("right.xglc")));
    EXPECT_EQ(caption, QStringLiteral("Export Speaker to XGLC..."));
    EXPECT_EQ(proposal, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Beam Right.xglc")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompter.shown.isEmpty());

    const QStringList lines = readLines(written);
    const QStringList expected = readLines(TestData::path(QStringLiteral("deviceeditor/beam-right.xglc")));
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList got = lines[i].split(QStringLiteral(", ")), want = expected[i].split(QStringLiteral(", "));
        ASSERT_EQ(got.size(), want.size()) << i;
        for (int k = 0; k < got.size(); ++k) {
            bool isNumber = false;
            const double wanted = want[k].toDouble(&isNumber);
            if (isNumber) {
                // The samples are single precision.
                EXPECT_NEAR(got[k].toDouble(), wanted, 2e-6 * (1.0 + std::abs(wanted))) << "line " << i;
            } else {
                EXPECT_EQ(got[k], want[k]) << "line " << i;
            }
        }
    }

    // The next export starts in that folder.
    EXPECT_TRUE(run(QString(), AsyncFuture::makeReadyFuture(codedArray())).isEmpty());
    EXPECT_EQ(proposal, target.filePath(QStringLiteral("Beam Right.xglc")));
}

TEST_F(XglcExportTest, AFailedBuildOrWriteGivesTheCursorBackAndOneBox)
{
    const QString path = folder().filePath(QStringLiteral("right.xglc"));
    const struct
    {
        const char *what;
        QString answer;
        QFuture<ArrayPtr> array;
    } cases[] = {
        {"cancelled build", path, ended(true)},
        {"failed build", path, ended(false)},
        {"no array", path, AsyncFuture::makeReadyFuture(ArrayPtr())},
        {"unwritable folder", folder().filePath(QStringLiteral("gone/right.xglc")), AsyncFuture::makeReadyFuture(codedArray())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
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
    EXPECT_TRUE(run(QString(), AsyncFuture::makeReadyFuture(codedArray())).isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(XglcExportTest, ASystemGoneWhileItsArrayIsBuiltWritesNothing)
{
    const QString path = folder().filePath(QStringLiteral("right.xglc"));
    QFutureInterface<ArrayPtr> build;
    build.reportStarted();
    answerFileDialog(path);
    LogCapture log;
    const QFuture<QString> done = DeviceEditorExports::exportXglc(
        nullptr, beam, [&](const Qel::BeamLoudspeakerSystemObject *) { return build.future(); });
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    beam->remove();
    ASSERT_TRUE(waitFor([&] { return beam.isNull(); }));
    const ArrayPtr array = codedArray();
    build.reportResult(array);
    build.reportFinished();
    ASSERT_TRUE(waitFor([&] { return done.isFinished(); }));
    EXPECT_EQ(done.resultCount(), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Cancelling export to", "right.xglc", "as BLSO unexpectedly deleted"}))
        << log.text().toStdString();
}

} // namespace
