#pragma once

// The input of a fuzz target written as the file the code under test reads.

#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Writes the size bytes at data to fileName in dir (replacing it) and returns its path; aborts when
// the file cannot be written, which is the harness's fault, not the input's.
inline QString writeFuzzInput(const QDir &dir, const QString &fileName, const uint8_t *data, size_t size)
{
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}
