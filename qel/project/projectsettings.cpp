/*
 * Reads and writes the project_settings row as typed values. Getters fetch a loosely typed value
 * with get() and replace what is missing or out of range by a fixed "none" value; setters hand
 * plain values to set() or setBatch(). The constructor finds out once whether the vendor columns
 * exist, and the vendor and model getters depend on that flag. A table changed later needs
 * checkFeatures() again.
 */
#include "qel/project/projectsettings.h"

#include "qel/logging.h"
#include "zan/common/jsonshape.h"
#include "zan/preset/devicespecmini.h"

#include <QJsonDocument>
#include <QSqlQuery>

#include <optional>

namespace Qel {

namespace {

const QString VendorIdColumn = QStringLiteral("vendor_id");
const QString DeviceTypeIdColumn = QStringLiteral("device_type_id");
const QString ModelIdColumn = QStringLiteral("model_id");
const QString ModelNameColumn = QStringLiteral("model_name");
const QString RequiredHwFeaturesColumn = QStringLiteral("required_hw_features");
const QString DeviceConfigurationColumn = QStringLiteral("device_configuration");

// Equals the column's default of 65535, so an untouched row and an unreadable one give the same
// answer.
constexpr quint16 NoModelId = 0xFFFF;

// The integer of a stored value; nothing for NULL, an unreadable column or text that is no number.
std::optional<qint64> storedInteger(const QVariant &value)
{
    // Tested before the conversion, since a typed null can convert to 0, which the callers could
    // not tell from a stored 0.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

// The base class is initialised first and gets a copy of the handle; only then is the parameter
// moved into m_db.
ProjectSettings::ProjectSettings(QSqlDatabase db, QObject *parent)
    : Zan::SqlSingeltonTable(db, QStringLiteral("project_settings"), parent), m_db(std::move(db))
{
    checkFeatures();
}

void ProjectSettings::checkFeatures()
{
    QSqlQuery query(m_db);
    // A failed query leaves the flag false, and the file is then treated as one without a vendor.
    query.prepare(QStringLiteral("SELECT count(*) FROM pragma_table_info('project_settings') WHERE name = ?;"));
    query.addBindValue(VendorIdColumn);
    m_hasVendorColumns = query.exec() && query.next() && query.value(0).toInt() > 0;
}

bool ProjectSettings::isRowPresent() const
{
    // count(*) gives a result row even for an empty table, so the number decides and not next().
    QSqlQuery query(m_db);
    return query.exec(QStringLiteral("SELECT count(*) FROM project_settings;")) && query.next()
        && query.value(0).toLongLong() > 0;
}

Zan::VendorId ProjectSettings::vendorId() const
{
    const auto stored = m_hasVendorColumns ? storedInteger(get(VendorIdColumn)) : std::nullopt;
    // The range is checked before the narrowing cast: 300 would otherwise wrap to 44 and look like
    // a real vendor.
    return Zan::VendorId(stored && *stored >= 0 && *stored <= 255 ? quint8(*stored) : quint8(255));
}

Zan::DeviceTypeId ProjectSettings::deviceTypeId() const
{
    const auto stored = storedInteger(get(DeviceTypeIdColumn));
    // Without the check a stored 65537 would wrap to type 1.
    return stored && *stored >= 0 && *stored <= 0xFFFF ? Zan::DeviceTypeId(*stored) : Zan::DeviceTypeId(0);
}

quint16 ProjectSettings::modelId() const
{
    const auto stored = m_hasVendorColumns ? storedInteger(get(ModelIdColumn)) : std::nullopt;
    return stored && *stored >= 0 && *stored <= 0xFFFF ? quint16(*stored) : NoModelId;
}

QString ProjectSettings::modelName() const
{
    return m_hasVendorColumns ? get(ModelNameColumn).toString() : QString();
}

int ProjectSettings::revision() const
{
    return get(QStringLiteral("revision")).toInt();
}

qint64 ProjectSettings::fileVersion() const
{
    return get(QStringLiteral("file_version")).toLongLong();
}

bool ProjectSettings::isStandalone() const
{
    return get(QStringLiteral("is_standalone")).toBool();
}

quint64 ProjectSettings::requiredHwFeatures() const
{
    const QVariant value = get(RequiredHwFeaturesColumn);
    // Files written before the bit pattern was stored may hold bit 63 as REAL.
    if (value.type() == QVariant::Double) {
        const double d = value.toDouble();
        // The upper bound is 2 to the power of 64, the first double that no longer fits; casting
        // it or a negative one would be undefined. 9223372036854775808.0 passes and gives bit 63.
        return d >= 0.0 && d < 18446744073709551616.0 ? quint64(d) : 0;
    }
    // A pattern with bit 63 set is a negative number as a signed integer, and the cast restores
    // it: -1 gives all 64 bits.
    return quint64(storedInteger(value).value_or(0));
}

QJsonObject ProjectSettings::deviceConfiguration() const
{
    // Outside input as the file is: Qt's parser leaks on a repeated key.
    const QByteArray json = get(DeviceConfigurationColumn).toString().toUtf8();
    // Has to run before fromJson, which must not see text with a repeated key.
    const QString refusal = Zan::jsonShapeRefusal(json, MaxDeviceConfigurationDepth, Zan::JsonKeys::Unique);
    if (!refusal.isEmpty()) {
        qCWarning(lcProject).noquote() << "Device configuration not read:" << refusal;
        return {};
    }
    // Text that is no valid JSON, or whose top level is an array, also ends as an empty object.
    return QJsonDocument::fromJson(json).object();
}

int ProjectSettings::bridgingMode() const
{
    // A value that is not a number gives 0 as well. The whole configuration is parsed anew on each
    // call.
    return deviceConfiguration().value(QStringLiteral("bridging_mode")).toInt(0);
}

QByteArray ProjectSettings::dddSignature() const
{
    return get(QStringLiteral("ddd_signature")).toByteArray();
}

QString ProjectSettings::fullModelId() const
{
    // Without a row the getters would still answer 255, 0 and 0xFFFF, and the id built from them
    // would look like that of a stored project.
    if (!isRowPresent())
        return Zan::DeviceSpecMini{}.fullModelId();
    return Zan::buildFullModelId(vendorId(), deviceTypeId(), modelId());
}

bool ProjectSettings::setVendorId(Zan::VendorId vendorId)
{
    return set(VendorIdColumn, int(vendorId));
}

bool ProjectSettings::setDeviceTypeId(Zan::DeviceTypeId deviceTypeId)
{
    return set(DeviceTypeIdColumn, int(deviceTypeId.value()));
}

bool ProjectSettings::setModelId(quint16 modelId)
{
    return set(ModelIdColumn, int(modelId));
}

bool ProjectSettings::setRevisionAndStandalone(int revision, bool standalone)
{
    return setBatch({{QStringLiteral("revision"), revision}, {QStringLiteral("is_standalone"), standalone}});
}

bool ProjectSettings::setModelName(const QString &name)
{
    // A null string would be bound as NULL, which the column refuses.
    return set(ModelNameColumn, name.isNull() ? QStringLiteral("") : name);
}

bool ProjectSettings::setRequiredHwFeatures(quint64 features)
{
    return set(RequiredHwFeaturesColumn, QVariant::fromValue(features));
}

bool ProjectSettings::setDeviceConfiguration(const QJsonObject &configuration)
{
    // An empty object is written as "{}", the same text as the column's default, so the NOT NULL
    // column never receives NULL.
    return set(DeviceConfigurationColumn,
               QString::fromUtf8(QJsonDocument(configuration).toJson(QJsonDocument::Compact)));
}

} // namespace Qel
