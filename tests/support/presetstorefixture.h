#pragma once

// A temporary scenario database with the schema, the virtual-matrix rows, the device spec model and
// the preset model registered with its manager, and the sqlite3 tool to look at the stored rows.

#include "qel/presetstore/devicespecmodel.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/preset/fileencryptionpw.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenarioschema.h"
#include "support/testrepository.h"
#include "zan/common/aescrypt.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"

#include <QColor>
#include <QProcess>
#include <QSqlQuery>

#include <gtest/gtest.h>

class PresetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { setUpWith(nullptr); }

    // The scenario with that DSP definition library (not owned).
    void setUpWith(const Qel::DspLibrary *library)
    {
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        manager = Qel::ScenarioDbManager::own(new Qel::ScenarioDbManager(
            Qel::ScenarioDbManager::nextTemporaryConnectionName(), nullptr, library));
        ASSERT_TRUE(manager->openTmpDb());
        manager->configureDb(Qel::ScenarioDbManager::DbOperationMode::TemporaryDb);
        Qel::createScenarioSchema(manager->database());
        QSqlQuery query(manager->database());
        const auto vm = emptyPreset(6502);
        Qel::insertVirtualMatrixRows(query, QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(vm.get())));
        manager->makeScenario();
        specs = new Qel::DeviceSpecModel(manager.get());
        manager->addModel(specs);
        presets = new Qel::PresetsSystemModel(&testRepository(), manager.get());
        manager->addModel(presets);
        manager->reloadModels();
    }

    void TearDown() override { Qel::AbstractPersistentObject::setSaveDelayMs(100); }

    // The sqlite3 tool's answer to the statement, one line per row.
    QString sql(const QString &statement) const
    {
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {manager->database().databaseName(), statement});
        EXPECT_TRUE(tool.waitForFinished(10000));
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The "xml" value of the row as stored, decrypted independently of the model.
    QByteArray storedPlainXml(int id) const
    {
        const QByteArray stored =
            QByteArray::fromHex(sql(QStringLiteral("SELECT hex(xml) FROM preset WHERE id=%1;").arg(id)).toLatin1());
        return Zan::AesCrypt::decrypt(stored, Qel::FileEncryptionPw::value());
    }

    void expectForeignKeysHold() const
    {
        EXPECT_EQ(sql(QStringLiteral("PRAGMA foreign_key_check;")), QString());
    }

    void addSubsystem(const QString &name) const
    {
        QSqlQuery query(manager->database());
        Qel::sqlAddEq(query, name, QVariant(), QColor(Qt::red));
    }

    // A user preset of the amplifier family with that name and output gain.
    static std::unique_ptr<Zan::DPreset> userPreset(const QString &name, double gain = 0.0)
    {
        auto preset = emptyPreset(6501);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, name, false);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::GainTag}, gain, false);
        return preset;
    }

    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DeviceSpecModel *specs = nullptr;
    Qel::PresetsSystemModel *presets = nullptr;
};
