#pragma once

#include <QPair>
#include <QString>
#include <QVector>

class QIODevice;

namespace Zan {

// Curves on one frequency grid as a TAB-separated table: a header "f [Hz]" and the curve names,
// then one row per frequency; numbers fixed with two decimals.
class CsvCurveWriter
{
public:
    explicit CsvCurveWriter(const QVector<double> &frequenciesHz);

    // values must hold at least one value per frequency.
    void addCurve(const QString &name, const QVector<double> &values);

    // Writes to a device the caller has opened and will close.
    void write(QIODevice *device) const;

private:
    QVector<double> m_frequenciesHz;
    QVector<QPair<QString, QVector<double>>> m_curves;
};

} // namespace Zan
