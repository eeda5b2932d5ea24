/*
 * Checks the lists of loudspeaker measurements that a project keeps in its database: adding,
 * importing, reading back and removing curves. Most curves come from delayCurve, whose delay is
 * known in samples, so the computed milliseconds can be predicted by dividing by 48. The model
 * under test works on file.db(), while observer looks at the tables directly or changes them,
 * which shows what was really stored. Refusing triggers, damaged blobs and oversized files then
 * check that a failure returns -1 or an empty curve and leaves rows and table in step.
 */
#include "projectfiletest.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/project/projectschema.h"
#include "support/logcapture.h"
#include "support/sqltestconnection.h"
#include "zan/measurement/spkwriter.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// 8193 bins run from 0 Hz to 24 kHz inclusive, which is the one-sided spectrum of 16384 samples
// (16384 / 2 + 1).
constexpr int Bins = 8193;
constexpr double RateHz = 48000.0;

// A pure delay of delaySamples on the 48 kHz grid: its impulse sits at that sample.
Qel::MeasurementCurve delayCurve(double delaySamples, float gain = 1.0f)
{
    QVector<std::complex<float>> values(Bins);
    // The phase falls linearly with frequency and reaches -pi times delaySamples at the last bin.
    // A delay of 480 samples at 48 kHz is 480 / 48 = 10 ms. A gain of 0 makes every bin zero, a
    // curve without energy.
    for (int k = 0; k < Bins; ++k)
        values[k] = std::polar(gain, float(-M_PI * k * delaySamples / (Bins - 1)));
    return {values, Zan::SamplingMetaData(RateHz, Bins)};
}

// Adds a writer for SPK files, so that the imports run on files made by the real SpkWriter.
class MeasurementListTest : public ProjectFileTest
{
protected:
    QString writeSpk(const QString &name, const QVector<Qel::MeasurementCurve> &channels)
    {
        const QString path = dir.filePath(name);
        // The list must not be empty, because the first channel supplies the sampling data for the
        // whole file. The channel count is passed in 8 bits, so at most 255 channels fit.
        Zan::SpkWriter writer(path.toStdString(), channels.first().second, std::uint8_t(channels.size()));
        for (const Qel::MeasurementCurve &channel : channels)
            writer.write(std::vector<std::complex<float>>(channel.first.begin(), channel.first.end()));
        // The commit comes last, after every channel announced to the constructor has been
        // written.
        writer.commit();
        return path;
    }
};

} // namespace

TEST(MeasurementCurves, Empty)
{
    const Qel::MeasurementCurve curve = Qel::emptyMeasurementCurve();
    EXPECT_TRUE(curve.first.isEmpty());
    EXPECT_EQ(curve.second.sampleRate(), 48000.0);
    // Even without values the curve carries complete sampling data, the same rate and bin count
    // that delayCurve uses.
    EXPECT_EQ(curve.second.nSamples(), 8193u);
}

TEST_F(MeasurementListTest, FlatRowComesFirst)
{
    Qel::DefaultFlatMeasurementListModel flat(file.db());
    Qel::MeasurementListModel extra(file.db(), QStringLiteral("extra_measurements"));
    // Only the flat model brings a row of its own; a plain list on a fresh table starts empty.
    EXPECT_EQ(extra.rowCount(), 0);
    ASSERT_EQ(flat.rowCount(), 1);
    EXPECT_EQ(flat.data(flat.index(0, 0)).toInt(), 0);
    EXPECT_EQ(flat.nameById(0), QStringLiteral("Flat"));
    EXPECT_EQ(flat.rowById(0), 0);
    EXPECT_EQ(flat.computedDelayForId(0), 0.0);
    const Qel::MeasurementCurve curve = flat.curveForId(0);
    ASSERT_EQ(curve.first.size(), 8193);
    EXPECT_EQ(curve.second.sampleRate(), 48000.0);
    EXPECT_EQ(curve.first.first(), std::complex<float>(1.0f, 0.0f));
    // Both ends are 1 + 0i, so the curve has unit gain and no phase shift. A delay of a single
    // sample would turn the last bin to -1.
    EXPECT_EQ(curve.first.last(), std::complex<float>(1.0f, 0.0f));
    // The flat row is fixed: removing id 0 is refused.
    EXPECT_FALSE(flat.removeMeasurementById(0));

    // The new measurement lands in row 1, behind the flat row, and the list on the other table
    // does not see it.
    EXPECT_EQ(flat.addMeasurement(QStringLiteral("a"), delayCurve(10)), 1);
    EXPECT_EQ(flat.data(flat.index(1, 1)).toString(), QStringLiteral("a"));
    EXPECT_EQ(extra.rowCount(), 0);
}

TEST_F(MeasurementListTest, AddStoresCentreAndVoltage)
{
    Qel::MeasurementListModel list(file.db(), QStringLiteral("measurements"));
    const int row = list.addMeasurement(QStringLiteral("woofer"), delayCurve(480));
    ASSERT_EQ(row, 0);
    const int id = list.data(list.index(row, 0)).toInt();
    EXPECT_EQ(observer.value(QStringLiteral("SELECT name FROM measurements")).toString(), QStringLiteral("woofer"));
    // 480 samples at 48 kHz are 10 ms. The tolerance of 0.05 ms equals 2.4 samples.
    EXPECT_NEAR(list.computedDelayForId(id), 10.0, 0.05);
    EXPECT_NEAR(list.computedImpulseStartForId(id), 10.0, 0.05);
    // No voltage was given, so the default of 2.83 applies.
    EXPECT_DOUBLE_EQ(list.measurementVoltageForId(id), 2.83);
    const Qel::MeasurementCurve back = list.curveForId(id);
    // The comparison is exact, as the float values have to survive the way through the blob bit
    // for bit.
    EXPECT_EQ(back.first, delayCurve(480).first);
    EXPECT_EQ(back.second.sampleRate(), RateHz);

    QSignalSpy changed(&list, &Qel::MeasurementListModel::measurementVoltageChanged);
    EXPECT_TRUE(list.setMeasurementVoltageForId(id, 4.0));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(observer.value(QStringLiteral("SELECT measurement_voltage FROM measurements")).toDouble(), 4.0);
    LogCapture log;
    // The table holds a single row, so id + 1 does not exist. The call must fail with a warning
    // and must not send the change signal, hence the count stays at 1.
    EXPECT_FALSE(list.setMeasurementVoltageForId(id + 1, 4.0));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed setting measurement voltage"}));
    EXPECT_EQ(changed.count(), 1);
}

// An empty curve has no centre; one without energy a centre of 0, never a NaN in the file.
TEST_F(MeasurementListTest, EmptyAndSilentCurves)
{
    Qel::MeasurementListModel list(file.db(), QStringLiteral("measurements"));
    LogCapture log;
    EXPECT_EQ(list.addMeasurement(QStringLiteral("empty"), Qel::emptyMeasurementCurve()), -1);
    EXPECT_EQ(list.rowCount(), 0);
    const int row = list.addMeasurement(QStringLiteral("silent"), delayCurve(0, 0.0f));
    ASSERT_EQ(row, 0);
    EXPECT_EQ(observer.value(QStringLiteral("SELECT offset_ms FROM measurements")).toDouble(), 0.0);
    EXPECT_EQ(observer.value(QStringLiteral("SELECT typeof(offset_ms) FROM measurements")).toString(),
              QStringLiteral("real"));
}

TEST_F(MeasurementListTest, RefusedInsertGivesNoRow)
{
    Qel::MeasurementListModel list(file.db(), QStringLiteral("measurements"));
    // This row has to be added before the trigger exists, because from then on every insert into
    // the table is aborted.
    ASSERT_EQ(list.addMeasurement(QStringLiteral("kept"), delayCurve(5)), 0);
    ASSERT_TRUE(observer.exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON measurements BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    LogCapture log;
    EXPECT_EQ(list.addMeasurement(QStringLiteral("new"), delayCurve(5)), -1);
    // The model must not show a row that the database refused.
    EXPECT_EQ(list.rowCount(), 1);
}

// A removed id is never given again: presets that still name it must not pick up the new curve, and
// the cached impulse start must not answer for it.
TEST_F(MeasurementListTest, IdsAreNotReused)
{
    Qel::MeasurementListModel list(file.db(), QStringLiteral("measurements"));
    list.addMeasurement(QStringLiteral("a"), delayCurve(48));
    // The row with the highest id is the one to remove: SQLite by default gives a new row the
    // highest existing id plus one, so just this id would come back without further care.
    const int rowB = list.addMeasurement(QStringLiteral("b"), delayCurve(96));
    const int idB = list.data(list.index(rowB, 0)).toInt();
    // Reading the value before the removal puts it into the cache. Without this call a stale entry
    // could not show up below.
    EXPECT_NEAR(list.computedImpulseStartForId(idB), 2.0, 0.05);
    ASSERT_TRUE(list.removeMeasurementById(idB));
    EXPECT_EQ(list.rowById(idB), -1);
    EXPECT_EQ(list.computedImpulseStartForId(idB), 0.0);

    const int rowC = list.addMeasurement(QStringLiteral("c"), delayCurve(144));
    // The row number is used again, the id is not. Callers that keep a reference therefore have to
    // store the id.
    EXPECT_EQ(rowC, 1);
    const int idC = list.data(list.index(rowC, 0)).toInt();
    EXPECT_GT(idC, idB);
    // 144 samples are 3 ms; an answer of 2 ms would be the one cached for the removed curve.
    EXPECT_NEAR(list.computedImpulseStartForId(idC), 3.0, 0.05);
    EXPECT_TRUE(list.nameById(idB).isEmpty());
}

TEST_F(MeasurementListTest, SpkImport)
{
    Qel::MeasurementListModel list(file.db(), QStringLiteral("measurements"));

    const QString single = writeSpk(QStringLiteral("Tweeter.SPK"), {delayCurve(48)});
    // The return value is the row. A single channel takes its name from the file without the
    // suffix, and the suffix may be in capitals.
    EXPECT_EQ(list.importMeasurementFromSpkFile(single), 0);
    EXPECT_EQ(list.nameById(list.data(list.index(0, 0)).toInt()), QStringLiteral("Tweeter"));
    QFile spk(single);
    ASSERT_TRUE(spk.open(QIODevice::ReadOnly));
    // The table holds the bytes of the file unchanged, not a newly encoded curve.
    EXPECT_EQ(observer.value(QStringLiteral("SELECT spk FROM measurements")).toByteArray(), spk.readAll());

    const QString multi = writeSpk(QStringLiteral("array.spk"), {delayCurve(48), delayCurve(96), delayCurve(144)});
    // Three channels fill rows 1 to 3, and the row of the last one is returned. Channel names
    // count from 1, so row 3 is Ch. 3 with 144 samples, or 3 ms.
    EXPECT_EQ(list.importMeasurementFromSpkFile(multi), 3);
    EXPECT_EQ(list.nameById(list.data(list.index(1, 0)).toInt()), QStringLiteral("array (Ch. 1)"));
    EXPECT_EQ(list.nameById(list.data(list.index(3, 0)).toInt()), QStringLiteral("array (Ch. 3)"));
    EXPECT_NEAR(list.computedDelayForId(list.data(list.index(3, 0)).toInt()), 3.0, 0.05);

    QFile junk(dir.filePath(QStringLiteral("junk.spk")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a spectrum");
    junk.close();
    LogCapture log;
    EXPECT_EQ(list.importMeasurementFromSpkFile(junk.fileName()), -1);
    EXPECT_EQ(list.importMeasurementFromSpkFile(dir.filePath(QStringLiteral("missing.spk"))), -1);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to read spk:"})) << log.text().toStdString();
    // One single and three multi-channel curves; the failed imports added nothing.
    EXPECT_EQ(list.rowCount(), 4);
}

// A file from outside is read whole before it is parsed: above the bound it is refused unread (a sparse
// file, so the test takes no disk).
TEST_F(MeasurementListTest, SpkFilesAboveTheBoundAreRefusedUnread)
{
    Qel::MeasurementListModel list(file.db(), QStringLiteral("measurements"));
    const struct
    {
        const char *name;
        // A 64-bit size is used as QFile::resize takes one. The bound in the warning, 67108864
        // bytes, is 64 MiB, and the first case lies just one byte above it.
        qint64 size;
        const char *warning;
    } cases[] = {
        {"one byte above", Qel::MeasurementListModel::MaxSpkFileBytes + 1, "larger than 67108864 bytes"},
        {"256 MiB", qint64(256) << 20, "larger than 67108864 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A valid file, grown with zeros.
        QFile big(writeSpk(QStringLiteral("big.spk"), {delayCurve(48)}));
        // The start of the file remains a valid SPK, so the import has to fail for its size and
        // not for its content.
        ASSERT_TRUE(big.resize(c.size));
        LogCapture log;
        EXPECT_EQ(list.importMeasurementFromSpkFile(big.fileName()), -1);
        EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to read spk:", c.warning})) << log.text().toStdString();
        EXPECT_EQ(list.rowCount(), 0);
    }
}

// A channel that cannot be stored takes the channels before it along.
TEST_F(MeasurementListTest, MultiChannelImportIsAllOrNothing)
{
    Qel::MeasurementListModel list(file.db(), QStringLiteral("measurements"));
    // The pattern matches only the third channel, so the first two inserts succeed before the
    // third is aborted. That is what makes a rollback necessary.
    ASSERT_TRUE(observer.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON measurements WHEN NEW.name "
                                             "LIKE '%Ch. 3)' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QString multi = writeSpk(QStringLiteral("array.spk"), {delayCurve(48), delayCurve(96), delayCurve(144)});
    LogCapture log;
    EXPECT_EQ(list.importMeasurementFromSpkFile(multi), -1);
    EXPECT_EQ(list.rowCount(), 0);
    // The model and the table are checked separately, since rows could be left over in either one.
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM measurements")).toInt(), 0);
}

TEST_F(MeasurementListTest, ImportFromAnotherProject)
{
    QTemporaryDir otherDir;
    SqlTestConnection other(otherDir.filePath(QStringLiteral("old.jovp")));
    // An older table without the voltage.
    ASSERT_TRUE(other.exec(QStringLiteral(
        "CREATE TABLE measurements (id INTEGER PRIMARY KEY, name TEXT, spk BLOB, offset_ms REAL)")));
    {
        // A temporary model produces a valid blob, which is then copied into the old table under
        // id 7. Its curve has a delay of 1 ms, but the stored offset is 1.5.
        Qel::MeasurementListModel current(file.db(), QStringLiteral("measurements"));
        current.addMeasurement(QStringLiteral("x"), delayCurve(48));
        QSqlQuery insert(other.db());
        insert.prepare(QStringLiteral("INSERT INTO measurements VALUES (7, 'old', ?, 1.5)"));
        insert.addBindValue(observer.value(QStringLiteral("SELECT spk FROM measurements")));
        ASSERT_TRUE(insert.exec());
    }
    // Built after the first curve was stored, so that curve is row 0 here. Its voltage is set to
    // 1.0 to tell it from the default later on.
    Qel::MeasurementListModel list(file.db(), QStringLiteral("measurements"));
    ASSERT_TRUE(list.setMeasurementVoltageForId(list.data(list.index(0, 0)).toInt(), 1.0));
    const int row = list.importMeasurementFromDb(other.db(), 7, 3);
    ASSERT_EQ(row, 1);
    const int id = list.data(list.index(row, 0)).toInt();
    EXPECT_EQ(list.nameById(id), QStringLiteral("old"));
    // The result is 1.5 and not 1.0: the stored offset is taken over, not computed anew from the
    // curve.
    EXPECT_DOUBLE_EQ(list.computedDelayForId(id), 1.5);
    // The old table has no voltage column, so the default is used instead of failing the import.
    EXPECT_DOUBLE_EQ(list.measurementVoltageForId(id), 2.83);
    EXPECT_EQ(list.curveForId(id).first, delayCurve(48).first);

    // A current project's voltage travels along.
    const int again = list.importMeasurementFromDb(file.db(), list.data(list.index(0, 0)).toInt(), 8);
    EXPECT_DOUBLE_EQ(list.measurementVoltageForId(list.data(list.index(again, 0)).toInt()), 1.0);

    LogCapture log;
    EXPECT_EQ(list.importMeasurementFromDb(other.db(), 99, 3), -1);
    // The three rows are the first curve, the old one and the copy of the first; the unknown id 99
    // adds none.
    EXPECT_EQ(list.rowCount(), 3);
}

// An SPK blob of a designer project naming a sample rate of NaN, infinity or -1 gave a curve whose every
// frequency was meaningless. It reads as no curve, with a warning; its neighbours as they are.
TEST_F(MeasurementListTest, ABlobWithoutARealSampleRateReadsAsNoCurve)
{
    Qel::MeasurementListModel list(file.db(), QStringLiteral("measurements"));
    const int id = list.data(list.index(list.addMeasurement(QStringLiteral("good"), delayCurve(48)), 0)).toInt();
    const QByteArray good = observer.value(QStringLiteral("SELECT spk FROM measurements WHERE id = %1").arg(id)).toByteArray();
    // The rate occupies bytes 4 to 11, so the blob must be longer than 12 bytes for the patch to
    // stay inside it and leave data behind it.
    ASSERT_GT(good.size(), 12);
    const struct
    {
        // The last case is the counterpart: a valid but different rate must read back as 96000,
        // which also proves that the patch hits the right field.
        double rateHz;
        bool reads;
    } cases[] = {{std::nan(""), false}, {HUGE_VAL, false}, {-1.0, false}, {0.0, false}, {96000.0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rateHz);
        // Each case starts from the intact blob, so no damage carries over from the case before.
        QByteArray blob = good;
        std::memcpy(blob.data() + 4, &c.rateHz, sizeof c.rateHz); // the rate's field, little-endian
        QSqlQuery update(observer.db());
        ASSERT_TRUE(update.prepare(QStringLiteral("UPDATE measurements SET spk = ? WHERE id = ?")));
        update.addBindValue(blob);
        update.addBindValue(id);
        ASSERT_TRUE(update.exec());
        LogCapture log;
        // The blob was changed behind the model's back, so the curve has to be read from the table
        // at this call.
        const Qel::MeasurementCurve curve = list.curveForId(id);
        EXPECT_EQ(curve.first.isEmpty(), !c.reads);
        // The warning must appear exactly when the curve is refused; a readable blob must not
        // cause one.
        EXPECT_EQ(log.has(QtWarningMsg, {"does not read", "Could not read spk header."}), !c.reads) << log.text().toStdString();
        if (c.reads) {
            EXPECT_EQ(curve.second.sampleRate(), c.rateHz);
        }
    }
}
