/*
 * Exercises the scenario settings row and what is derived from it: the column list per file
 * version, delays in seconds, the chosen excitation spectrum, and the checks on written values.
 * The ScenarioRow fixture builds a small table by hand and loads a Scenario from it, while the
 * settings test uses the full schema because it needs the later columns. The remaining tests load
 * the spectra from Qt resources or from a temporary folder, where a file that fails to load still
 * keeps its name in the list.
 */
#include "qel/store/excitationspectrumrepo.h"
#include "qel/store/makedelay.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenarioschema.h"
#include "support/logcapture.h"
#include "support/sqltestconnection.h"
#include "zan/acoustics/excitationspectrum.h"
#include "zan/measurement/spkreader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(ScenarioColumns, GrowWithTheFileVersion)
{
    // Each step is pinned on both sides: 9 columns still at version 9 and 13 at version 10, 13 at
    // version 12 and 15 at version 13, 15 at version 16 and 16 at version 17.
    const struct
    {
        int version;
        int columns;
        const char *last;
    } cases[] = {{5, 9, "listener_colour_index"}, {9, 9, "listener_colour_index"}, {10, 13, "mapping_splrange_hi"},
                 {12, 13, "mapping_splrange_hi"}, {13, 15, "air_absorption"},      {16, 15, "air_absorption"},
                 {17, 16, "file_vendor_id"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        const QStringList columns = Qel::Scenario::columnsForVersion(c.version);
        EXPECT_EQ(columns.size(), c.columns);
        EXPECT_EQ(columns.first(), "id");
        EXPECT_EQ(columns.last(), c.last);
    }
    // Skips the leading id: positions 1 to 8 are the basic columns, and the later ones follow
    // them. Appending a column keeps this true, inserting one among the first nine does not.
    EXPECT_EQ(Qel::Scenario::columnsForVersion(17).mid(1, 8), Qel::Scenario::basicColumns());
}

class ScenarioRow : public ::testing::Test
{
protected:
    ScenarioRow() : connection(dir.filePath("scenario.db"))
    {
        // Holds the nine columns of the basic layout only, so tests on this fixture can set the
        // temperature or the spectrum but not humidity or the level ranges.
        connection.exec("CREATE TABLE scenario(id INTEGER PRIMARY KEY, file_version INTEGER, name TEXT,"
                        " description TEXT, temperature REAL, coherent_threshold INTEGER,"
                        " excitation_spectrum INTEGER, system_input_voltage REAL, listener_colour_index INTEGER);");
        connection.exec("INSERT INTO scenario VALUES(1, 17, 'My System Setup', '', 20.0, 50, 4, 2.45, 0);");
        scenario = std::make_unique<Qel::Scenario>(connection.db(), QDir(Qel::ScenarioDbManager::assetDir()));
        scenario->reload();
    }

    // The declaration order matters: the constructor's initialiser uses dir for the connection's
    // path, and destruction runs backwards, so the scenario goes before the connection and the
    // folder goes last.
    QTemporaryDir dir;
    SqlTestConnection connection;
    std::unique_ptr<Qel::Scenario> scenario;
};

TEST_F(ScenarioRow, DelaysUseTheSpeedOfSoundAtTheScenariosTemperature)
{
    // About 343.215 m/s. At 0 °C the root is 1 and the speed is 331.3 m/s, which is why 331.3 m in
    // the last case takes exactly one second.
    const double c20 = 331.3 * std::sqrt(1 + 20 / 273.15);
    const struct
    {
        double temperatureC;
        double value;
        Zan::DelayUnit unit;
        double seconds;
    } cases[] = {
        {20, 343.2, Zan::DelayUnit::Metres, 343.2 / c20},
        {20, 1, Zan::DelayUnit::Feet, 0.3048 / c20},
        {20, 48, Zan::DelayUnit::Samples, 0.001},
        {20, 5, Zan::DelayUnit::Milliseconds, 0.005},
        {20, 0.25, Zan::DelayUnit::Seconds, 0.25},
        {20, 1000, Zan::DelayUnit::Millimetres, 1 / c20},
        {0, 331.3, Zan::DelayUnit::Metres, 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.temperatureC << " " << c.value << " " << int(c.unit));
        // makeDelay gets no temperature of its own but takes it from the scenario, so this has to
        // be set first. Times, by contrast, do not depend on it: 48 samples at 48000 Hz are 0.001
        // s.
        ASSERT_TRUE(scenario->set(Qel::ScenarioField::Temperature, c.temperatureC));
        const Zan::DelayTime delay = Qel::Kep::makeDelay(*scenario, c.value, c.unit);
        EXPECT_NEAR(delay.seconds, c.seconds, 1e-12);
        EXPECT_EQ(delay.temperature, c.temperatureC);
        EXPECT_EQ(delay.sampleRate, 48000.0);
    }
    // The last case left the scenario at 0 °C. Back at 20 °C, 343.2 m takes 343.2 / 343.215, about
    // 0.99996 s, hence the wider tolerance of 1e-4.
    ASSERT_TRUE(scenario->set(Qel::ScenarioField::Temperature, 20.0));
    EXPECT_NEAR(Qel::Kep::makeDelay(*scenario, 343.2, Zan::DelayUnit::Metres).seconds, 1.0, 1e-4);
}

TEST_F(ScenarioRow, TheStoredSpectrumIsFoundAndOneOutsideTheListIsNone)
{
    EXPECT_EQ(scenario->excitationSpectrum(), scenario->excitationSpectra().spectrum(4));
    // The valid ids are 0 to 4, so -1 and 5 are the nearest values outside on either side.
    for (int stored : {-1, 5, 1000}) {
        SCOPED_TRACE(stored);
        // Passed as text because this setting is a text column: the setText cases below refuse the
        // integer 3 and accept "3". The number is not checked against the list of spectra when it
        // is written, only when it is looked up.
        ASSERT_TRUE(scenario->set(Qel::ScenarioField::ExcitationSpectrum, QString::number(stored)));
        LogCapture log;
        EXPECT_EQ(scenario->excitationSpectrum(), nullptr);
        EXPECT_TRUE(log.has(QtWarningMsg, {"No excitation spectrum"}));
    }
}

// "hot" written into the temperature was stored (and the program's own reader then refused the saved
// file), "no" into air_absorption read as true, 900 % humidity was kept. The text path holds each value to
// the setting's row, as an object's field is held.
TEST(ScenarioSettings, TheTextPathHoldsEachValueToItsRow)
{
    QTemporaryDir dir;
    SqlTestConnection connection(dir.filePath("scenario.db"));
    // Creates the table and its first row with the default values, which the refused cases below
    // expect to find unchanged, such as temperature 20 and spectrum 4.
    Qel::createScenarioSchema(connection.db());
    Qel::Scenario scenario(connection.db(), QDir(Qel::ScenarioDbManager::assetDir()));
    scenario.reload();
    // The cases share one row and run in order, so a refused value must leave what the case before
    // it left. Text that is no finite number is refused, while a finite number outside the range
    // is clamped and counts as written: "-300" becomes -50 and 900 % humidity becomes 100.
    const struct
    {
        const char *key;
        QVariant value;
        bool written;
        const char *stored; // what the row holds afterwards, as SQLite's text
    } cases[] = {
        {"temperature", "hot", false, "20"},
        {"temperature", "nan", false, "20"},
        {"temperature", "inf", false, "20"},
        {"temperature", "-300", true, "-50"},
        {"temperature", -50.0, true, "-50"},
        {"temperature", "25.5", true, "25.5"},
        {"temperature", 100.0, true, "100"},
        {"humidity", 900, true, "100"},
        {"humidity", 99.5, true, "99.5"},
        {"humidity", 0, true, "0"},
        {"air_absorption", "no", false, "0"},
        {"air_absorption", 2, false, "0"},
        {"air_absorption", "true", true, "1"},
        {"air_absorption", false, true, "0"},
        {"coherent_threshold", "", false, "50"},
        {"excitation_spectrum", 3, false, "4"},
        {"excitation_spectrum", "3", true, "3"},
        {"name", 5, false, "My System Setup"},
        {"no_such_setting", 1, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.value.toString().toStdString());
        LogCapture log;
        EXPECT_TRUE(scenario.setText(QString::fromLatin1(c.key), c.value) == c.written) << log.text().toStdString();
        // An unknown key has no column to select, so that case checks only the return value and
        // the warning.
        if (c.stored) {
            // Reads the table directly instead of asking the scenario, so a value that was changed
            // in memory but not stored would be noticed.
            EXPECT_EQ(connection.value(QStringLiteral("SELECT %1 FROM scenario").arg(QLatin1String(c.key))).toString(),
                      QString::fromLatin1(c.stored));
        }
        if (!c.written) {
            EXPECT_TRUE(log.has(QtWarningMsg, {"Refused"})) << log.text().toStdString();
        }
    }
    // The typed door clamps as the text path does; what it wrote, the reader takes.
    EXPECT_TRUE(scenario.set(Qel::ScenarioField::Humidity, 900.0));
    EXPECT_EQ(scenario.get(Qel::ScenarioField::Humidity), 100.0);
    EXPECT_TRUE(scenario.set(Qel::ScenarioField::AirAbsorption, true));
    // Joining the type to the value shows both at once: the bool is stored as the integer 1, not
    // as the text "true".
    EXPECT_EQ(connection.value(QStringLiteral("SELECT typeof(air_absorption) || air_absorption FROM scenario")).toString(),
              QStringLiteral("integer1"));
    // Each value of the pair is held to its own range: -10 becomes 0, while 90 is kept.
    EXPECT_TRUE(scenario.setBatch(Qel::ScenarioField::MappingSplRangeLo, -10, Qel::ScenarioField::MappingSplRangeHi, 90));
    EXPECT_EQ(scenario.get(Qel::ScenarioField::MappingSplRangeLo), 0.0);
    EXPECT_EQ(scenario.get(Qel::ScenarioField::MappingSplRangeHi), 90.0);
}

TEST_F(ScenarioRow, ReloadNeedsTheRow)
{
    connection.exec("DELETE FROM scenario;");
    EXPECT_THROW(scenario->reload(), Zan::DbSelectFailed);
}

TEST(ExcitationSpectra, TheFiveBuiltInSpectraLoadInTheirOrder)
{
    const Qel::ExcitationSpectrumRepo repo(":/kep/excitation_spectra");
    EXPECT_EQ(repo.names(), QStringList({"EIA 426b", "IEC 268-1 progr", "IEC 268-16 female", "IEC 268-16 male",
                                         "Pink Noise"}));
    EXPECT_EQ(repo.availableIds(), std::vector<int>({0, 1, 2, 3, 4}));
    for (int id = 0; id < 5; ++id) {
        SCOPED_TRACE(id);
        const Zan::ExcitationSpectrum *spectrum = repo.spectrum(id);
        ASSERT_NE(spectrum, nullptr);
        // 8193 bins run from 0 Hz to 24000 Hz inclusive, which makes 8192 steps of about 2.93 Hz.
        // The pink noise test derives its bin width from the same numbers.
        EXPECT_EQ(spectrum->spectrum().size(), 8193u);
        EXPECT_EQ(spectrum->meta().sampleRate(), 48000.0);
        EXPECT_GT(spectrum->energy(), 0.0);
    }
    EXPECT_EQ(repo.spectrum(-1), nullptr);
    EXPECT_EQ(repo.spectrum(5), nullptr);
}

TEST(ExcitationSpectra, PinkNoiseFallsThreeDecibelsPerOctave)
{
    QFile file(":/kep/excitation_spectra/noi18pnk-48khz-ls20hz.spk");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Zan::SpkReader reader(std::make_unique<std::istringstream>(file.readAll().toStdString()));
    ASSERT_EQ(reader.nChannels(), 1);
    const std::vector<std::complex<float>> bins = reader.readNextChannel();
    const double binHz = 24000.0 / 8192;
    // For 100 Hz the band runs from bin 30 to bin 38, nine bins. The sum is divided by the bin
    // count because a band of equal ratio holds equal power in pink noise, so the plain sums would
    // show no fall at all.
    const auto levelDb = [&](double freqHz) {
        // Averaged over a third of an octave: the magnitudes are smooth, the phases random.
        const int lo = int(std::round(freqHz / std::pow(2.0, 1.0 / 6) / binHz));
        const int hi = int(std::round(freqHz * std::pow(2.0, 1.0 / 6) / binHz));
        double power = 0;
        for (int k = lo; k <= hi; ++k)
            power += std::norm(bins[size_t(k)]);
        return 10 * std::log10(power / (hi - lo + 1));
    };
    // f takes the values 100 to 6400, so the upper octave is at most 12800 Hz and its band stays
    // well below the last bin.
    for (double f = 100; f < 10000; f *= 2) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(levelDb(f) - levelDb(2 * f), 3.0, 0.5);
    }
    // The low cut: pink noise alone would stand 6 dB higher at 10 Hz than at 40 Hz.
    EXPECT_GT(levelDb(40) - levelDb(10), 3.0);
}

TEST(ExcitationSpectra, AFileThatCannotBeReadLeavesNoSpectrum)
{
    QTemporaryDir dir;
    QFile broken(dir.filePath("iec268-1-48khz.spk"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("short");
    // Closed before the repo is built, so that the five bytes have left the buffer and are in the
    // file when it is read.
    broken.close();
    LogCapture log;
    const Qel::ExcitationSpectrumRepo repo(dir.path());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed reading SPK for Excitation Spectrum"}));
    // The names do not depend on the files: all five stay listed although one file is damaged and
    // the other four are absent. Callers therefore have to test the pointer from spectrum(), not
    // the number of names.
    EXPECT_EQ(repo.names().size(), 5);
    for (int id = 0; id < 5; ++id)
        EXPECT_EQ(repo.spectrum(id), nullptr);
}

} // namespace
