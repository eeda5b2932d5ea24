/*
 * Turns the text that read() returns for a fixture into rows of doubles, reporting malformed input
 * through non-fatal test failures so that the lines after it are still parsed.
 */
#include "support/csvtable.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QList>

#include <cstdlib>

namespace TestData {

QVector<QVector<double>> readCsvNumbers(const QString &relative, int columns)
{
    QVector<QVector<double>> rows;
    const QList<QByteArray> lines = read(relative).split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(',');
        // A short row is left out of the result, so the rows after it move up by one.
        if (fields.size() < columns) {
            ADD_FAILURE() << relative.toStdString() << " line " << i + 1 << " has " << fields.size() << " fields";
            continue;
        }
        QVector<double> row;
        for (int c = 0; c < columns; ++c) {
            const QByteArray text = fields[c].trimmed();
            char *end = nullptr;
            // For "1.5x" the 1.5 is still appended and the check below fails, so the row keeps its
            // width.
            row.append(std::strtod(text.constData(), &end));
            EXPECT_TRUE(!text.isEmpty() && end == text.constData() + text.size())
                << relative.toStdString() << " line " << i + 1 << ": " << text.constData();
        }
        rows.append(row);
    }
    return rows;
}

} // namespace TestData
