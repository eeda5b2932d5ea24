#include "qel/project/dbmanager.h"
#include "qel/project/dbmanager_p.h"

#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/projectsignature.h"
#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/common/filehelpers.h"
#include "zan/common/savefile.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/sql/databasefile.h"

#include <QBuffer>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <optional>
#include <thread>

// Exporting the working project as a definition file.

namespace Qel {

using DbManagerDetail::execOrWarn;
using DbManagerDetail::OwnConnection;
using DbManagerDetail::writeWithoutJournal;

OwnConnection::OwnConnection(const QString &fileName, const QString &options)
    : m_name(QStringLiteral("project_copy_%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(fileName);
    db.setConnectOptions(options);
    m_open = db.open();
    if (!m_open)
        qCWarning(lcProject) << "Cannot open" << fileName << ":" << db.lastError().text();
}

OwnConnection::~OwnConnection()
{
    db().close();
    QSqlDatabase::removeDatabase(m_name);
}

bool DbManagerDetail::writeWithoutJournal(QSqlDatabase &db)
{
    QSqlQuery pragma(db);
    return execOrWarn(pragma, QStringLiteral("PRAGMA journal_mode = OFF;"))
        && execOrWarn(pragma, QStringLiteral("PRAGMA synchronous = FULL;"));
}

namespace {

// Fills "binary_presets" with the image of every preset in list order. False when one does not convert.
bool writeBinaryPresets(QSqlDatabase &db, const DCRUniversal *repository)
{
    if (!repository || !repository->binaryConverter()) {
        qCWarning(lcProject) << "Export failed: no binary converter";
        return false;
    }
    QSqlQuery query(db);
    if (!execOrWarn(query, QStringLiteral("DELETE FROM binary_presets;")))
        return false;
    struct Row
    {
        QString name;
        QByteArray xml;
        qint64 pos;
    };
    QVector<Row> rows;
    if (!execOrWarn(query, QStringLiteral("SELECT name, xml, pos FROM presets ORDER BY pos, id;")))
        return false;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString().toUtf8(), query.value(2).toLongLong()});
    query.finish();
    for (const Row &row : rows) {
        QByteArray image;
        try {
            QBuffer buffer;
            buffer.setData(row.xml);
            const auto preset = Zan::PresetXmlReader::buildPresetUP(&buffer, repository);
            if (preset)
                image = repository->binaryConverter()->convertPresetToBinary(preset.get());
        } catch (const Zan::Exception &e) {
            qCWarning(lcProject) << "Export failed: preset" << row.name << "does not convert:" << e.what();
            return false;
        }
        if (image.isEmpty()) {
            qCWarning(lcProject) << "Export failed: preset" << row.name << "does not convert";
            return false;
        }
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO binary_presets (name, data, pos) VALUES (?, ?, ?);"));
        insert.addBindValue(row.name);
        insert.addBindValue(image);
        insert.addBindValue(row.pos);
        if (!insert.exec()) {
            qCWarning(lcProject) << "Export failed:" << insert.lastError().text();
            return false;
        }
    }
    return true;
}

// The signature of the file as it is on disk, read through a connection of this thread's own.
std::optional<QByteArray> signatureOfFile(const QString &fileName)
{
    OwnConnection connection(fileName, QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!connection.isOpen())
        return std::nullopt;
    return computeProjectSignature(connection.db(), projectSignatureKey());
}

// Turns the copy into a definition file, in one transaction. A signature given was made from the
// working project's rows, which the copy keeps as they are.
bool finishExport(const QString &copy, const DCRUniversal *repository, bool withBinaryPresets, bool withPresetRows,
                  std::optional<QByteArray> signature)
{
    OwnConnection connection(copy);
    if (!connection.isOpen())
        return false;
    QSqlDatabase db = connection.db();
    // Its one commit below syncs the copy, made unsynced, before it is renamed over the target.
    if (!writeWithoutJournal(db))
        return false;
    if (!db.transaction())
        return false;
    bool ok = !withBinaryPresets || writeBinaryPresets(db, repository);
    {
        QSqlQuery query(db);
        ok = ok && (withPresetRows || execOrWarn(query, QStringLiteral("DELETE FROM presets;")));
        ok = ok
            && execOrWarn(query, QStringLiteral("UPDATE project_settings SET spl_range_lo = 0, spl_range_hi = 0, "
                                                "group_delay_range_lo = 0, group_delay_range_hi = 0;"));
        if (ok && !signature)
            signature = computeProjectSignature(db, projectSignatureKey());
        ok = ok && signature && query.prepare(QStringLiteral("UPDATE project_settings SET ddd_signature = ?;"));
        if (ok) {
            query.addBindValue(*signature);
            ok = query.exec();
            if (!ok)
                qCWarning(lcProject) << "Export failed: cannot store the signature:" << query.lastError().text();
        }
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

} // namespace

ExportErrorCode DbManager::exportProject(const QString &path, bool withBinaryPresets, bool withPresetRows)
{
    // Copies that killed exports to this path left beside it.
    Zan::removeStaleCopies(path);
    const QString copy = Zan::firstFreeFileName(path, QStringLiteral("~new"), QStringLiteral("~new%1"));
    // Exported as they are, the rows sign the same in the working project as in the copy: they are
    // signed there while the copy is made instead of being read again from the copy. The ranges the
    // export clears are not signed.
    const QString workingFile = Zan::isIdleConnection(database()) ? database().databaseName() : QString();
    const bool signWhileCopying = !withBinaryPresets && withPresetRows && !workingFile.isEmpty()
        && workingFile != QLatin1String(":memory:");
    // A thread of its own, joined here: a pool thread that once held a database connection stayed
    // alive until the process ended, and its exit then raced with the teardown of Qt's globals.
    std::optional<QByteArray> signature;
    std::thread signing;
    if (signWhileCopying)
        signing = std::thread([&signature, workingFile] {
            try {
                signature = signatureOfFile(workingFile);
            } catch (const std::exception &e) {
                // Without a signature the copy is signed from its own rows below.
                qCWarning(lcProject) << "Signing the working project failed:" << e.what();
            }
        });
    const QString error = Zan::copyDatabaseIntoUnsynced(database(), copy);
    if (signing.joinable())
        signing.join();
    if (!error.isEmpty()) {
        qCWarning(lcProject) << "Export failed:" << error;
        Zan::removeDatabaseFile(copy);
        return ExportErrorCode::ExportFailed;
    }
    // A failure (a full disk) leaves the copy half changed.
    if (!finishExport(copy, m_repository, withBinaryPresets, withPresetRows, signature)) {
        Zan::removeDatabaseFile(copy);
        return ExportErrorCode::ExportFailed;
    }
    QString reason;
    if (!Zan::renameOver(copy, path, &reason)) {
        qCWarning(lcProject) << "Export failed: cannot replace" << path << ":" << reason;
        return ExportErrorCode::CannotReplaceTarget;
    }
    return ExportErrorCode::Success;
}

} // namespace Qel
