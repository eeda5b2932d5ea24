/*
 * Creates a project database in a temporary folder for a test to open. The constructor has the
 * program's own maker create the file, then changes the settings by SQL and adds one row per
 * preset, with XML that presetXml builds from the name or that the caller supplies. The SQL
 * connection is local to the constructor, so afterwards the object holds just the folder.
 */
#pragma once

// A project file of the Jov developer preset type written through SQL, with its settings, demo device
// and presets, in a temporary folder that lives as long as the object.

#include "qel/project/dbmanager.h"
#include "support/projecttestsupport.h"
#include "support/sqltestconnection.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline QString presetXml(const QString &name)
{
    const std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(6500));
    // The same name goes into the name column, so column and XML agree for these presets.
    preset->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), name, true);
    return QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset.get()));
}

// A project file of that device type and vendor, a demo device row and the given presets.
class ProjectFile
{
public:
    ProjectFile(int deviceType, int vendor, const QStringList &presets, const QString &xmlOfBroken = QString(),
                quint64 requiredHwFeatures = 0)
    {
        // Must come first: the updates below need existing rows, as an UPDATE on an empty table
        // succeeds and changes nothing.
        Qel::DbManager::makeProjectDbManager(projectTestRepository(), fileName());
        SqlTestConnection sql(fileName());
        exec(sql, QStringLiteral("UPDATE project_settings SET device_type_id = %1, vendor_id = %2, model_id = 7, "
                                 "model_name = 'Stage 7'")
                      .arg(deviceType)
                      .arg(vendor));
        exec(sql, QStringLiteral("UPDATE demo_device SET name = 'Front Fill', has_aes = 1"));
        exec(sql, QStringLiteral("UPDATE project_settings SET required_hw_features = %1").arg(requiredHwFeatures));
        int pos = 0;
        for (const QString &name : presets)
            insert(sql, name, presetXml(name), pos++);
        // Tests for null, so an empty but non-null string still adds the row. After two presets at
        // positions 0 and 1 it gets 2.
        if (!xmlOfBroken.isNull())
            insert(sql, QStringLiteral("Broken"), xmlOfBroken, pos++);
    }

    // Presets given as (name, XML) in list order.
    struct NamedXml
    {
        explicit NamedXml(QVector<QPair<QString, QString>> p) : presets(std::move(p)) {}
        QVector<QPair<QString, QString>> presets;
    };
    // Stores the XML unchanged and leaves the demo device and the required hardware features as
    // the maker wrote them.
    ProjectFile(int deviceType, int vendor, const NamedXml &named)
    {
        Qel::DbManager::makeProjectDbManager(projectTestRepository(), fileName());
        SqlTestConnection sql(fileName());
        exec(sql, QStringLiteral("UPDATE project_settings SET device_type_id = %1, vendor_id = %2, model_id = 7, "
                                 "model_name = 'Stage 7'")
                      .arg(deviceType)
                      .arg(vendor));
        int pos = 0;
        for (const auto &preset : named.presets)
            insert(sql, preset.first, preset.second, pos++);
    }

    QString fileName() const { return m_dir.filePath(QStringLiteral("project.jovp")); }

private:
    // ASSERT_TRUE needs a void function, which a constructor is not. On failure it leaves just
    // this helper, and the constructor carries on.
    static void exec(SqlTestConnection &sql, const QString &statement)
    {
        QSqlQuery query(sql.db());
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }
    static void insert(SqlTestConnection &sql, const QString &name, const QString &xml, int pos)
    {
        QSqlQuery query(sql.db());
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)")));
        query.addBindValue(name);
        query.addBindValue(xml);
        query.addBindValue(pos);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    // Deletes the folder and the project file with the object.
    QTemporaryDir m_dir;
};

