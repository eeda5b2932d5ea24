#pragma once

#include <QByteArray>
#include <QString>

namespace TestData {

// Absolute path of a fixture below tests/data.
QString path(const QString &relative);

// The whole content of a fixture below tests/data; fails the calling test when it cannot be read.
QByteArray read(const QString &relative);

} // namespace TestData
