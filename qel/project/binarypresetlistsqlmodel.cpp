#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/logging.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Qel {

BinaryPresetListSqlModel::BinaryPresetListSqlModel(QSqlDatabase db, QObject *parent)
    : QSqlQueryModel(parent), m_db(std::move(db))
{
    setQuery(QStringLiteral("SELECT id, name FROM binary_presets ORDER BY pos, id"), m_db);
    if (lastError().isValid())
        qCWarning(lcProject) << "Cannot read the binary presets:" << lastError().text();
    // An unfinished select would block writes of other connections.
    while (canFetchMore())
        fetchMore();
}

QByteArray BinaryPresetListSqlModel::binaryPreset(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // The images are read one at a time, not all with the list.
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT data FROM binary_presets WHERE id = ?"));
    query.addBindValue(record(row).value(0));
    return query.exec() && query.next() ? query.value(0).toByteArray() : QByteArray();
}

QString BinaryPresetListSqlModel::presetName(int row) const
{
    return row < 0 || row >= rowCount() ? QString() : record(row).value(1).toString();
}

} // namespace Qel
