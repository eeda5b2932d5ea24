/*
 * Checks which store changes a ScenarioSignalFilter passes on as audioRelevantChange, and what
 * each report says about the change. The fixture stores one scenario and three items of different
 * categories, then lets one filter watch two item models and a plain Qt model. Each test attaches
 * its QSignalSpy after that setup, so signals from loading are not counted. The first test makes
 * single changes outside a transition; the second nests transitions to show what is held back
 * until the outermost one ends.
 */
#include "storefixture.h"

#include "qel/store/kepenums.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariosignalfilter.h"

#include <QSignalSpy>
#include <QStandardItemModel>

using StoreTest::ItemObject;
using StoreTest::ItemsModel;
using StoreTest::StoreDb;

namespace {

// The int casts let the enumerators go through QString::arg() as the numbers stored in
// item.category.
constexpr int SpeakerSystem = int(Qel::Kep::DeviceCategory::SpeakerSystem);
constexpr int SpeakerGroup = int(Qel::Kep::DeviceCategory::SpeakerGroup);
constexpr int Amplifier = int(Qel::Kep::DeviceCategory::Amplifier);

class SignalFilter : public ::testing::Test
{
protected:
    SignalFilter()
    {
        // StoreDb's own schema has no scenario table, so it must be created and filled before
        // makeScenario()->reload() reads it.
        store.exec("CREATE TABLE scenario(id INTEGER PRIMARY KEY, file_version INTEGER, name TEXT, description TEXT,"
                   " temperature REAL, coherent_threshold INTEGER, excitation_spectrum INTEGER,"
                   " system_input_voltage REAL, listener_colour_index INTEGER, humidity REAL, air_absorption INTEGER);");
        // These values differ from the ones the first test writes later, for example
        // coherent_threshold 50 against 40, so each write there is a real change.
        store.exec("INSERT INTO scenario VALUES(1, 17, 'S', '', 20.0, 50, 4, 2.45, 0, 60.0, 0);");
        // The test cases address these items by model row: system is row 0, group row 1, amp row
        // 2.
        store.exec(QStringLiteral("INSERT INTO item(id, name, category) VALUES(1, 'system', %1), (2, 'group', %2),"
                                  " (3, 'amp', %3);")
                       .arg(SpeakerSystem)
                       .arg(SpeakerGroup)
                       .arg(Amplifier));
        manager = store.manager();
        manager->makeScenario()->reload();
        devices = new ItemsModel(manager);
        // Reads the same item table as devices but is not loaded here; the second test does that
        // inside its transition.
        routing = new ItemsModel(manager);
        devices->reload();
        filter = new Qel::ScenarioSignalFilter(manager);
        filter->watchDevices(devices);
        filter->watchRouting(routing);
        filter->watchResets(&library);
    }

    struct Seen
    {
        // Total of signals recorded; the other members describe the last one only.
        int count;
        bool inputSignalOnly;
        bool airConditions;
        const Qel::AbstractPersistentObject *speaker;
    };

    Seen seen(const QSignalSpy &spy) const
    {
        // last() must not be called on an empty spy, so no signal gives a count of 0 and neutral
        // values.
        if (spy.isEmpty())
            return {0, false, false, nullptr};
        const auto info = spy.last().at(0).value<Qel::AudioChangeInfo>();
        return {int(spy.count()), info.inputSignalOnly, info.airConditions, info.speaker};
    }

    StoreDb store;
    QStandardItemModel library;
    Qel::ScenarioDbManager *manager = nullptr;
    ItemsModel *devices = nullptr;
    ItemsModel *routing = nullptr;
    Qel::ScenarioSignalFilter *filter = nullptr;
};

TEST_F(SignalFilter, OnlyAudibleChangesAreReported)
{
    enum Source { Device, Scenario, Library };
    const struct
    {
        const char *what;
        Source source;
        int row;
        const char *key;
        QVariant value;
        // With 0 expected, the flags and the speaker that follow are not compared.
        int expectedCount;
        bool inputSignalOnly;
        bool airConditions;
        // True when the report must carry the very object of that row; otherwise a null speaker is
        // expected, as for the amplifier.
        bool speakerIsTheRow;
    } cases[] = {
        {"system gain", Device, 0, "gain", 3.0, 1, false, false, true},
        {"system rename", Device, 0, "name", "renamed", 0, false, false, false},
        {"system dsp id", Device, 0, "dsp.unique_id", 5, 0, false, false, false},
        {"system warnings", Device, 0, "calc.warnings", "w", 0, false, false, false},
        {"system preset", Device, 0, "dsp.user_preset", "<x/>", 0, false, false, false},
        {"group gain", Device, 1, "gain", 3.0, 0, false, false, false},
        {"amplifier gain", Device, 2, "gain", 3.0, 1, false, false, false},
        {"coherent threshold", Scenario, 0, "coherent_threshold", 40, 1, false, false, false},
        {"spectrum", Scenario, 0, "excitation_spectrum", "2", 1, true, false, false},
        {"input voltage", Scenario, 0, "system_input_voltage", 1.0, 1, true, false, false},
        {"temperature", Scenario, 0, "temperature", 25.0, 1, false, true, false},
        {"humidity", Scenario, 0, "humidity", 40.0, 1, false, true, false},
        {"air absorption", Scenario, 0, "air_absorption", 1, 1, false, true, false},
        {"scenario name", Scenario, 0, "name", "other", 0, false, false, false},
        {"scenario description", Scenario, 0, "description", "other", 0, false, false, false},
        {"speaker library reset", Library, 0, "", QVariant(), 1, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new spy per case starts the count at zero. No event loop is started before the count
        // is read, so the filter has to report synchronously.
        QSignalSpy spy(filter, &Qel::ScenarioSignalFilter::audioRelevantChange);
        switch (c.source) {
        case Device:
            // "dsp.*" and "calc.*" keys are reported as the object would report them.
            emit devices->object(c.row)->somethingChanged(c.key);
            break;
        case Scenario:
            // A refused write would emit nothing and let the cases expecting 0 pass for the wrong
            // reason, hence the assertion.
            ASSERT_TRUE(manager->scenario()->setText(QString::fromLatin1(c.key), c.value));
            break;
        case Library:
            // Clearing a QStandardItemModel resets it, even when it is already empty, and that
            // reset is what the filter watches.
            library.clear();
            break;
        }
        const Seen s = seen(spy);
        EXPECT_EQ(s.count, c.expectedCount);
        if (c.expectedCount) {
            EXPECT_EQ(s.inputSignalOnly, c.inputSignalOnly);
            EXPECT_EQ(s.airConditions, c.airConditions);
            EXPECT_EQ(s.speaker, c.speakerIsTheRow ? devices->object(c.row) : nullptr);
        }
    }
}

// The count goes 0 while changes are held, 1 after the spectrum change, and 2 once the outer lock
// is gone.
TEST_F(SignalFilter, ChangesDuringATransitionAreReportedOnceAtItsEnd)
{
    QSignalSpy spy(filter, &Qel::ScenarioSignalFilter::audioRelevantChange);
    {
        Qel::ScenarioDbManager::TransitionLock outer(manager);
        {
            // The inner lock ends before the count is checked, so the 0 below also shows that
            // leaving a nested transition reports nothing.
            Qel::ScenarioDbManager::TransitionLock inner(manager);
            store.exec("INSERT INTO item(id, name) VALUES(10, 'route');");
            routing->updateCache();
            emit routing->object(0)->somethingChanged("gain");
            emit devices->object(0)->somethingChanged("gain");
        }
        routing->reload();
        EXPECT_EQ(spy.count(), 0);
        // The input signal is not held back.
        ASSERT_TRUE(manager->scenario()->set(Qel::ScenarioField::ExcitationSpectrum, QStringLiteral("1")));
        // Asserted, not just expected, because last() on the next line needs a recorded signal.
        ASSERT_EQ(spy.count(), 1);
        EXPECT_TRUE(spy.last().at(0).value<Qel::AudioChangeInfo>().inputSignalOnly);
    }
    // The routing and device changes arrive together as one signal, added to the one for the
    // spectrum.
    ASSERT_EQ(spy.count(), 2);
    const auto info = spy.last().at(0).value<Qel::AudioChangeInfo>();
    EXPECT_FALSE(info.inputSignalOnly);
    EXPECT_FALSE(info.airConditions);
    // The gain change of the system alone would name it as speaker, as in the first test; the
    // combined report names none.
    EXPECT_EQ(info.speaker, nullptr);

    // A transition without changes reports nothing at its end.
    { Qel::ScenarioDbManager::TransitionLock quiet(manager); }
    EXPECT_EQ(spy.count(), 2);
}

} // namespace
