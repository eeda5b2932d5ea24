#pragma once

// A local preset library in a temporary root folder, with a name repository that spells out what it
// is asked for, and helpers that write preset files and indexes by hand.

#include "zan/preset/devicenamerepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zangui/presetlibrary/localpresetlibrary.h"

#include "support/testrepository.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class SpelledNames : public Zan::DeviceNameRepo
{
public:
    QString presetTypeName(Zan::PresetTypeId typeId, int nUnits) const override
    {
        return QStringLiteral("type %1 x%2").arg(typeId).arg(nUnits);
    }
};

class PresetLibraryTest : public ::testing::Test
{
protected:
    std::unique_ptr<ZanGui::LocalPresetLibrary> open()
    {
        return std::make_unique<ZanGui::LocalPresetLibrary>(const_cast<TestRepository *>(&testRepository()), &names,
                                                            root.path());
    }

    QString folder() const { return root.filePath(QStringLiteral("presets")); }

public:
    static std::unique_ptr<Zan::DPreset> named(const QString &name, Zan::PresetTypeId type = 6501)
    {
        auto preset = emptyPreset(type);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, name, false);
        return preset;
    }

protected:

    // A preset file in the folder, modified at the given second of 2020.
    void writeFile(const QString &fnam, const QString &presetName, int second) const
    {
        QDir().mkpath(folder());
        const QString path = QDir(folder()).filePath(fnam + QStringLiteral(".xml"));
        named(presetName)->saveFile(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0, second), Qt::UTC),
                                     QFileDevice::FileModificationTime));
    }

    void writeIndex(const QByteArray &content) const
    {
        QDir().mkpath(folder());
        QFile file(QDir(folder()).filePath(QStringLiteral("index.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QTemporaryDir root;
    SpelledNames names;
};
