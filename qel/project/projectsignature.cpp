/*
 * Computes a keyed HMAC over the settings row and the tables of a project database, and supplies
 * the key and the comparison for checking it. The settings row is read first, because its file
 * version selects the magic and the layout; the values then stream through one SignedFields
 * object, table by table. The order of these calls defines the signed bytes, so two signatures
 * agree only while that order stays the same. A failed query ends the computation with nothing,
 * while an OpenSSL failure is remembered in SignedFields and surfaces in result().
 */
#include "qel/project/projectsignature.h"
#include "qel/logging.h"

#include <QDebug>
#include <QSettings>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>
#include <QtEndian>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace Qel {

namespace {

// HMAC-SHA-256 through OpenSSL, whose SHA-256 uses the processor's hash instructions: Qt's ran at a
// ninth of the speed, which was most of the time an export or a check of a file took.
class SignedFields
{
public:
    // The magic goes in raw, without a length prefix, so the two layouts differ from their first
    // bytes on. If any OpenSSL step here fails, m_ok stays false and the later add calls do
    // nothing.
    SignedFields(const QByteArray &key, const QByteArray &magic)
    {
        EVP_MAC *hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        m_ctx = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
        EVP_MAC_free(hmac); // the context holds its own reference
        char digest[] = "SHA256";
        // The size 0 makes OpenSSL measure the string itself. The parameter points at digest
        // without copying it, so digest has to live until EVP_MAC_init has run.
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        // A null key would mean "the key set before"; an empty one is a key all the same.
        static const unsigned char emptyKey = 0;
        const auto *keyBytes = key.isEmpty() ? &emptyKey : reinterpret_cast<const unsigned char *>(key.constData());
        m_ok = m_ctx && EVP_MAC_init(m_ctx, keyBytes, size_t(key.size()), params) == 1;
        add(magic.constData(), magic.size());
    }
    ~SignedFields() { EVP_MAC_CTX_free(m_ctx); }
    // A copy would share the raw context, and both destructors would free it.
    SignedFields(const SignedFields &) = delete;
    SignedFields &operator=(const SignedFields &) = delete;

    // The length in front keeps field borders in the signed bytes: "ab" then "c" differs from "a"
    // then "bc", though the text joined is the same. "ab" goes in as 02 00 00 00 61 62.
    void addBytes(const QByteArray &bytes)
    {
        uchar length[4];
        qToLittleEndian(quint32(bytes.size()), length);
        add(reinterpret_cast<const char *>(length), 4);
        add(bytes.constData(), bytes.size());
    }
    // Fixed at eight little-endian bytes, so the result does not depend on the processor's byte
    // order. With the prefix from addBytes an integer takes 12 bytes.
    void addInteger(qint64 value)
    {
        uchar bytes[8];
        qToLittleEndian(value, bytes);
        addBytes(QByteArray(reinterpret_cast<const char *>(bytes), 8));
    }
    void addText(const QString &text) { addBytes(text.toUtf8()); }
    // Signs the bit pattern, not a printed form, so no rounding comes in; 0.0 and -0.0 therefore
    // sign differently.
    void addReal(double value)
    {
        uchar bytes[8];
        qToLittleEndian(value, bytes);
        addBytes(QByteArray(reinterpret_cast<const char *>(bytes), 8));
    }

    // Nothing when OpenSSL failed.
    std::optional<QByteArray> result()
    {
        // The buffer fits the largest digest OpenSSL has; SHA-256 fills 32 bytes of it, and length
        // reports that.
        unsigned char code[EVP_MAX_MD_SIZE];
        size_t length = 0;
        // The final step closes the computation, so call result() once, after the last field.
        if (!m_ok || EVP_MAC_final(m_ctx, code, &length, sizeof code) != 1) {
            qCWarning(lcProject) << "Cannot compute the file signature: HMAC-SHA-256 failed in OpenSSL";
            return std::nullopt;
        }
        return QByteArray(reinterpret_cast<const char *>(code), int(length));
    }

private:
    void add(const char *data, int size)
    {
        // Failure sticks: once m_ok is false, the short circuit skips further updates, so callers
        // need not check each field. An empty piece counts as success without a call.
        m_ok = m_ok && (size == 0 || EVP_MAC_update(m_ctx, reinterpret_cast<const unsigned char *>(data), size_t(size)) == 1);
    }

    EVP_MAC_CTX *m_ctx = nullptr;
    bool m_ok = false;
};

// The rows of a list table as (pos, name, second), preceded by their number. False when the table
// cannot be read.
bool addRows(SignedFields &fields, const QSqlDatabase &db, const QString &table, const QString &second, bool text)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // SQL cannot bind table or column names as values, hence the pasted text. The id breaks ties
    // between rows of equal pos; without it their order, and so the signature, could vary.
    if (!query.exec(QStringLiteral("SELECT pos, name, %1 FROM %2 ORDER BY pos, id;").arg(second, table)))
        return false;
    // The row count is signed ahead of the rows, and a forward-only query cannot go back after
    // counting, so the rows are gathered first.
    QVector<QVariantList> rows;
    while (query.next())
        rows.append({query.value(0), query.value(1), query.value(2)});
    // The count marks where one table ends. Rows of both list tables are encoded alike, so without
    // it two presets and no binary preset could give the same bytes as one of each.
    fields.addInteger(rows.size());
    for (const QVariantList &row : rows) {
        fields.addInteger(row.at(0).toLongLong());
        fields.addText(row.at(1).toString());
        if (text)
            fields.addText(row.at(2).toString());
        else
            fields.addBytes(row.at(2).toByteArray());
    }
    return true;
}

// Chooses the conversion and the encoding of a column in addTable.
enum class Kind { Integer, Real, Text, Blob };

// The rows of a table ordered by id, preceded by their number; each row's columns in the given
// order. False when the table cannot be read.
bool addTable(SignedFields &fields, const QSqlDatabase &db, const QString &table,
              const QVector<QPair<QString, Kind>> &columns)
{
    QStringList names;
    for (const auto &column : columns)
        names << column.first;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY id;").arg(names.join(QStringLiteral(", ")), table)))
        return false;
    QVector<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        // The SELECT names the columns in the order of the list, so position i in the row belongs
        // to columns.at(i).
        for (int i = 0; i < columns.size(); ++i)
            row.append(query.value(i));
        rows.append(row);
    }
    fields.addInteger(rows.size());
    for (const QVariantList &row : rows) {
        for (int i = 0; i < columns.size(); ++i) {
            switch (columns.at(i).second) {
            case Kind::Integer: fields.addInteger(row.at(i).toLongLong()); break;
            case Kind::Real: fields.addReal(row.at(i).toDouble()); break;
            case Kind::Text: fields.addText(row.at(i).toString()); break;
            case Kind::Blob: fields.addBytes(row.at(i).toByteArray()); break;
            }
        }
    }
    return true;
}

// What version 9 adds: the measurements presets refer to by id, and the demo device.
bool addVersion9Tables(SignedFields &fields, const QSqlDatabase &db)
{
    // The order of these entries is the order of the signed bytes: moving, adding or removing one
    // changes the signature of every file of the second layout.
    const QVector<QPair<QString, Kind>> measurement = {{QStringLiteral("id"), Kind::Integer},
                                                       {QStringLiteral("name"), Kind::Text},
                                                       {QStringLiteral("spk"), Kind::Blob},
                                                       {QStringLiteral("offset_ms"), Kind::Real},
                                                       {QStringLiteral("measurement_voltage"), Kind::Real}};
    const QVector<QPair<QString, Kind>> demoDevice = {{QStringLiteral("id"), Kind::Integer},
                                                      {QStringLiteral("name"), Kind::Text},
                                                      {QStringLiteral("has_analog2"), Kind::Integer},
                                                      {QStringLiteral("has_aes"), Kind::Integer},
                                                      {QStringLiteral("has_dante"), Kind::Integer}};
    // The table order is part of the layout too. The first table that cannot be read stops the
    // chain and makes the whole signature fail.
    return addTable(fields, db, QStringLiteral("measurements"), measurement)
           && addTable(fields, db, QStringLiteral("extra_measurements"), measurement)
           && addTable(fields, db, QStringLiteral("demo_device"), demoDevice);
}

} // namespace

std::optional<QByteArray> computeProjectSignature(const QSqlDatabase &db, const QByteArray &key)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The positions in this SELECT are used as numbers below, so a new column in the middle would
    // shift them. Without a settings row there is no signature.
    if (!query.exec(QStringLiteral("SELECT vendor_id, device_type_id, model_id, model_name, revision, is_standalone, "
                                   "required_hw_features, device_configuration, file_version FROM project_settings "
                                   "ORDER BY rowid LIMIT 1;"))
        || !query.next())
        return std::nullopt;
    const bool version9 = query.value(8).toLongLong() >= SignatureVersion9;
    SignedFields fields(key, version9 ? QByteArrayLiteral("CVDDD2") : QByteArrayLiteral("CVDDD1"));
    // The version is signed in the second layout only: a version 8 file starts with CVDDD1 and
    // goes straight to the ids, a version 9 file has CVDDD2 and then the integer 9.
    if (version9)
        fields.addInteger(query.value(8).toLongLong());
    for (int column : {0, 1, 2})
        fields.addInteger(query.value(column).toLongLong());
    fields.addText(query.value(3).toString());
    for (int column : {4, 5, 6})
        fields.addInteger(query.value(column).toLongLong());
    fields.addText(query.value(7).toString());
    // The settings row has been used up; this releases the statement before the table queries run
    // on the same connection.
    query.finish();
    // The xml column is signed as UTF-8 text, the data column as raw bytes.
    if (!addRows(fields, db, QStringLiteral("presets"), QStringLiteral("xml"), true)
        || !addRows(fields, db, QStringLiteral("binary_presets"), QStringLiteral("data"), false))
        return std::nullopt;
    if (version9 && !addVersion9Tables(fields, db))
        return std::nullopt;
    return fields.result();
}

QByteArray projectSignatureKey()
{
    // Built in so that every copy of the program can sign and check; a site may set its own.
    static const QByteArray builtIn = QByteArrayLiteral("Zelvo Corvana definition file integrity 1");
    const QVariant configured = QSettings().value(QStringLiteral("projectDatabase/dddSignatureKey"));
    // A missing setting converts to an empty array, so missing and empty both select the built-in
    // key.
    const QByteArray key = configured.toByteArray();
    return key.isEmpty() ? builtIn : key;
}

bool signaturesEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects every differing bit instead of stopping at the first: 0x41 against 0x43 leaves 0x02
    // set, and later equal bytes cannot clear it. Only a difference in size returns early.
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace Qel
