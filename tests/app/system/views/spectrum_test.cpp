// The spectrum plot over the filled scenario and a simulation of two pistons: band curves only with the
// simulation on and an input signal, the export actions' state, the table and .spk exports read back,
// the nearest-point rule of a channel, failed exports, the SPL axis limits, legend highlight, the FIR curve,
// a spectrum hidden behind another tab, the curves of a scenario entering the legend as one batch.

#include "app/system/views/listenercurve.h"
#include "app/system/views/spectrum.h"
#include "app/system/views/spectrumcontrols.h"
#include "app/system/views/spectrumexports.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/simulation/simulation.h"
#include "qel/store/scenario.h"
#include "zan/filters/firfilter.h"
#include "zan/futures/futurehelpers.h"
#include "zan/measurement/spkreader.h"
#include "zangui/eq/eqguiplotpicker.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/style/globalstyleparams.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"
#include "support/pistonspeakers.h"
#include "support/testdata.h"
#include "support/waitfor.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>

#include <qwt_legend_data.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_legenditem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// An unopenable file gives the same empty array as an empty one, so a test that must tell them
// apart checks the write on its own, as the table test does with its ASSERT.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SpectrumExportsTest, TheTableIsTabSeparatedWithTwoDecimals)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("spectra.csv"));
    // Values that need rounding both ways: 92.254 becomes 92.25 and 70.0149 becomes 70.01, while
    // -3.126 becomes -3.13 and 123.456 becomes 123.46. 0.001 must still be written with its two
    // decimals, as 0.00.
    const QVector<ExportCurve> curves{{QStringLiteral("Front"), {{100, 80}, {1000, 92.254}, {12500.5, 70.0149}}},
                                      {QStringLiteral("Back"), {{100, -3.126}, {1000, 0.001}, {12500.5, 123.456}}}};
    ASSERT_TRUE(writeSpectraCsv(path, curves));
    // The comparison is byte for byte, so the header, the tabs and the line ends count as much as
    // the numbers.
    EXPECT_EQ(readAll(path), readAll(TestData::path(QStringLiteral("spectrum/two-curves.csv"))));
    // The subfolder is not created beforehand, so the file cannot be opened and the writer has to
    // answer false.
    EXPECT_FALSE(writeSpectraCsv(folder.filePath(QStringLiteral("missing/spectra.csv")), curves));
}

TEST(SpectrumExportsTest, CurvesWithoutPointsOrOnOtherFrequenciesAreLeftOut)
{
    // Only "a" and "b" share the frequencies 100 and 200 Hz. "short" lacks the second one and
    // "other" has 250 Hz in its place; one table with a single frequency column could not hold
    // them. The kept curves stay in their order.
    const QVector<ExportCurve> kept = exportableCurves({{QStringLiteral("a"), {{100, 1}, {200, 2}}},
                                                        {QStringLiteral("empty"), {}},
                                                        {QStringLiteral("short"), {{100, 1}}},
                                                        {QStringLiteral("other"), {{100, 1}, {250, 2}}},
                                                        {QStringLiteral("b"), {{100, 3}, {200, 4}}}});
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].name, QStringLiteral("a"));
    EXPECT_EQ(kept[1].name, QStringLiteral("b"));
}

TEST(SpectrumExportsTest, EachBinTakesTheNearestPointTheUpperOnATie)
{
    // Bins 1 Hz apart.
    const Zan::SamplingMetaData grid(20.0, 11);
    // Levels become amplitudes by 10^(dB/20): 0, 20 and -20 dB give 1, 10 and 0.1. Bin 3 is as far
    // from 2.0 as from 4.0 and takes the upper point, 10. The middle between 4.0 and 7.5 is 5.75,
    // so bin 5 still gets 10 and bin 6 already 0.1. Bins outside the points take the end points.
    const QVector<QPointF> points{{2.0, 0.0}, {4.0, 20.0}, {7.5, -20.0}};
    const std::vector<std::complex<float>> channel = spkChannel(points, grid);
    ASSERT_EQ(channel.size(), 11u);
    const double expected[] = {1, 1, 1, 10, 10, 10, 0.1, 0.1, 0.1, 0.1, 0.1};
    for (int k = 0; k < 11; ++k) {
        EXPECT_FLOAT_EQ(channel[k].real(), float(expected[k])) << k;
        // A level carries no phase, so the channel is purely real.
        EXPECT_EQ(channel[k].imag(), 0.0f) << k;
    }
}

// Fixture with a filled scenario, a simulation whose system is fixed to two pistons, and a
// spectrum on screen whose file dialog is replaced. The simulation starts switched off; a test
// that needs band curves calls switchOn() and then waits for allSettled() together with a count
// from finished().
class SpectrumTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        simulation = new Qel::Simulation(&scenario->manager(), &scenario->manager());
        // The builder hands back a future that is already finished, always with the same two
        // pistons, so a rebuild does not depend on the speakers stored in the scenario.
        simulation->setSystemBuilder([] {
            Qel::AudioSystemRoutingBuilder::ExtendedSystem built;
            built.system = PistonSpeakers::twoSpeakers();
            return AsyncFuture::makeReadyFuture(built);
        });
        // Three computed positions, the rest not.
        for (int row = 0; row < listeners->rowCount(); ++row)
            Qel::writeText(*listeners->listenerObject(row), QStringLiteral("is_computed"),
                                                qobject_cast<Qel::ListenerPosition *>(listeners->listenerObject(row))
                                                    != nullptr);
        // Made after the flags above are written, so its curves start out with exactly the
        // computed objects the tests count on.
        spectrum = std::make_unique<Spectrum>(&scenario->manager(), simulation);
        // Only a spectrum on screen computes its curves.
        spectrum->show();
        // Stands in for the file dialog: it records what it was asked and returns the answer
        // member as it is at that moment, so a test sets the answer just before it triggers an
        // action.
        spectrum->setFileChooser([this](QWidget *, const QString &caption, const QString &proposed, const QString &) {
            captions.append(caption);
            proposals.append(proposed);
            return answer;
        });
        // Both folders start from a known value. The proposed file names begin with it, and a test
        // can tell from it whether an export stored a new folder.
        QSettings().setValue(QStringLiteral("csvSpectraPath"), QStringLiteral("/before"));
        QSettings().setValue(QStringLiteral("spkSpectraPath"), QStringLiteral("/before"));
    }

    // The spectrum goes first because it was given the manager and the simulation, which must
    // outlive it.
    void TearDown() override
    {
        spectrum.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    // Brings the simulation to the point where a band type is in force. The order counts:
    // activate, rebuild, wait for the system, then refresh the input signal. A failing ASSERT in
    // here leaves only this function, not the calling test.
    void switchOn()
    {
        // Without an excitation spectrum there would be no input signal, and the last check below
        // could not hold.
        ASSERT_NE(scenario->manager().scenario()->excitationSpectrum(), nullptr);
        simulation->setActive(true);
        simulation->triggerRebuildAudioSystem();
        ASSERT_TRUE(waitFor([&] { return simulation->isReady() && simulation->getAudioSystem().resultCount() == 1; }));
        simulation->updateInputSignal();
        ASSERT_TRUE(spectrum->bandType().has_value());
    }

    // Inactive curves count as settled, so this is also true while nothing is computed at all. The
    // tests therefore combine it with the number of finished curves or the state of an action.
    bool allSettled() const
    {
        for (const ListenerCurve *curve : spectrum->curves())
            if (curve->state() == AbstractSpectrumCurveUpdater::Computing)
                return false;
        return true;
    }

    // Keeps the order of the spectrum's curves; the export tests rely on it to match curves with
    // columns and channels.
    QVector<ListenerCurve *> finished() const
    {
        QVector<ListenerCurve *> list;
        for (ListenerCurve *curve : spectrum->curves())
            if (curve->state() == AbstractSpectrumCurveUpdater::Finished)
                list.append(curve);
        return list;
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::Simulation *simulation = nullptr;
    std::unique_ptr<Spectrum> spectrum;
    QTemporaryDir folder;
    // The path the replaced dialog returns. It is empty at the start of a test, and an empty path
    // means a cancelled dialog.
    QString answer;
    // One entry is added per dialog, here and in the proposals, so comparing with a list of one
    // also shows that the dialog opened only once.
    QStringList captions;
    QStringList proposals;
};

TEST_F(SpectrumTest, BandCurvesAndExportsNeedTheSimulationOn)
{
    // The box already offers and names a band width while the simulation is off, but no band type
    // is in force until the switch-on.
    EXPECT_FALSE(spectrum->bandType().has_value());
    EXPECT_TRUE(spectrum->controls()->bandTypeBox()->isEnabled());
    EXPECT_EQ(spectrum->controls()->bandTypeBox()->currentText(), QStringLiteral("1/12 octave"));
    EXPECT_EQ(spectrum->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("SPL per 1/12 octave [dB]"));
    EXPECT_FALSE(spectrum->exportCsvAction()->isEnabled());
    EXPECT_FALSE(spectrum->exportSpkPositionsAction()->isEnabled());

    switchOn();
    EXPECT_EQ(*spectrum->bandType(), Zan::Din::BandType(5));
    // The actions follow the curves' states by a queued refresh: it runs after the last curve settled.
    ASSERT_TRUE(waitFor([&] { return allSettled() && finished().size() == 3 && spectrum->exportCsvAction()->isEnabled(); }));
    EXPECT_TRUE(spectrum->exportSpkPositionsAction()->isEnabled());
    // SetUp left the areas uncomputed and no filter has been given, so these two exports have
    // nothing to write.
    EXPECT_FALSE(spectrum->exportSpkAreasAction()->isEnabled());
    EXPECT_FALSE(spectrum->exportSpkFirAction()->isEnabled());

    // "octave" recomputes every curve; the exports wait for all of them.
    QComboBox *box = spectrum->controls()->bandTypeBox();
    // The entry is looked up by its data and not by its row, so the order of the entries in the
    // box does not matter.
    box->setCurrentIndex(box->findData(2));
    EXPECT_EQ(*spectrum->bandType(), Zan::Din::BandType(2));
    // Checked with no wait in between: the export must be off as soon as the box has changed, or
    // curves of the old band width could be written under the new one.
    EXPECT_FALSE(spectrum->exportCsvAction()->isEnabled());
    EXPECT_EQ(spectrum->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("SPL per octave [dB]"));
    ASSERT_TRUE(waitFor([&] { return allSettled() && spectrum->exportCsvAction()->isEnabled(); }));

    simulation->setActive(false);
    // The switch-off reaches the band type and the box through this refresh. Unlike at the start
    // of the test, the box is now disabled.
    simulation->updateInputSignal();
    EXPECT_FALSE(spectrum->bandType().has_value());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(waitFor([&] { return !spectrum->exportCsvAction()->isEnabled(); }));
}

TEST_F(SpectrumTest, TheTableHoldsOneLinePerBandAndAColumnPerFinishedCurve)
{
    switchOn();
    QComboBox *box = spectrum->controls()->bandTypeBox();
    box->setCurrentIndex(box->findData(3));
    ASSERT_TRUE(waitFor([&] { return allSettled() && finished().size() == 3; }));
    answer = folder.filePath(QStringLiteral("out.csv"));
    spectrum->exportCsvAction()->trigger();
    EXPECT_EQ(captions, QStringList{QStringLiteral("Export Spectra to CSV...")});
    // The proposal is the stored folder plus a default file name.
    EXPECT_EQ(proposals, QStringList{QStringLiteral("/before/spectra.csv")});
    const QStringList lines = QString::fromUtf8(readAll(answer)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QVector<QPointF> first = finished().first()->currentData();
    // One line per band plus the header. Empty parts were skipped in the split, so a line end
    // after the last row adds nothing to the count.
    ASSERT_EQ(lines.size(), first.size() + 1);
    QStringList header{QStringLiteral("f [Hz]")};
    for (const ListenerCurve *curve : finished())
        header << curve->name();
    EXPECT_EQ(lines[0], header.join(QLatin1Char('\t')));
    for (int b = 0; b < first.size(); ++b) {
        const QStringList cells = lines[b + 1].split(QLatin1Char('\t'));
        // The frequency and the three finished curves.
        ASSERT_EQ(cells.size(), 4);
        // Row b holds the exact midband frequency of band index b, so the table starts at the band
        // with index 0.
        EXPECT_EQ(cells[0], QString::number(Zan::Din::exactMidbandByIndex(Zan::Din::BandType(3), b), 'f', 2));
        // The frequency takes column 0, so column 2 belongs to the second finished curve.
        EXPECT_EQ(cells[2], QString::number(finished()[1]->currentData()[b].y(), 'f', 2));
    }
    // After a successful export the folder is stored, without the file name.
    EXPECT_EQ(QSettings().value(QStringLiteral("csvSpectraPath")).toString(), folder.path());
}

TEST_F(SpectrumTest, TheSpkExportHoldsOneChannelPerFinishedCurve)
{
    switchOn();
    ASSERT_TRUE(waitFor([&] { return allSettled() && finished().size() == 3; }));
    answer = folder.filePath(QStringLiteral("positions.spk"));
    spectrum->exportSpkPositionsAction()->trigger();
    EXPECT_EQ(captions, QStringList{QStringLiteral("Export Position Spectra to SPK...")});
    EXPECT_EQ(proposals, QStringList{QStringLiteral("/before/positions.spk")});
    Zan::SpkReader reader(answer.toStdString());
    ASSERT_EQ(reader.nChannels(), 3);
    // 8193 bins reach from 0 to 24000 Hz, half the sample rate, which puts them 24000 / 8192 =
    // 2.9296875 Hz apart.
    EXPECT_EQ(reader.meta().nSamples(), 8193u);
    EXPECT_EQ(reader.meta().sampleRate(), 48000.0);
    // The reader moves on by one channel per call, so this loop also checks that the channels
    // stand in the order of the curves.
    for (const ListenerCurve *curve : finished()) {
        const std::vector<std::complex<float>> channel = reader.readNextChannel();
        ASSERT_EQ(channel.size(), 8193u);
        const QVector<QPointF> points = curve->currentData();
        // Below the first band, at a band's midband, above the last.
        const struct
        {
            // The frequency divided by the bin distance, rounded: 1000 Hz would be 341.33 and so
            // bin 341. Bin 0 lies below the first band and bin 8192, at 24000 Hz, above the last;
            // both take the nearest end point.
            int bin;
            double dB;
        } probes[] = {{0, points.first().y()},
                      {int(std::lround(points[20].x() / 2.9296875)), points[20].y()},
                      {8192, points.last().y()}};
        // The file holds single precision amplitudes, so the tolerance is relative: at 80 dB the
        // amplitude is 10000 and may be off by 0.1.
        for (const auto &p : probes)
            EXPECT_NEAR(channel[p.bin].real(), std::pow(10.0, p.dB / 20.0), 1e-5 * std::pow(10.0, p.dB / 20.0)) << p.bin;
    }
    EXPECT_EQ(QSettings().value(QStringLiteral("spkSpectraPath")).toString(), folder.path());
}

TEST_F(SpectrumTest, AnUnwritableFileIsToldAndTheFolderKept)
{
    switchOn();
    ASSERT_TRUE(waitFor([&] { return allSettled() && finished().size() == 3; }));
    // The folder in this path does not exist, so opening the file fails for both formats.
    const QString missing = folder.filePath(QStringLiteral("missing/out"));
    const struct
    {
        QAction *action;
        const char *key;
    } cases[] = {{spectrum->exportCsvAction(), "csvSpectraPath"}, {spectrum->exportSpkPositionsAction(), "spkSpectraPath"}};
    for (const auto &c : cases) {
        // Emptied per case, so that the count below covers this export's box alone.
        prompter.shown.clear();
        answer = missing;
        // The answer has to be ready before the trigger, because the box is shown and answered
        // while the action runs.
        prompter.answer(QStringLiteral("OK"));
        c.action->trigger();
        ASSERT_EQ(prompter.shown.size(), 1) << c.key;
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Failed Exporting Spectra"));
        EXPECT_EQ(prompter.shown[0].text, QStringLiteral("The file \"%1\" could not be opened for writing.").arg(missing));
        // A failed export must not replace the folder that the next dialog starts from.
        EXPECT_EQ(QSettings().value(QLatin1String(c.key)).toString(), QStringLiteral("/before")) << c.key;
        EXPECT_FALSE(QFile::exists(missing));
    }
    // A cancelled dialog changes nothing.
    answer.clear();
    prompter.shown.clear();
    spectrum->exportCsvAction()->trigger();
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(SpectrumTest, TheLimitsAreStoredAndARestoreWritesNothing)
{
    // Below the adjuster's 0 dB: taken as they are, once.
    spectrum->setLeftAxisLimits(-20.0, 60.0);
    EXPECT_EQ(spectrum->axisInterval(QwtPlot::yLeft), QwtInterval(-20.0, 60.0));
    spectrum->setLeftAxisLimits(40.0, 120.0);
    // The right axis has the span of the left one but is centred on zero: 40 to 120 dB is 80 dB
    // wide and gives -40 to 40. Further down, 60 to 90 gives -15 to 15.
    EXPECT_EQ(spectrum->axisInterval(QwtPlot::yRight), QwtInterval(-40.0, 40.0));
    EXPECT_EQ(spectrum->axisInterval(QwtPlot::yLeft), QwtInterval(40.0, 120.0));
    // Read straight after the setter with no save in between, so the limits must already be in the
    // scenario's row.
    QSqlQuery stored(scenario->manager().database());
    ASSERT_TRUE(stored.exec(QStringLiteral("SELECT spectrum_splrange_lo, spectrum_splrange_hi FROM scenario")) && stored.next());
    EXPECT_EQ(stored.value(0).toDouble(), 40.0);
    EXPECT_EQ(stored.value(1).toDouble(), 120.0);

    // Pending changes of the listeners are written out now. Written during the reload instead,
    // they would raise the change count and look like a write caused by the limits.
    listeners->forceSaveAllObjects();
    ASSERT_TRUE(QSqlQuery(scenario->manager().database())
                    .exec(QStringLiteral("UPDATE scenario SET spectrum_splrange_lo = 60, spectrum_splrange_hi = 90")));
    // SQLite's total_changes() counts the rows changed over this connection since it was opened.
    // The count is taken after the UPDATE above, so only writes made by the reload can raise it.
    QSqlQuery changes(scenario->manager().database());
    ASSERT_TRUE(changes.exec(QStringLiteral("SELECT total_changes()")) && changes.next());
    const int before = changes.value(0).toInt();
    scenario->manager().reloadModels();
    EXPECT_EQ(spectrum->axisInterval(QwtPlot::yLeft), QwtInterval(60.0, 90.0));
    EXPECT_EQ(spectrum->axisInterval(QwtPlot::yRight), QwtInterval(-15.0, 15.0));
    ASSERT_TRUE(changes.exec(QStringLiteral("SELECT total_changes()")) && changes.next());
    EXPECT_EQ(changes.value(0).toInt(), before);
}

// Limits a file holds that no axis can show are ignored on opening: the previous ones stay, on both
// axes and in the file's own row nothing is rewritten.
TEST_F(SpectrumTest, LimitsFromAFileThatCannotBeShownAreIgnored)
{
    // The known limits that must survive all the cases below, with -15 to 15 as their counterpart
    // on the right axis.
    spectrum->setLeftAxisLimits(60.0, 90.0);
    const struct
    {
        const char *name;
        // The limits are text pasted into the SQL, so that 1e999, which no double can hold,
        // reaches the database as a literal and turns into infinity there.
        const char *lo;
        const char *hi;
    } cases[] = {
        {"upside down", "110", "60"},
        {"closer than 5 dB", "80", "84.9"},
        {"beyond any level", "-1e300", "1e300"},
        {"overflowing to infinity", "-1e999", "1e999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both columns are overwritten in each round, so no case depends on what the one before
        // left in the row.
        ASSERT_TRUE(QSqlQuery(scenario->manager().database())
                        .exec(QStringLiteral("UPDATE scenario SET spectrum_splrange_lo = %1, spectrum_splrange_hi = %2")
                                  .arg(QLatin1String(c.lo), QLatin1String(c.hi))));
        scenario->manager().reloadModels();
        EXPECT_EQ(spectrum->axisInterval(QwtPlot::yLeft), QwtInterval(60.0, 90.0));
        EXPECT_EQ(spectrum->axisInterval(QwtPlot::yRight), QwtInterval(-15.0, 15.0));
    }
    // Typed limits are held to the same rule.
    spectrum->setLeftAxisLimits(70.0, 72.0);
    // 70 to 72 is only 2 dB wide, under the 5 dB an axis needs, so the call leaves the old limits
    // in place.
    EXPECT_EQ(spectrum->axisInterval(QwtPlot::yLeft), QwtInterval(60.0, 90.0));
}

TEST_F(SpectrumTest, HoveringALegendEntryDrawsThatCurveStrong)
{
    const QVector<ListenerCurve *> curves = spectrum->curves();
    ASSERT_GE(curves.size(), 2);
    // plotCurve() gives a const reference, while the highlight takes curves it may change.
    auto *a = const_cast<QwtPlotCurve *>(&curves[0]->plotCurve());
    auto *b = const_cast<QwtPlotCurve *>(&curves[1]->plotCurve());
    // The first argument is the curve to draw strong, the second the one highlighted until now;
    // null means there was none.
    spectrum->swapHighlightCurve(a, nullptr);
    EXPECT_EQ(a->pen(), curves[0]->strongPen());
    spectrum->swapHighlightCurve(b, a);
    EXPECT_EQ(b->pen(), curves[1]->strongPen());
    // The weak pen is derived from the curve's strong pen, so going back and forth between the two
    // loses nothing.
    EXPECT_EQ(a->pen(), ZanGui::GlobalStyleParams::weakenPen(curves[0]->strongPen()));
}

TEST_F(SpectrumTest, ANewScenarioTakesTheCurvesOffTheLegendWithoutANoticePerCurve)
{
    const auto *legend = spectrum->canvas()->findChild<ZanGui::HideableLegend *>();
    ASSERT_NE(legend, nullptr);
    // These pointers are from before the reload. Once the positions are deleted, only the number
    // of entries may be used, since the curves behind them are gone.
    const QVector<ListenerCurve *> curves = spectrum->curves();
    ASSERT_GE(curves.size(), 2);
    // The computed positions' curves have their entries once their first update named them.
    const auto listed = [&] {
        return std::count_if(curves.begin(), curves.end(), [&](const ListenerCurve *curve) {
            return legend->legendItem()->plotItems().contains(&curve->plotCurve());
        });
    };
    ASSERT_TRUE(waitFor([&] { return listed() >= 2; })) << listed();

    // Each notice of an item gone (no entries, no longer in the plot) walks every item of the plot:
    // thousands of curves going at once made that quadratic.
    int notices = 0;
    const QMetaObject::Connection counting = QObject::connect(spectrum.get(), &QwtPlot::legendDataChanged,
                     [&](const QVariant &info, const QList<QwtLegendData> &entries) {
                         // Counts only notices without entries for an item that has already left
                         // the plot. A notice about an item still attached adds nothing.
                         notices += entries.isEmpty() && !spectrum->itemList().contains(qvariant_cast<QwtPlotItem *>(info));
                     });
    // The rows are deleted behind the model's back, so the curves go only when the reload finds
    // the objects missing, all in one pass.
    QSqlQuery drop(scenario->manager().database());
    // The positions go (the areas are referred to by other rows).
    ASSERT_TRUE(drop.exec(QStringLiteral("DELETE FROM listener_object WHERE object_type = 0")))
        << qPrintable(drop.lastError().text());
    scenario->manager().reloadModels();
    // The slot writes to a local variable by reference, while the spectrum lives on until
    // TearDown. Left connected, a later notice would write to a variable that no longer exists.
    QObject::disconnect(counting);
    // Makes sure that curves really went; without that, a count of zero notices would prove
    // nothing.
    ASSERT_LT(listeners->rowCount(), curves.size());
    EXPECT_EQ(spectrum->curves().size(), listeners->rowCount());
    EXPECT_EQ(notices, 0);
    // The legend lists only items the plot still has.
    const QwtPlotItemList left = spectrum->itemList();
    // The legend keeps plain pointers to items, so one left behind for a deleted curve would be
    // used at the next drawing.
    for (const QwtPlotItem *item : legend->legendItem()->plotItems())
        EXPECT_TRUE(left.contains(const_cast<QwtPlotItem *>(item)));
}

// Behind another tab, as behind the side view in the system window, a change starts no computation: the
// curves wait, stale, and compute once their tab is chosen.
TEST_F(SpectrumTest, AHiddenSpectrumComputesNothingUntilItsTabIsShown)
{
    auto *tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("Side View"));
    // Adding the tab makes the tab widget the parent of the spectrum, although the fixture's
    // unique_ptr still owns it.
    tabs->addTab(spectrum.get(), QStringLiteral("Spectrum"));
    tabs->show();
    ASSERT_FALSE(spectrum->isVisible());
    // Runs on an early return from an ASSERT too. The spectrum is taken out of the tabs and loses
    // its parent before they are deleted; otherwise it would be deleted with them and a second
    // time in TearDown.
    const auto releaseTabs = qScopeGuard([&] {
        tabs->removeTab(1);
        spectrum->setParent(nullptr);
        delete tabs;
    });

    // The first position in the model is the one moved below; the loop ends as soon as it is
    // found.
    Qel::ListenerObject *position = nullptr;
    for (int row = 0; row < listeners->rowCount() && !position; ++row)
        if (qobject_cast<Qel::ListenerPosition *>(listeners->listenerObject(row)))
            position = listeners->listenerObject(row);
    ASSERT_NE(position, nullptr);
    const struct
    {
        const char *name;
        std::function<void()> change;
        // Number of curves that must be stale after the change: all three computed ones when the
        // input signal or the system changes, but only the moved position's own when it moves.
        int waiting;
    } changes[] = {
        {"switched on", [&] { switchOn(); }, 3},
        {"a position moved", [&] { Qel::writeText(*position, QStringLiteral("pos_x"), 6.5); }, 1},
        {"the system changed", [&] { simulation->triggerRebuildAudioSystem(); }, 3},
    };
    // The order of the cases matters: the first switches the simulation on for the others. A round
    // ends with the curves computed and the side view in front again, which is where the next one
    // starts.
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        ASSERT_NE(tabs->currentIndex(), 1);
        // Two QFuture objects are equal when they refer to the same computation, so comparing with
        // these shows whether a curve has started a new one.
        QVector<QFuture<QVector<QPointF>>> before;
        for (const ListenerCurve *curve : spectrum->curves())
            before.append(curve->futureWatcher()->future());
        change.change();
        QTest::qWait(80);
        int waiting = 0;
        // Curves and saved futures are paired by index, so a change in this list must not add,
        // remove or reorder curves.
        for (int i = 0; i < before.size(); ++i) {
            const ListenerCurve *curve = spectrum->curves()[i];
            EXPECT_EQ(curve->futureWatcher()->future(), before[i]) << i;
            waiting += curve->isWaiting();
        }
        EXPECT_EQ(waiting, change.waiting);

        // Showing the spectrum is the only trigger here; nothing else asks the waiting curves to
        // compute.
        tabs->setCurrentIndex(1);
        ASSERT_TRUE(waitFor([&] { return allSettled() && finished().size() == 3; }));
        tabs->setCurrentIndex(0);
    }
}

// A scenario's curves enter the legend together: Qwt's notice per curve walks every item of the plot.
TEST_F(SpectrumTest, TheCurvesOfAScenarioEnterTheLegendAsOneBatch)
{
    const auto *legend = spectrum->canvas()->findChild<ZanGui::HideableLegend *>();
    ASSERT_NE(legend, nullptr);
    int notices = 0;
    // Any notice counts here, unlike in the test for curves that go. The slot holds a local by
    // reference and is disconnected before the checks.
    const QMetaObject::Connection counting =
        QObject::connect(spectrum.get(), &QwtPlot::legendDataChanged, [&] { ++notices; });
    scenario->manager().reloadModels();
    QObject::disconnect(counting);
    EXPECT_EQ(notices, 0);
    // Asked for after the reload, so the pointers are to the curves the spectrum has now.
    const QVector<ListenerCurve *> curves = spectrum->curves();
    ASSERT_EQ(curves.size(), listeners->rowCount());
    // The computed objects' curves are listed by their names; the others are hidden and have no entry.
    int listed = 0;
    for (const ListenerCurve *curve : curves) {
        SCOPED_TRACE(qPrintable(curve->name()));
        // A curve still computing counts as computed. Nothing waits for results here, so names and
        // entries must be in place as soon as the reload returns.
        const bool computed = curve->state() != AbstractSpectrumCurveUpdater::Inactive;
        EXPECT_EQ(legend->legendItem()->plotItems().contains(&curve->plotCurve()), computed);
        EXPECT_EQ(curve->plotCurve().title().text(), curve->name());
        listed += computed;
    }
    EXPECT_EQ(listed, 3);
}

TEST_F(SpectrumTest, TheFirCurveShowsWhileAFilterIsGiven)
{
    // The simulation stays off throughout this test: the filter's curve and its export need only
    // the filter.
    EXPECT_FALSE(spectrum->firCurve().isVisible());
    std::shared_ptr<const Zan::FirFilter> fir = Zan::FirFilter::buildBypass(256, Zan::SamplingMetaData(48000.0, 129));
    spectrum->setCurrentFirCurve(fir);
    EXPECT_TRUE(spectrum->firCurve().isVisible());
    EXPECT_TRUE(spectrum->exportSpkFirAction()->isEnabled());
    // The curve is a gain and not a sound pressure level, so it belongs to the relative axis on
    // the right.
    EXPECT_EQ(spectrum->firCurve().yAxis(), QwtPlot::yRight);

    answer = folder.filePath(QStringLiteral("fir.spk"));
    spectrum->exportSpkFirAction()->trigger();
    EXPECT_EQ(proposals, QStringList{QStringLiteral("/before/fir.spk")});
    Zan::SpkReader reader(answer.toStdString());
    EXPECT_EQ(reader.nChannels(), 1);
    // The file takes over the filter's own grid of 129 bins, 187.5 Hz apart, and not the 8193 bins
    // used for the positions.
    EXPECT_EQ(reader.meta().nSamples(), fir->samplingMetaData().nSamples());

    // A null filter takes back both the curve and its export.
    spectrum->setCurrentFirCurve(nullptr);
    EXPECT_FALSE(spectrum->firCurve().isVisible());
    EXPECT_FALSE(spectrum->exportSpkFirAction()->isEnabled());
}

} // namespace

namespace {

TEST_F(SpectrumTest, MoreCurvesThanASpkFileHoldsAreRefusedWithABox)
{
    // 3 positions of the fixture and 253 more: one above the format's 255 channels.
    for (int k = 0; k < 253; ++k)
        listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
    // Switched on after the positions are added, so the computations start with the full set of
    // curves.
    switchOn();
    QComboBox *box = spectrum->controls()->bandTypeBox();
    box->setCurrentIndex(box->findData(2));
    // 256 curves take far longer than three, hence the longer limit. The wait also makes sure that
    // all of them would go into the export.
    ASSERT_TRUE(waitFor([&] { return allSettled() && finished().size() == 256; }, 60000));
    answer = folder.filePath(QStringLiteral("many.spk"));
    prompter.answer(QStringLiteral("OK"));
    spectrum->exportSpkPositionsAction()->trigger();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Failed Exporting Spectra"));
    // The refusal must come without leaving a file behind, not even a partly written one, and the
    // folder stays as after any failed export.
    EXPECT_FALSE(QFile::exists(answer));
    EXPECT_EQ(QSettings().value(QStringLiteral("spkSpectraPath")).toString(), QStringLiteral("/before"));
}

} // namespace

namespace {

TEST_F(SpectrumTest, TheTrackerGivesTheAbsoluteAndTheRelativeLevel)
{
    spectrum->resize(900, 500);
    // The middle of 40 to 120 dB is 80 dB, which is zero on the right axis. The point at 80 dB
    // therefore reads 0.0 dB relative; one at 100 dB would read 20.0.
    spectrum->setLeftAxisLimits(40.0, 120.0);
    spectrum->updateLayout();
    spectrum->replot();
    // Fixes the decimal sign for text formatted with the default locale, so that a machine set to
    // a decimal comma gives the same string.
    QLocale::setDefault(QLocale::c());
    // The tracker is asked directly in plot coordinates, so no mouse has to be moved over the
    // canvas.
    const QString text = spectrum->picker()->trackerTextF(QPointF(1000.0, 80.0)).text();
    EXPECT_EQ(text, QStringLiteral("1000 Hz\n80.0 dB (abs) | 0.0 dB (rel)"));
    EXPECT_EQ(spectrum->axisTitle(QwtPlot::yRight).text(), QStringLiteral("gain [dB]"));
}

} // namespace
