#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>

namespace Qel {

// The binary preset images of a device definition file ("binary_presets"), in stored order:
// column 0 the id, column 1 the name.
class BinaryPresetListSqlModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    explicit BinaryPresetListSqlModel(QSqlDatabase db, QObject *parent = nullptr);

    // Empty for a row out of range.
    QByteArray binaryPreset(int row) const;
    QString presetName(int row) const;

private:
    QSqlDatabase m_db;
};

} // namespace Qel
