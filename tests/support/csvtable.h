#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace TestData {

// The first `columns` fields of each row of a comma-separated fixture below tests/data, as numbers,
// header line skipped; later fields (names) are left alone. Fields are read with strtod, so "nan" and
// "inf" (as numpy writes them) come back as such. A shorter row, or a field that is no number, fails
// the calling test.
QVector<QVector<double>> readCsvNumbers(const QString &relative, int columns);

} // namespace TestData
