/*
 * Finds fixtures under the directory compiled in as CORVANA_TEST_DATA_DIR.
 */
#include "testdata.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace TestData {

QString path(const QString &relative)
{
    return QDir(QStringLiteral(CORVANA_TEST_DATA_DIR)).filePath(relative);
}

QByteArray read(const QString &relative)
{
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open fixture " << relative.toStdString();
        // ADD_FAILURE does not stop the test, so the caller goes on with an empty array.
        return {};
    }
    return file.readAll();
}

} // namespace TestData
