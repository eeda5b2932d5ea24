// The auto-EQ subsystem object: when its curves are recomputed and from where, its biquads in the
// scenario file, and failures that must not cross the event loop.

#include "autoeqfixture.h"

#include "qel/errors.h"
#include "qel/listeners/listenerobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/stylehooks.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"
#include "zan/filters/autoeqconfig.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

using Qel::AutoEqObject;
using Qel::Kep::AutoEqCurves;

// A flat response on the standard grid, and something else to tell results apart.
AutoEqCurves flatCurves(double level)
{
    // The model curve gets the negated level, so the two cannot be mistaken for each other: level
    // 1.0 gives 1.0 throughout the source curve and -1.0 throughout the model curve.
    AutoEqCurves curves;
    curves.srcCurve = QVector<double>(int(Zan::StandardGrid.nSamples()), level);
    curves.modelCurve = QVector<double>(int(Zan::StandardGrid.nSamples()), -level);
    return curves;
}

// Works on the subsystem in row 0, which a new scenario already holds.
class AutoEqObjectTest : public AutoEqScenarioTest
{
public:
    void SetUp() override
    {
        AutoEqScenarioTest::SetUp();
        subsystem = model->autoEqObject(0);
        ASSERT_NE(subsystem, nullptr);
    }

    // With interest and the first curves in: nothing pending.
    void makeWatched()
    {
        // The count before the call is also the index of the request that registering interest
        // brings, so it can be finished below whatever came earlier.
        const int before = source.requests.size();
        subsystem->registerInterest();
        ASSERT_TRUE(waitFor([&] { return source.requests.size() == before + 1; }));
        source.finish(before, flatCurves(1.0));
        // The result arrives through the event loop, hence the wait. The condition tells something
        // only while the subsystem has no curves yet, so call this once per scenario.
        ASSERT_TRUE(waitFor([&] { return !subsystem->autoEqCurves().srcCurve.isEmpty(); }));
        ASSERT_FALSE(subsystem->isModelCurveCalculating());
    }

    // Lets a scheduled recomputation run.
    void settle()
    {
        // Four times the delay leaves room for a timer that was restarted shortly before; the
        // events are then processed once more for anything the last slot posted.
        QTest::qWait(AutoEqObject::RecomputeDelayMs * 4);
        QCoreApplication::processEvents();
    }

    int addListener()
    {
        return listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
    }

    AutoEqObject *subsystem = nullptr;
};

// Runs each row in a scenario of its own, once without and once with interest. Max boost while
// watched, {true, false}, means one start signal, no new request and a "calc.model_curve" change;
// source curves, {true, true}, means one start signal, one request and no such change, because
// nobody finishes that request.
TEST_F(AutoEqObjectTest, EachEventRestartsWhatItAffectsWhileSomebodyWatches)
{
    const int listenerId = addListener();
    struct Outcome
    {
        bool restarts;
        bool fromSimulation; // the restart asks the simulation again
    };
    const struct Event
    {
        const char *name;
        std::function<void(AutoEqObjectTest &)> run;
        Outcome watched;
        Outcome unwatched;
        const char *alwaysKey; // emitted with or without interest; null for none
    } events[] = {
        {"a viewer", [](AutoEqObjectTest &t) { t.subsystem->registerInterest(); }, {false, false}, {true, true}, nullptr},
        {"model curve", [](AutoEqObjectTest &t) { t.subsystem->triggerModelCurveUpdate(); }, {true, false}, {false, false}, nullptr},
        {"source curves", [](AutoEqObjectTest &t) { t.subsystem->triggerSrcCurveUpdate(); }, {true, true}, {false, false}, nullptr},
        {"name", [](AutoEqObjectTest &t) { Qel::writeText(*t.subsystem, QStringLiteral("name"), QStringLiteral("Fill")); },
         {false, false}, {false, false}, "name"},
        {"colour", [](AutoEqObjectTest &t) { t.subsystem->setColour(Qt::red); }, {false, false}, {false, false}, "colour"},
        {"max boost", [](AutoEqObjectTest &t) { Qel::writeText(*t.subsystem, QStringLiteral("max_boost_db"), 6.0); },
         {true, false}, {false, false}, "max_boost_db"},
        {"low cut", [](AutoEqObjectTest &t) { Qel::writeText(*t.subsystem, QStringLiteral("low_cut_off_freq"), 80.0); },
         {true, false}, {false, false}, nullptr},
        {"listener", [listenerId](AutoEqObjectTest &t) { Qel::writeText(*t.subsystem, QStringLiteral("listener_object_id"), listenerId); },
         {true, true}, {false, false}, "listener_object_id"},
        {"biquads", [](AutoEqObjectTest &t) { t.subsystem->setBiquads({{Zan::BiquadParam{}, true}}); },
         {true, false}, {false, false}, "calc.biquads"},
        {"devices reset", [](AutoEqObjectTest &t) { t.manager->part<Qel::DevicesModel>()->reload(); },
         {true, true}, {false, false}, "calc.speakers"},
    };
    for (const bool watched : {false, true}) {
        for (const Event &e : events) {
            SCOPED_TRACE(std::string(e.name) + (watched ? ", watched" : ", not watched"));
            // The framework calls these two once per test, so the loop calls them itself to keep
            // one event's effects out of the next. The pairs stay balanced: the first call ends
            // the framework's scenario, and the framework's own TearDown() ends the last one.
            TearDown();
            SetUp();
            if (watched)
                makeWatched();
            const Outcome expected = watched ? e.watched : e.unwatched;
            // Created after makeWatched(), whose own computation must not be counted, and anew in
            // each round because the subsystem is a new object.
            QSignalSpy started(subsystem, &AutoEqObject::modelCurveComputationStarted);
            QSignalSpy changed(subsystem, &Qel::AbstractPersistentObject::somethingChanged);
            const int requestsBefore = source.requests.size();
            e.run(*this);
            // Checked before settle(): the start signal and the flag come with the event itself,
            // while the request follows only after the delay.
            EXPECT_EQ(started.count(), expected.restarts ? 1 : 0);
            EXPECT_EQ(subsystem->isModelCurveCalculating(), expected.restarts);
            settle();
            EXPECT_EQ(source.requests.size() - requestsBefore, expected.restarts && expected.fromSimulation ? 1 : 0);
            QStringList keys;
            for (const auto &args : changed)
                keys << args.at(0).toString();
            if (e.alwaysKey) {
                EXPECT_TRUE(keys.contains(QLatin1String(e.alwaysKey))) << keys.join(' ').toStdString();
            }
            // A local recomputation reports new curves at once; the simulation's come with its result.
            EXPECT_EQ(keys.contains(QStringLiteral("calc.model_curve")), expected.restarts && !expected.fromSimulation)
                << keys.join(' ').toStdString();
        }
    }
}

// Without a viewer changes start nothing, and when the only viewer leaves the subsystem falls back
// to that state.
TEST_F(AutoEqObjectTest, NoInterestNoWork)
{
    EXPECT_FALSE(subsystem->isModelCurveValid());
    Qel::writeText(*subsystem, QStringLiteral("slope_db_octave"), 1.0);
    subsystem->triggerSrcCurveUpdate();
    settle();
    EXPECT_TRUE(source.requests.isEmpty());

    makeWatched();
    EXPECT_TRUE(subsystem->isModelCurveValid());
    subsystem->unregisterInterest();
    // The curves delivered above are not enough for validity; it takes interest as well.
    EXPECT_FALSE(subsystem->isModelCurveValid());
    // Differs from the 1.0 written above, so this is a real change and the missing computation is
    // due to the missing interest.
    Qel::writeText(*subsystem, QStringLiteral("slope_db_octave"), 2.0);
    EXPECT_FALSE(subsystem->isModelCurveCalculating());
}

TEST_F(AutoEqObjectTest, ABurstOfChangesMakesOneRequest)
{
    makeWatched();
    QSignalSpy started(subsystem, &AutoEqObject::modelCurveComputationStarted);
    // Ten triggers in a row, alternating between a change that can be computed locally and one
    // that needs the simulation. No events are processed in between, so they all fall into one
    // delay.
    for (int i = 0; i < 5; ++i) {
        Qel::writeText(*subsystem, QStringLiteral("high_cut_off_freq"), 16000.0 - i * 100.0);
        subsystem->triggerSrcCurveUpdate();
    }
    EXPECT_EQ(started.count(), 1);
    settle();
    // One request from makeWatched() and one for the whole burst; the simulation is asked although
    // half of the triggers did not need it.
    EXPECT_EQ(source.requests.size(), 2);
}

// Request 0 belongs to makeWatched(); 1 is superseded, 2 is cancelled by the source and 3
// succeeds. The levels 1.0, 5.0 and 7.0 tell whose curves are in place.
TEST_F(AutoEqObjectTest, OnlyTheLatestRequestReplacesTheCurvesAndACancelledOneChangesNothing)
{
    makeWatched();
    const AutoEqCurves first = subsystem->autoEqCurves();
    subsystem->triggerSrcCurveUpdate();
    settle();
    ASSERT_EQ(source.requests.size(), 2);
    subsystem->triggerSrcCurveUpdate(); // cancels request 1
    settle();
    ASSERT_EQ(source.requests.size(), 3);
    // A late result of the superseded request: level 5.0 must not replace 1.0, although request 2
    // has not answered yet.
    source.finish(1, flatCurves(5.0));
    QCoreApplication::processEvents();
    EXPECT_EQ(subsystem->autoEqCurves().srcCurve, first.srcCurve);
    // Now the current request is the one that ends without a result; the calculating flag has to
    // fall all the same, or the subsystem would look busy for good.
    source.cancel(2);
    settle();
    EXPECT_EQ(subsystem->autoEqCurves().srcCurve, first.srcCurve);
    EXPECT_FALSE(subsystem->isModelCurveCalculating());
    // The source curves stay dirty after a cancelled request: the next change asks again.
    Qel::writeText(*subsystem, QStringLiteral("max_boost_db"), 3.0);
    settle();
    // Max boost alone is computed locally and would leave the count at 3; the fourth request comes
    // from the source curves still being out of date.
    ASSERT_EQ(source.requests.size(), 4);
    source.finish(3, flatCurves(7.0));
    ASSERT_TRUE(waitFor([&] { return subsystem->autoEqCurves().srcCurve.value(0) == 7.0; }));
}

TEST_F(AutoEqObjectTest, MaxBoostShapesTheModelCurveFromTheStoredSourceCurve)
{
    makeWatched();
    Qel::writeText(*subsystem, QStringLiteral("max_boost_db"), 4.0);
    settle();
    // Still only the request of makeWatched(): the new model curve was worked out from the source
    // curve already held.
    EXPECT_EQ(source.requests.size(), 1);
    const AutoEqCurves &curves = subsystem->autoEqCurves();
    const Zan::AutoEqConfig config = subsystem->autoEqConfig();
    EXPECT_DOUBLE_EQ(config.maxBoost_dB, 4.0);
    // The doubles are narrowed to float for computeModelCurve(). The level 1.0 is exact in both
    // types, so rounding cannot disturb the exact comparison below.
    const std::vector<float> response(curves.srcCurve.cbegin(), curves.srcCurve.cend());
    const std::vector<double> expected = config.computeModelCurve(response, curves.samplingMetaData,
                                                                  curves.samplingMetaData.sampleRate());
    EXPECT_EQ(curves.modelCurve, QVector<double>(expected.cbegin(), expected.cend()));
    // The recomputation replaces the model curve only; a changed source curve would make the next
    // boost start from wrong values.
    EXPECT_EQ(curves.srcCurve, flatCurves(1.0).srcCurve);
}

TEST_F(AutoEqObjectTest, AListenerObjectsChangesReachOnlyTheSubsystemThatUsesIt)
{
    const int used = addListener();
    const int other = addListener();
    // Linked before anybody watches, so the link itself asks for nothing and the first request is
    // the one of makeWatched().
    Qel::writeText(*subsystem, QStringLiteral("listener_object_id"), used);
    makeWatched();
    EXPECT_EQ(subsystem->listenerObject()->myId(), used);
    // Objects are fetched by row while links hold ids, hence the conversion. The count stays at 1
    // here and goes to 2 when the linked listener moves.
    Qel::writeText(*listeners->listenerObject(listeners->rowById(other)), QStringLiteral("pos_x"), 3.0);
    settle();
    EXPECT_EQ(source.requests.size(), 1);
    Qel::writeText(*listeners->listenerObject(listeners->rowById(used)), QStringLiteral("pos_x"), 3.0);
    settle();
    EXPECT_EQ(source.requests.size(), 2);
    // Linked to the other one now: the first no longer counts.
    Qel::writeText(*subsystem, QStringLiteral("listener_object_id"), other);
    settle();
    EXPECT_EQ(source.requests.size(), 3);
    // Moved to 4.0, as it already stands at 3.0; the count stays at 3 because the link now points
    // to the other listener.
    Qel::writeText(*listeners->listenerObject(listeners->rowById(used)), QStringLiteral("pos_x"), 4.0);
    settle();
    EXPECT_EQ(source.requests.size(), 3);
}

TEST_F(AutoEqObjectTest, BiquadsAreStoredInOrderAndReadBack)
{
    // The frequencies are deliberately out of order and one band is inactive: a read sorted by
    // frequency, or one that loses the active flag, would fail the comparison.
    const AutoEqObject::Biquads biquads = {
        {{1000.0, Zan::EqBell, 2.0, -3.0}, true},
        {{80.0, Zan::Eqtype(3), 0.7, 4.5}, false},
        {{12000.0, Zan::Eqtype(10), 1.2, 0.0}, true},
    };
    QSignalSpy changed(subsystem, &Qel::AbstractPersistentObject::somethingChanged);
    subsystem->setBiquads(biquads);
    // Three bands are set as one change, with one signal for the list rather than one per band.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("calc.biquads"));
    EXPECT_EQ(sql(QStringLiteral("SELECT freq, type, q, gain, is_active FROM auto_eq_biquad WHERE auto_eq_id=%1 ORDER BY id;")
                      .arg(subsystem->myId())),
              QStringLiteral("1000.0|%1|2.0|-3.0|1\n80.0|3|0.7|4.5|0\n12000.0|10|1.2|0.0|1").arg(int(Zan::EqBell)));
    EXPECT_EQ(sql(QStringLiteral("PRAGMA foreign_key_check;")), QString());

    manager->reloadModels();
    // Fetched again after the reload, so that the comparison is with the stored rows and not with
    // the list just set.
    AutoEqObject *reread = model->autoEqObject(0);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->autoEqConfig().biquads, biquads);
}

TEST_F(AutoEqObjectTest, ABadStoredBiquadIsRefusedWithItsReason)
{
    const struct
    {
        // The values for freq, type, q and gain, pasted into the statement as they stand;
        // is_active is fixed at 1.
        const char *row;
        const char *message;
    } cases[] = {
        {"0, 0, 1.0, 0.0", "Found inconsistent project data: Illegal EQ freq 0"},
        {"100, 0, 0, 0.0", "Found inconsistent project data: Illegal EQ quality 0"},
        {"100, 11, 1.0, 0.0", "Found inconsistent project data: Unexpected EQ type 11"},
        {"-2.5, 0, 1.0, 0.0", "Found inconsistent project data: Illegal EQ freq -2.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Leaves the case's row as the only band, so the error can come from no other.
        exec(QStringLiteral("DELETE FROM auto_eq_biquad;"));
        exec(QStringLiteral("INSERT INTO auto_eq_biquad (auto_eq_id, freq, type, q, gain, is_active) VALUES (%1, %2, 1);")
                 .arg(subsystem->myId())
                 .arg(QLatin1String(c.row)));
        // Caught by hand because the whole message counts, including how the number is written:
        // "0", not "0.0", and "-2.5" in full.
        try {
            subsystem->autoEqConfig();
            ADD_FAILURE() << "no error";
        } catch (const Qel::ScenarioDataInconsistency &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// A working copy written before the doors checked (or by an older version) may hold numbers the preset
// tree cannot store: Auto EQ... then ended the program at every start. Such a number is read as the
// nearest one of its range, with a warning that names it; a row that is no band stays refused.
TEST_F(AutoEqObjectTest, AStoredNumberOutsideItsRangeIsReadInsideItWithAWarning)
{
    // Out-of-range numbers go to the nearer bound: a frequency of 1e308 reads as 24000 and 1e-300
    // as 20, a gain of -1e308 as -80, a quality of 1e-300 as 0.1. The line to the test above is
    // the sign: a tiny positive frequency is moved to 20, while 0 or -2.5 throws.
    const struct
    {
        const char *row; // freq, type, q, gain
        Zan::BiquadParam read;
        const char *warning; // null: no warning
    } bands[] = {
        {"1000, 4, 1.0, -3.0", {1000.0, Zan::EqBell, 1.0, -3.0}, nullptr},
        {"1e308, 4, 1.0, 0.0", {24000.0, Zan::EqBell, 1.0, 0.0}, "The frequency of EQ band 1 cannot be 1e+308 Hz"},
        {"1000000, 4, 1.0, 0.0", {24000.0, Zan::EqBell, 1.0, 0.0}, "The frequency of EQ band 1 cannot be 1000000 Hz"},
        {"1e-300, 4, 1.0, 0.0", {20.0, Zan::EqBell, 1.0, 0.0}, "The frequency of EQ band 1 cannot be 1e-300 Hz"},
        {"1000, 4, 1.0, 1e308", {1000.0, Zan::EqBell, 1.0, 20.0}, "The gain of EQ band 1 cannot be 1e+308 dB"},
        {"1000, 4, 1.0, -1e308", {1000.0, Zan::EqBell, 1.0, -80.0}, "The gain of EQ band 1 cannot be -1e+308 dB"},
        {"1000, 0, 1e308, 0.0", {1000.0, Zan::EqLowPass6, 1000.0, 0.0}, "The quality of EQ band 1 cannot be 1e+308"},
        {"1000, 10, 1e-300, 0.0", {1000.0, Zan::EqAllpass12, 0.1, 0.0}, "The quality of EQ band 1 cannot be 1e-300"},
    };
    for (const auto &b : bands) {
        SCOPED_TRACE(b.row);
        exec(QStringLiteral("DELETE FROM auto_eq_biquad;"));
        exec(QStringLiteral("INSERT INTO auto_eq_biquad (auto_eq_id, freq, type, q, gain, is_active) VALUES (%1, %2, 1);")
                 .arg(subsystem->myId())
                 .arg(QLatin1String(b.row)));
        // A new capture for each row, so a warning from the row before cannot satisfy this one.
        LogCapture log;
        // The row was written past the object, which has to read its bands again. Doing so within
        // the capture catches the warning whether it comes from this call or from autoEqConfig().
        subsystem->selectBiquads();
        Zan::AutoEqConfig config;
        ASSERT_NO_THROW(config = subsystem->autoEqConfig());
        ASSERT_EQ(config.biquads.size(), 1);
        EXPECT_EQ(config.biquads.first().first, b.read);
        if (b.warning)
            EXPECT_TRUE(log.has(QtWarningMsg, {b.warning})) << log.text().toStdString();
        else
            EXPECT_FALSE(log.has(QtWarningMsg, {"cannot be"})) << log.text().toStdString();
    }
    // The last band's quality is out of range, and its warning would otherwise turn up in the
    // captures below.
    exec(QStringLiteral("DELETE FROM auto_eq_biquad;"));
    // The subsystem's own numbers.
    const struct
    {
        const char *column;
        const char *stored;
        // A pointer to member lets one loop check different fields: config.*n.field reads
        // whichever the row names.
        double Zan::AutoEqConfig::*field;
        double read;
        const char *warning;
    } numbers[] = {
        {"low_cut_off_freq", "1e308", &Zan::AutoEqConfig::lowCutOffFreq, 24000.0, "The HP frequency cannot be 1e+308 Hz"},
        {"high_cut_off_freq", "0", &Zan::AutoEqConfig::highCutOffFreq, 20.0, "The LP frequency cannot be 0 Hz"},
        {"slope_db_octave", "-1e308", &Zan::AutoEqConfig::slopeDbOctave, -20.0, "The slope cannot be -1e+308 dB/oct"},
        {"log_smooth_bw_oct_fraction", "1e-300", &Zan::AutoEqConfig::logSmoothBWOctFraction, 1.0,
         "The smoothing (1/N octave) cannot be 1e-300"},
        {"max_boost_db", "1000000", &Zan::AutoEqConfig::maxBoost_dB, 100.0, "The maximum boost cannot be 1000000 dB"},
        {"max_boost_db", "0", &Zan::AutoEqConfig::maxBoost_dB, 0.0, nullptr},
    };
    for (const auto &n : numbers) {
        SCOPED_TRACE(std::string(n.column) + " = " + n.stored);
        // Column names cannot be bound as SQL values, so they are put into the text. There is no
        // WHERE clause: the update reaches every subsystem in the table.
        exec(QStringLiteral("UPDATE auto_eq SET %1 = %2;").arg(QLatin1String(n.column), QLatin1String(n.stored)));
        manager->reloadModels();
        AutoEqObject *reread = model->autoEqObject(0);
        ASSERT_NE(reread, nullptr);
        // Opened after the reload, so the warning has to come from autoEqConfig() itself.
        LogCapture log;
        Zan::AutoEqConfig config;
        ASSERT_NO_THROW(config = reread->autoEqConfig());
        EXPECT_EQ(config.*n.field, n.read);
        if (n.warning)
            EXPECT_TRUE(log.has(QtWarningMsg, {n.warning})) << log.text().toStdString();
        else
            EXPECT_FALSE(log.has(QtWarningMsg, {"cannot be"})) << log.text().toStdString();
        exec(QStringLiteral("UPDATE auto_eq SET %1 = 100;").arg(QLatin1String(n.column)));
    }
}

// Failures in the recomputation's timer slot would cross the event loop: they are logged, the curves
// stay, and nothing is left running.
TEST_F(AutoEqObjectTest, ABadBiquadStopsTheRecomputationWithAWarning)
{
    exec(QStringLiteral("INSERT INTO auto_eq_biquad (auto_eq_id, freq, type, q, gain, is_active) VALUES (%1, 0, 0, 1, 0, 1);")
             .arg(subsystem->myId()));
    // Succeeds despite the bad band: the first computation goes to the fake source, which does not
    // read the biquads while throwOnRequest is false.
    makeWatched();
    const AutoEqCurves before = subsystem->autoEqCurves();
    {
        // Each half has its own capture, so the second failure must log its own warning and cannot
        // pass on the first one's.
        LogCapture log;
        subsystem->triggerModelCurveUpdate(); // local: reads the biquads
        settle();
        EXPECT_FALSE(subsystem->isModelCurveCalculating());
        EXPECT_EQ(subsystem->autoEqCurves().modelCurve, before.modelCurve);
        EXPECT_TRUE(log.has(QtWarningMsg, {"could not be computed", "Illegal EQ freq 0"})) << log.text().toStdString();
    }
    {
        LogCapture log;
        // Now the request itself throws, before there is a future to watch. This path has to clear
        // the calculating flag too, as no finished signal will ever do it.
        source.throwOnRequest = true;
        subsystem->triggerSrcCurveUpdate();
        settle();
        EXPECT_FALSE(subsystem->isModelCurveCalculating());
        EXPECT_EQ(subsystem->autoEqCurves().srcCurve, before.srcCurve);
        EXPECT_TRUE(log.has(QtWarningMsg, {"could not be computed", "Illegal EQ freq 0"})) << log.text().toStdString();
    }
    // A direct caller still gets the exception; only the recomputation run by the timer turns it
    // into a log entry.
    EXPECT_THROW(subsystem->autoEqConfig(), Qel::ScenarioDataInconsistency);
}

TEST_F(AutoEqObjectTest, ConfigurationRoundTripAndColumns)
{
    // The numbers differ so that swapped columns would show. The two sixes are told apart by their
    // type: the order prints as 6, the smoothing as 6.0.
    Zan::AutoEqConfig config;
    config.lowCutOffFilterChar = 1;
    config.lowCutOffFreq = 45.0;
    config.lowCutOffOrder = 2;
    config.highCutOffFilterChar = 3;
    config.highCutOffFreq = 15000.0;
    config.highCutOffOrder = 6;
    config.slopeDbOctave = -1.5;
    config.logSmoothBWOctFraction = 6.0;
    config.maxBoost_dB = 9.0;
    config.biquads = {{{500.0, Zan::EqBell, 1.0, 2.0}, true}};
    subsystem->setAutoEqConfig(config);
    EXPECT_EQ(sql(QStringLiteral("SELECT low_cut_off_filter_char, low_cut_off_freq, low_cut_off_order, high_cut_off_filter_char, "
                                 "high_cut_off_freq, high_cut_off_order, slope_db_octave, log_smooth_bw_oct_fraction, "
                                 "max_boost_db FROM auto_eq WHERE id=%1;")
                      .arg(subsystem->myId())),
              QStringLiteral("1|45.0|2|3|15000.0|6|-1.5|6.0|9.0"));
    const Zan::AutoEqConfig back = subsystem->autoEqConfig();
    EXPECT_EQ(back.lowCutOffFreq, 45.0);
    EXPECT_EQ(back.highCutOffOrder, 6);
    EXPECT_EQ(back.biquads, config.biquads);

    // The argument decides the set of columns: 2 gives 12 names without "colour", 3 gives 13 with
    // "colour" at the end.
    EXPECT_EQ(AutoEqObject::columns(2).size(), 12);
    EXPECT_FALSE(AutoEqObject::columns(2).contains(QStringLiteral("colour")));
    EXPECT_EQ(AutoEqObject::columns(3).size(), 13);
    EXPECT_EQ(AutoEqObject::columns(3).last(), QStringLiteral("colour"));
    EXPECT_FALSE(model->basicColumns().contains(QStringLiteral("colour")));
    // This asks something narrower than whether the model curve must be recomputed: max boost
    // restarts that computation, as the event table shows, yet does not count as part of the
    // target response.
    for (const char *key : {"low_cut_off_freq", "slope_db_octave", "calc.biquads"})
        EXPECT_TRUE(AutoEqObject::affectsTargetResponse(QLatin1String(key))) << key;
    for (const char *key : {"log_smooth_bw_oct_fraction", "max_boost_db", "name"})
        EXPECT_FALSE(AutoEqObject::affectsTargetResponse(QLatin1String(key))) << key;
}

TEST_F(AutoEqObjectTest, IconIsASwatchOutlinedInTheButtonPen)
{
    subsystem->setColour(QColor(0x20, 0x80, 0xc0));
    EXPECT_EQ(subsystem->colour(), QColor(0x20, 0x80, 0xc0));
    const QImage image = subsystem->icon().pixmap(26, 26).toImage();
    // Guards the pixel positions below: in an image of another size, (25, 25) would not be the
    // corner nor (13, 13) the middle.
    ASSERT_EQ(image.size(), QSize(26, 26));
    EXPECT_EQ(QColor(image.pixel(13, 13)), QColor(0x20, 0x80, 0xc0));
    // Pixels run from 0 to 25. The points touch all four sides, the top one through the corner (0,
    // 0), so an outline missing on one side is noticed.
    for (const QPoint &border : {QPoint(0, 0), QPoint(25, 25), QPoint(0, 13), QPoint(25, 13), QPoint(13, 25)})
        EXPECT_EQ(QColor(image.pixel(border)), Qel::styleHooks().drawOnButtonColour()) << border.x() << "," << border.y();
}

} // namespace
