#include "qel/speakers/dsddddfacade.h"

#include "support/dsdtestfile.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/speakers/dsddddfacadedddfile.h"
#include "qel/speakers/dsddddfacadedsdfile.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/projecttestsupport.h"
#include "support/sqltestconnection.h"
#include "zan/common/exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Qel::DsdDddFacade;

namespace {

const QString General = QStringLiteral(":/vendor/speaker_library/General.cvsd");

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

TEST(DsdDddFacade, DefinitionFile)
{
    QTemporaryDir dir;
    const auto facade = DsdDddFacade::fromDsdFile(projectTestRepository(), writeFile(dir, "g.cvsd", [] {
        QFile f(General);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }()));
    ASSERT_TRUE(facade);
    EXPECT_EQ(facade->sourceKind(), DsdDddFacade::DsdFile);
    EXPECT_EQ(int(facade->vendorId()), 49);
    EXPECT_FALSE(facade->name().isEmpty());
    ASSERT_TRUE(facade->speakerLib());
    for (const auto &list : facade->speakerLib()->buildXoverPresetInfoLists())
        for (const auto &info : list.infos())
            EXPECT_EQ(facade->infoById(info.fullId()).presetName, info.presetName);

    DsdTest::Folder folder;
    EXPECT_FALSE(DsdDddFacade::fromDsdFile(projectTestRepository(), folder.write("plain.cvsd", DsdTest::top())));
    EXPECT_THROW(DsdDddFacade::fromDsdFile(projectTestRepository(), writeFile(dir, "text", "no zip")), Zan::ConfigurationError);
}

TEST(DsdDddFacade, DspDefinitionFileOfTheLogicalChannelFamilyOnly)
{
    QTemporaryDir dir;
    const QByteArray ddd = Qel::SpeakerLibrary::dataFromZip(General, QStringLiteral("presets.ddd"));
    struct Case {
        const char *name;
        const char *statement; // applied to a copy of a built-in definition's database
        bool facade;
        int vendorId;
    };
    const Case cases[] = {
        {"as built", "", true, 49},
        {"type 65", "UPDATE project_settings SET device_type_id = 65", false, 0},
        {"vendor 300", "UPDATE project_settings SET vendor_id = 300", true, 255},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, QStringLiteral("d%1.ddd").arg(++n), ddd);
        if (*c.statement) {
            SqlTestConnection sql(path);
            ASSERT_TRUE(sql.exec(QString::fromLatin1(c.statement)));
        }
        auto db = Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), path);
        const QString modelName = db->projectSettings()->modelName();
        const auto facade = DsdDddFacade::fromDddFile(std::move(db), nullptr);
        ASSERT_EQ(bool(facade), c.facade);
        if (!facade)
            continue;
        EXPECT_EQ(facade->sourceKind(), DsdDddFacade::DddFile);
        EXPECT_EQ(facade->name(), modelName);
        EXPECT_EQ(int(facade->vendorId()), c.vendorId);
        EXPECT_EQ(facade->speakerLib(), nullptr);
    }
}

} // namespace
