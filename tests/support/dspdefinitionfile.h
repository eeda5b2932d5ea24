#pragma once

// Signed DSP definition files made by the project database's own export, for the tests of what reads
// or installs them.

#include "qel/project/dbmanager.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/projectsettings.h"
#include "support/projecttestsupport.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"

#include <QSqlQuery>
#include <QString>

#include <functional>

#include <gtest/gtest.h>

namespace DspDefinitionFile {

struct Definition
{
    int vendor = 0x31;
    int deviceType = 141;
    int model = 2;
    int revision = 1;
    bool standalone = true;
    // Presets "P0", "P1", ... at positions 0, 1, ...: empty presets of presetType, each passed
    // through shape when it is set.
    int presets = 1;
    QString modelName = QStringLiteral("Amp");
    Zan::PresetTypeId presetType = 4000;
    std::function<void(Zan::DPreset *, int position)> shape = nullptr;
    // The demo device's optional inputs; its row is written only when one is set.
    bool hasAes = false;
    bool hasDante = false;
};

// Writes the definition to target; workDir is a free path for the project database it is made from.
inline QString write(const QString &target, const QString &workDir, const Definition &d)
{
    auto project = Qel::DbManager::makeProjectDbManager(projectTestRepository(), workDir);
    EXPECT_EQ(project->fileState(), Qel::DbManager::Okay);
    Qel::ProjectSettings *settings = project->projectSettings();
    EXPECT_TRUE(settings->set(QStringLiteral("vendor_id"), d.vendor));
    EXPECT_TRUE(settings->setModelId(quint16(d.model)));
    EXPECT_TRUE(settings->setModelName(d.modelName));
    EXPECT_TRUE(settings->set(QStringLiteral("revision"), d.revision));
    EXPECT_TRUE(settings->set(QStringLiteral("is_standalone"), d.standalone ? 1 : 0));
    EXPECT_TRUE(project->setDeviceTypeId(Zan::DeviceTypeId(d.deviceType)));
    if (d.hasAes || d.hasDante) {
        EXPECT_TRUE(project->demoDeviceTable()->setAll(d.modelName, false, d.hasAes, d.hasDante));
    }
    QSqlQuery query(project->database());
    for (int i = 0; i < d.presets; ++i) {
        QByteArray xml = projectTestRepository()->createEmptyXmlPreset(d.presetType);
        if (d.shape) {
            const std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(d.presetType));
            d.shape(preset.get(), i);
            xml = Zan::PresetXmlWriter::presetToXml(preset.get());
        }
        EXPECT_TRUE(query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)")));
        query.addBindValue(QStringLiteral("P%1").arg(i));
        query.addBindValue(QString::fromUtf8(xml));
        query.addBindValue(i);
        EXPECT_TRUE(query.exec());
    }
    query.finish();
    EXPECT_EQ(project->exportProject(target, false, true), Qel::ExportErrorCode::Success);
    return target;
}

} // namespace DspDefinitionFile
