#pragma once

#include "zan/device/vendorid.h"
#include "zan/sql/sqlsingeltontable.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace Qel {

// The one row of "project_settings": the identity of the device a project is made for, its
// configuration and the signature of an exported definition file. Getters give the "none" value of
// their kind when the column cannot be read or is NULL, never a real id.
class ProjectSettings : public Zan::SqlSingeltonTable
{
    Q_OBJECT

public:
    explicit ProjectSettings(QSqlDatabase db, QObject *parent = nullptr);

    // Whether the table has its row.
    bool isRowPresent() const;
    // Whether the table has the "vendor_id" column; the model columns come with it. Files written
    // before the vendor existed lack it.
    bool hasVendorColumns() const { return m_hasVendorColumns; }

    // 255 when none, and for a stored value above 255.
    Zan::VendorId vendorId() const;
    // 0 when none.
    Zan::DeviceTypeId deviceTypeId() const;
    // 0xFFFF when none.
    quint16 modelId() const;
    QString modelName() const;
    int revision() const;
    // The stored "file_version" as a 64-bit number (a newer file's may be beyond int's range); 0 when none.
    qint64 fileVersion() const;
    bool isStandalone() const;
    // Bit 8 (256): the presets need DSP hardware version 4.
    quint64 requiredHwFeatures() const;
    // An empty object for text nested deeper than MaxDeviceConfigurationDepth or with a key repeated in
    // one object (the program stores one flat object).
    QJsonObject deviceConfiguration() const;
    static constexpr int MaxDeviceConfigurationDepth = 16;
    // "bridging_mode" of the device configuration, 0 when absent.
    int bridgingMode() const;
    // Empty when unset.
    QByteArray dddSignature() const;
    // "0xvv:tttt:mmmm"; "0x??:????:????" without the row.
    QString fullModelId() const;

    bool setVendorId(Zan::VendorId vendorId);
    bool setDeviceTypeId(Zan::DeviceTypeId deviceTypeId);
    bool setModelId(quint16 modelId);
    bool setModelName(const QString &name);
    bool setRequiredHwFeatures(quint64 features);
    // Both in one write: a project never holds a new revision with the old standalone flag.
    bool setRevisionAndStandalone(int revision, bool standalone);
    // Replaces the stored object.
    bool setDeviceConfiguration(const QJsonObject &configuration);

private:
    // Reads which optional columns the table has.
    void checkFeatures();

    QSqlDatabase m_db;
    bool m_hasVendorColumns = false;
};

} // namespace Qel
