/*
 * Lists the ids and names of stored measurements, and reads spectra, delays and voltages from the
 * table by id when they are asked for. New measurements, whether from memory, a .spk file or
 * another project database, pass through insertRow and then rowAfterInsert, which reloads the list
 * so that the new row can be found. Spectra are stored as .spk images, which spkImage and readSpk
 * convert from and to curves. Impulse starts are cached between reloads. The flat variant adds a
 * generated row and overrides curveForId, which the base class calls virtually.
 */
#include "qel/project/measurementlistmodel.h"

#include "qel/logging.h"
#include "qel/preset/flatmeasurement.h"
#include "zan/common/filehelpers.h"
#include "zan/filters/armautils.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkreader.h"
#include "zan/measurement/spkwriter.h"
#include "zan/response/samplingmetadata.h"
#include "zan/sql/transaction.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <optional>
#include <sstream>

namespace Qel {

namespace {

// As an amplitude ratio 20 dB is a factor of 10: with a peak of 1.0 the impulse starts where it
// reaches 0.1.
constexpr double ImpulseStartLevelDb = 20.0;

// Goes through a std::vector, which Armadillo can copy into a column; it has no constructor for a
// QVector.
arma::cx_fvec toColumn(const QVector<std::complex<float>> &values)
{
    return arma::cx_fvec(std::vector<std::complex<float>>(values.begin(), values.end()));
}

// Encodes one curve as a single-channel .spk image in memory, the form the spk column holds.
// Callers catch Zan::SpkWriteError.
QByteArray spkImage(const MeasurementCurve &curve)
{
    auto stream = std::make_shared<std::ostringstream>(std::ios::binary);
    Zan::SpkWriter writer(stream, curve.second, 1);
    writer.write(std::vector<std::complex<float>>(curve.first.begin(), curve.first.end()));
    writer.commit();
    const std::string bytes = stream->str();
    // The length is passed explicitly because a binary image may contain zero bytes, at which a
    // plain C string would end.
    return QByteArray(bytes.data(), int(bytes.size()));
}

// Every channel of a .spk image; throws Zan::SpkReadError.
QVector<MeasurementCurve> readSpk(std::unique_ptr<Zan::SpkReader> reader)
{
    QVector<MeasurementCurve> channels;
    for (int i = 0; i < reader->nChannels(); ++i) {
        const std::vector<std::complex<float>> values = reader->readNextChannel();
        channels.append({QVector<std::complex<float>>(values.begin(), values.end()), reader->meta()});
    }
    return channels;
}

} // namespace

MeasurementCurve emptyMeasurementCurve()
{
    return {{}, Zan::StandardGrid};
}

// The offset comes in samples, so dividing by the sample rate and multiplying by 1000 gives ms: 48
// samples at 48000 Hz are 1 ms.
double impulseCentreMs(const MeasurementCurve &curve)
{
    const arma::cx_fvec column = toColumn(curve.first);
    // Without energy the centre is undefined; a NaN would be stored and poison every delay.
    if (!arma::any(arma::abs(column) > 0.0f))
        return 0.0;
    const double centre = Zan::curveOffset_samples(column) / curve.second.sampleRate() * 1000.0;
    return std::isfinite(centre) ? centre : 0.0;
}

MeasurementListModel::MeasurementListModel(QSqlDatabase db, const QString &table, QObject *parent)
    : MeasurementListModel(std::move(db), table, QString(), parent)
{
}

MeasurementListModel::MeasurementListModel(QSqlDatabase db, const QString &table, const QString &builtInRowsSelect,
                                           QObject *parent)
    : QSqlQueryModel(parent), m_db(std::move(db)), m_table(table), m_builtInRowsSelect(builtInRowsSelect)
{
    // The table name is pasted into the SQL text, since SQL cannot bind identifiers as it binds
    // values. Callers must therefore pass a plain lower-case name; the assertion checks this in
    // debug builds only.
    Q_ASSERT(QRegularExpression(QStringLiteral("^[a-z_][a-z0-9_]*$")).match(table).hasMatch());
    reload();
}

void MeasurementListModel::reload()
{
    // Cleared before setQuery, because the model reset can make attached views ask for values at
    // once, and those must not come from the old rows.
    m_impulseStartMs.clear();
    const QString stored = QStringLiteral("SELECT id, name FROM %1").arg(m_table);
    // ORDER BY applies to the whole union, so a built-in row takes its place by id: the flat
    // curve's id 0 sorts ahead of stored ids from 1 up. Both selects must yield id and name in
    // this order, because the lookups below read columns by position.
    setQuery((m_builtInRowsSelect.isEmpty() ? stored : m_builtInRowsSelect + QStringLiteral(" UNION ALL ") + stored)
                 + QStringLiteral(" ORDER BY id"),
             m_db);
    if (lastError().isValid())
        qCWarning(lcProject) << "Cannot read" << m_table << ":" << lastError().text();
    // An unfinished select would block writes of other connections and VACUUM INTO.
    while (canFetchMore())
        fetchMore();
    emit reloaded();
}

// A linear search over the loaded rows. It relies on reload() having fetched them all, since
// rowCount() counts only fetched rows.
int MeasurementListModel::rowById(int id) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (record(row).value(0).toInt() == id)
            return row;
    }
    return -1;
}

QString MeasurementListModel::nameById(int id) const
{
    const int row = rowById(id);
    return row < 0 ? QString() : record(row).value(1).toString();
}

// Reads one column of one row straight from the table, so built-in rows are not found here. A
// missing row and a failed query give an invalid QVariant and a stored NULL gives a null one;
// callers handle these alike through isNull() or an empty byte array. The column name becomes part
// of the SQL text and must be a literal from this class.
QVariant MeasurementListModel::storedValue(int id, const QString &column) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(column, m_table));
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return {};
    return query.value(0);
}

// Decodes the image on each call and returns its first channel only. An import from a .spk file
// gives every channel a row of its own, so none is lost there.
MeasurementCurve MeasurementListModel::curveForId(int id) const
{
    const QByteArray spk = storedValue(id, QStringLiteral("spk")).toByteArray();
    if (spk.isEmpty())
        return emptyMeasurementCurve();
    try {
        const QVector<MeasurementCurve> channels =
            readSpk(std::make_unique<Zan::SpkReader>(Zan::istreamFromByteArray(spk)));
        if (!channels.isEmpty())
            return channels.first();
    } catch (const Zan::SpkReadError &e) {
        qCWarning(lcProject) << "Measurement" << id << "of" << m_table << "does not read:" << e.what();
    }
    return emptyMeasurementCurve();
}

double MeasurementListModel::computedDelayForId(int id) const
{
    const QVariant value = storedValue(id, QStringLiteral("offset_ms"));
    return value.isNull() ? 0.0 : value.toDouble();
}

// Calls curveForId virtually, so a built-in curve gets its start from its generated values. The
// result is cached even when it is the 0 of an unreadable curve, which spares decoding it again
// until the next reload(). A start at sample 96 at 48000 Hz gives 2 ms.
double MeasurementListModel::computedImpulseStartForId(int id) const
{
    const auto cached = m_impulseStartMs.constFind(id);
    if (cached != m_impulseStartMs.constEnd())
        return *cached;
    const MeasurementCurve curve = curveForId(id);
    double startMs = 0.0;
    // Fewer than two bins have no impulse.
    if (curve.first.size() >= 2) {
        startMs = Zan::curveImpulseStart_samples(toColumn(curve.first), ImpulseStartLevelDb)
            / curve.second.sampleRate() * 1000.0;
    }
    m_impulseStartMs.insert(id, startMs);
    return startMs;
}

double MeasurementListModel::measurementVoltageForId(int id) const
{
    const QVariant value = storedValue(id, QStringLiteral("measurement_voltage"));
    return value.isNull() ? DefaultVoltage : value.toDouble();
}

// Reloads whether or not the delete worked. An id without a stored row is no SQL error but affects
// no row, so the result is false.
bool MeasurementListModel::removeMeasurementById(int id)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(m_table));
    query.addBindValue(id);
    const bool ok = query.exec();
    if (!ok)
        qCWarning(lcProject) << "DELETE query failed for id" << id << ":" << query.lastError().text();
    reload();
    return ok && query.numRowsAffected() == 1;
}

// Needs no reload: the voltage is not among the listed columns and is read from the table at each
// request. The signal tells listeners instead.
bool MeasurementListModel::setMeasurementVoltageForId(int id, double volts)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE %1 SET measurement_voltage = ? WHERE id = ?").arg(m_table));
    query.addBindValue(volts);
    query.addBindValue(id);
    if (!query.exec() || query.numRowsAffected() != 1) {
        qCWarning(lcProject) << "Failed setting measurement voltage for id" << id << ":" << query.lastError().text();
        return false;
    }
    emit measurementVoltageChanged(id, volts);
    return true;
}

// Only writes; the list does not show the row until rowAfterInsert reloads it. An import can thus
// insert several rows in one transaction and reload once.
qint64 MeasurementListModel::insertRow(const QString &name, const QByteArray &spk, double offsetMs, double volts)
{
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("INSERT INTO %1 (name, spk, offset_ms, measurement_voltage) VALUES (?, ?, ?, ?)").arg(m_table));
    query.addBindValue(name);
    query.addBindValue(spk);
    query.addBindValue(offsetMs);
    query.addBindValue(volts);
    if (!query.exec()) {
        qCWarning(lcProject) << "Cannot store measurement" << name << "in" << m_table << ":" << query.lastError().text();
        return -1;
    }
    return query.lastInsertId().toLongLong();
}

// Reloads even after a failed insert, so the list matches the table in either case.
int MeasurementListModel::rowAfterInsert(qint64 id)
{
    reload();
    return id < 0 ? -1 : rowById(int(id));
}

int MeasurementListModel::addMeasurement(const QString &name, const MeasurementCurve &curve)
{
    // impulseCentreMs below requires a curve with values.
    if (curve.first.isEmpty()) {
        qCWarning(lcProject) << "Refusing the empty measurement" << name;
        return -1;
    }
    QByteArray spk;
    try {
        spk = spkImage(curve);
    } catch (const Zan::SpkWriteError &e) {
        qCWarning(lcProject) << "Cannot store measurement" << name << ":" << e.what();
        return -1;
    }
    return rowAfterInsert(insertRow(name, spk, impulseCentreMs(curve), DefaultVoltage));
}

int MeasurementListModel::importMeasurementFromSpkFile(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    // The suffix is dropped in any letter case: "Left.SPK" becomes "Left".
    if (name.endsWith(QLatin1String(".spk"), Qt::CaseInsensitive))
        name.chop(4);
    QVector<MeasurementCurve> channels;
    QByteArray bytes;
    try {
        QString error;
        const std::optional<QByteArray> read = Zan::readBoundedFile(path, MaxSpkFileBytes, &error);
        // Thrown so that an unreadable file, a malformed one and one without values all end in the
        // same catch, before anything is written.
        if (!read)
            throw Zan::SpkReadError("Could not read " + path.toStdString() + ": " + error.toStdString());
        bytes = *read;
        channels = readSpk(std::make_unique<Zan::SpkReader>(Zan::istreamFromByteArray(bytes)));
        if (channels.isEmpty() || channels.first().first.isEmpty())
            throw Zan::SpkReadError("The file holds no values.");
    } catch (const Zan::SpkReadError &e) {
        qCWarning(lcProject) << "Failed to read spk:" << e.what();
        return -1;
    }
    qint64 lastId = -1;
    const bool ok = Zan::inTransaction(m_db, [&] {
        // A single channel keeps the file's bytes as they were read, with no second encoding.
        // Several channels must each be encoded again, because every row holds an image of its
        // own.
        if (channels.size() == 1) {
            lastId = insertRow(name, bytes, impulseCentreMs(channels.first()), DefaultVoltage);
            return lastId >= 0;
        }
        for (int i = 0; i < channels.size(); ++i) {
            QByteArray spk;
            try {
                spk = spkImage(channels[i]);
            } catch (const Zan::SpkWriteError &e) {
                qCWarning(lcProject) << "Cannot store channel" << i + 1 << "of" << path << ":" << e.what();
                // Returning false makes the transaction fail, which also takes back the channels
                // already inserted.
                return false;
            }
            lastId = insertRow(QStringLiteral("%1 (Ch. %2)").arg(name).arg(i + 1), spk, impulseCentreMs(channels[i]),
                               DefaultVoltage);
            if (lastId < 0)
                return false;
        }
        return true;
    });
    // After a failed transaction lastId may still hold the id of a row that was taken back, so it
    // counts only when ok is set.
    return rowAfterInsert(ok ? lastId : -1);
}

int MeasurementListModel::importMeasurementFromDb(QSqlDatabase source, int id, int fileVersion)
{
    Q_UNUSED(fileVersion)
    QSqlQuery query(source);
    query.setForwardOnly(true);
    // Selects every column rather than naming them, because naming measurement_voltage would make
    // the statement fail on a source without it.
    query.prepare(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(m_table));
    query.addBindValue(id);
    if (!query.exec() || !query.next()) {
        qCWarning(lcProject) << "Cannot read measurement" << id << "of" << m_table << "from" << source.databaseName() << ":"
                   << query.lastError().text();
        return -1;
    }
    const QSqlRecord row = query.record();
    const QString name = row.value(QStringLiteral("name")).toString();
    const QByteArray spk = row.value(QStringLiteral("spk")).toByteArray();
    const double offsetMs = row.value(QStringLiteral("offset_ms")).toDouble();
    const int voltageColumn = row.indexOf(QStringLiteral("measurement_voltage"));
    const double volts = voltageColumn < 0 || row.isNull(voltageColumn) ? DefaultVoltage : row.value(voltageColumn).toDouble();
    // The record is a copy, so the select can end here and does not keep the source database
    // locked during the insert.
    query.finish();
    if (spk.isEmpty()) {
        qCWarning(lcProject) << "Measurement" << id << "of" << source.databaseName() << "has no spectrum";
        return -1;
    }
    // The image and the impulse centre are copied as stored, without decoding or computing them
    // again.
    return rowAfterInsert(insertRow(name, spk, offsetMs, volts));
}

DefaultFlatMeasurementListModel::DefaultFlatMeasurementListModel(QSqlDatabase db, QObject *parent)
    : MeasurementListModel(std::move(db), QStringLiteral("measurements"),
                           QStringLiteral("SELECT %1 AS id, 'Flat' AS name").arg(FlatMeasurementId), parent)
{
}

// Every bin has gain 1 and phase 0, so multiplying a response by this curve leaves it unchanged.
// Other ids are read from the table.
MeasurementCurve DefaultFlatMeasurementListModel::curveForId(int id) const
{
    if (id != FlatMeasurementId)
        return MeasurementListModel::curveForId(id);
    return {QVector<std::complex<float>>(int(Zan::StandardGridBins), {1.0f, 0.0f}), Zan::StandardGrid};
}

} // namespace Qel
