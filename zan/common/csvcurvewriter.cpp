#include "zan/common/csvcurvewriter.h"

#include <QTextStream>

namespace Zan {

CsvCurveWriter::CsvCurveWriter(const QVector<double> &frequenciesHz)
    : m_frequenciesHz(frequenciesHz)
{
}

void CsvCurveWriter::addCurve(const QString &name, const QVector<double> &values)
{
    Q_ASSERT(values.size() >= m_frequenciesHz.size());
    m_curves.append(qMakePair(name, values));
}

void CsvCurveWriter::write(QIODevice *device) const
{
    // QTextStream formats numbers in the C locale: a full stop and no group separators.
    QTextStream stream(device);
    stream.setRealNumberNotation(QTextStream::FixedNotation);
    stream.setRealNumberPrecision(2);

    stream << "f [Hz]";
    for (const auto &curve : m_curves)
        stream << '\t' << curve.first;
    stream << '\n';

    for (int i = 0; i < m_frequenciesHz.size(); ++i) {
        stream << m_frequenciesHz.at(i);
        for (const auto &curve : m_curves)
            stream << '\t' << curve.second.at(i);
        stream << '\n';
    }
}

} // namespace Zan
