#pragma once

#include "zan/response/samplingmetadata.h"

#include <QHash>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QVector>

#include <complex>

namespace Qel {

// A measured loudspeaker response: its half spectrum and the grid it is sampled on.
using MeasurementCurve = QPair<QVector<std::complex<float>>, Zan::SamplingMetaData>;

// No values, on the default grid at 48000 Hz.
MeasurementCurve emptyMeasurementCurve();

// The measurements of one table of a project database ("measurements" or "extra_measurements"),
// ordered by id: column 0 the id, column 1 the name. Ids are never reused, so a new measurement is
// always the last row and a preset that refers to a removed one does not pick up its successor.
class MeasurementListModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    MeasurementListModel(QSqlDatabase db, const QString &table, QObject *parent = nullptr);

    // Reads the rows again and forgets every cached value.
    void reload();

    // -1 when no row has the id.
    int rowById(int id) const;
    // Empty when no row has the id.
    QString nameById(int id) const;
    // The stored spectrum; the empty curve when it cannot be read.
    virtual MeasurementCurve curveForId(int id) const;
    // The stored impulse centre in ms; 0 when unknown.
    double computedDelayForId(int id) const;
    // Where the impulse rises within 20 dB of its peak, in ms; computed once per id.
    double computedImpulseStartForId(int id) const;
    // That first whole sample within 20 dB lies up to a few samples before the sound's arrival: a
    // microphone distance (as a travel time) within this many ms beyond the start still matches it.
    static constexpr double ImpulseStartToleranceMs = 0.1;
    // The voltage the measurement was taken at; 2.83 when unknown.
    double measurementVoltageForId(int id) const;

    bool removeMeasurementById(int id);
    bool setMeasurementVoltageForId(int id, double volts);

    // Each returns the row of the (last) new measurement, -1 when nothing was stored.
    int addMeasurement(const QString &name, const MeasurementCurve &curve);
    // One measurement per channel, named after the file (" (Ch. n)" for more than one); all or none.
    // A file above MaxSpkFileBytes is refused unread.
    int importMeasurementFromSpkFile(const QString &path);
    static constexpr qint64 MaxSpkFileBytes = 64 * 1024 * 1024;
    // Copies a row of the same table of another project database. fileVersion is not needed: the
    // voltage is copied when the source has the column.
    int importMeasurementFromDb(QSqlDatabase source, int id, int fileVersion);

    static constexpr double DefaultVoltage = 2.83;

signals:
    void measurementVoltageChanged(int id, double volts);
    // After reload() has read every row again; views that answered the reset by selecting a row of
    // their own restore their choice here.
    void reloaded();

protected:
    // builtInRowsSelect selects the rows ahead of the stored ones, such as a built-in curve.
    MeasurementListModel(QSqlDatabase db, const QString &table, const QString &builtInRowsSelect, QObject *parent);

    QSqlDatabase database() const { return m_db; }

private:
    // The new row's id, -1 on failure. Inside the caller's transaction when there is one.
    qint64 insertRow(const QString &name, const QByteArray &spk, double offsetMs, double volts);
    int rowAfterInsert(qint64 id);
    QVariant storedValue(int id, const QString &column) const;

    QSqlDatabase m_db;
    QString m_table;
    QString m_builtInRowsSelect;
    mutable QHash<int, double> m_impulseStartMs;
};

// The list of "measurements" whose row 0 is the built-in flat curve "Flat" (id 0): Zan::StandardGrid,
// every bin 1.
class DefaultFlatMeasurementListModel : public MeasurementListModel
{
    Q_OBJECT

public:
    explicit DefaultFlatMeasurementListModel(QSqlDatabase db, QObject *parent = nullptr);

    MeasurementCurve curveForId(int id) const override;

};

// The impulse centre of a curve in ms: 0 for a curve without energy. The curve must not be empty.
double impulseCentreMs(const MeasurementCurve &curve);

} // namespace Qel
