/*
 * Checks the answers of a DsdDddFacade made from a definition file, a database file, the built-in
 * library and a connected amplifier. The two file-based tests make their facades from files
 * written to a temporary folder. The other two keep one facade while its source changes and then
 * destroy the source under it, which pins down that presets collected earlier can still be looked
 * up when the library, vendor or name is gone.
 */
#include "qel/speakers/dsddddfacade.h"

#include "support/crossoverdefinition.h"
#include "support/deviceids.h"
#include "support/dsdtestfile.h"
#include "support/presetlistsyncerfixture.h"
#include "support/testrepository.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/speakers/dsddddfacadebuiltinlib.h"
#include "qel/speakers/dsddddfacadesma2.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/speakers/dsddddfacadedddfile.h"
#include "qel/speakers/dsddddfacadedsdfile.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/projecttestsupport.h"
#include "support/sqltestconnection.h"
#include "zan/common/exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Qel::DsdDddFacade;

namespace {

const QString General = QStringLiteral(":/vendor/speaker_library/General.cvsd");

// Returns the full path. The QFile closes, and so flushes, at the end of the scope, so a caller
// that opens the path finds all the bytes. The directory must outlive the use of the path.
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
    // Two different refusals: a readable definition made of the bare top object gives a null
    // facade, while bytes that are no zip archive raise ConfigurationError. A caller has to handle
    // both.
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
    // 300 does not fit in one byte. Truncation would give 300 - 256 = 44, so the expected 255
    // shows that an oversized vendor id is replaced, not cut. Type 65 gives a null facade without
    // an exception.
    const Case cases[] = {
        {"as built", "", true, 49},
        {"type 65", "UPDATE project_settings SET device_type_id = 65", false, 0},
        {"vendor 300", "UPDATE project_settings SET vendor_id = 300", true, 255},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The number gives each case a fresh copy, so one UPDATE can't reach the next case. The
        // editing connection below lives in its own block and is destroyed before the read-only
        // manager opens the file.
        const QString path = writeFile(dir, QStringLiteral("d%1.ddd").arg(++n), ddd);
        if (*c.statement) {
            SqlTestConnection sql(path);
            ASSERT_TRUE(sql.exec(QString::fromLatin1(c.statement)));
        }
        auto db = Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), path);
        // Read before fromDddFile takes the manager: db is moved from on the next line and must
        // not be used afterwards.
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

using CrossoverDefinition::fullId;

// The built-in facade follows the model: an installed file's presets show after the model's reset,
// without a new facade; once the model is gone the facade answers without a library.
TEST(DsdDddFacade, BuiltInLibraryFollowsTheModel)
{
    QTemporaryDir data;
    DsdTest::Folder sources;
    // Held by pointer so that the test can destroy the model while the facade lives; the facade
    // does not keep the model alive.
    auto model = std::make_unique<Qel::SpeakerLibraryModel>(QDir(data.path()), projectTestRepository());
    const auto facade = DsdDddFacade::fromBuiltInLib(model.get());
    EXPECT_EQ(facade->sourceKind(), DsdDddFacade::BuiltInLib);
    EXPECT_EQ(int(facade->vendorId()), 49);
    EXPECT_EQ(facade->speakerLib(), model->speakerLib());

    const auto id = fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QStringLiteral("std"));
    // An unknown id is answered with an info whose name is empty, not with an exception, so
    // callers test the name.
    EXPECT_TRUE(facade->infoById(id).presetName.isEmpty());
    const Qel::SpeakerLibraryModel::Dsd dsd(QStringLiteral("acme.x"));
    ASSERT_TRUE(model->importDsd(CrossoverDefinition::write(sources, QStringLiteral("x.cvsd"), dsd.toString(),
                                                            CrossoverDefinition::ddd({id})), dsd));
    EXPECT_EQ(facade->infoById(id).presetName, QStringLiteral("X0"));

    model.reset();
    EXPECT_EQ(facade->speakerLib(), nullptr);
    // With no library to read, the refresh must leave the collected presets in place; clearing
    // them would empty the name looked up next.
    facade->updateXpilLib();
    EXPECT_EQ(facade->infoById(id).presetName, QStringLiteral("X0"));
}

// The amplifier facade shows the catalogue the amplifier reports as soon as it arrives; without its
// sync manager it answers as without an amplifier.
TEST(DsdDddFacade, ConnectedAmplifierCatalogue)
{
    TestRepository::initResources();
    class Amp2Device : public ActiveStateDevice
    {
    public:
        using ActiveStateDevice::ActiveStateDevice;
        using Zan::Device::setPresetListSyncer;
    };
    // Declaration order matters: the device is given a pointer to the communicator, and the
    // manager pointers to the live preset and the device, so each comes after what it points to
    // and is destroyed first.
    FakeCommunicator communicator;
    Amp2Device device(&communicator);
    Zan::tDeviceData record;
    record.typeId = 176_dti;
    record.vendorId = Zan::VendorId(0x1207); // only the low byte counts
    qstrncpy(record.name.data(), "Stage left", record.name.size());
    device.data = Zan::DeviceData(record);
    auto *syncer = new Zan::PresetListSyncerAmp2(&device);
    device.setPresetListSyncer(syncer);
    const std::unique_ptr<Zan::DPreset> live = emptyPreset(4001);
    auto manager = std::make_unique<Qel::SyncManagerAmp2>(live.get(), &device, nullptr);

    QTemporaryDir data;
    Qel::SpeakerLibraryModel model(QDir(data.path()), projectTestRepository());
    const auto facade = DsdDddFacade::fromSma2(manager.get(), &model);
    EXPECT_EQ(facade->sourceKind(), DsdDddFacade::ConnectedAmplifier);
    EXPECT_EQ(int(facade->vendorId()), 0x07);
    EXPECT_EQ(facade->name(), QStringLiteral("Stage left"));
    EXPECT_EQ(facade->speakerLib(), model.speakerLib());

    const auto id = fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QStringLiteral("std"));
    EXPECT_TRUE(facade->infoById(id).presetName.isEmpty());
    const std::unique_ptr<Zan::DPreset> crossover(projectTestRepository()->createEmptyPreset(4000));
    CrossoverDefinition::shape(crossover.get(), id, QStringLiteral("On the amp"));
    syncer->resyncXoverList();
    // The answer must name the queued request it belongs to, so the test waits until the resync
    // has put one in the queue before reading element 0.
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 1; }));
    const QByteArray answer = QByteArray(4, '\0') + Qel::Amp2::buildPresetInfoBin(crossover.get(), Index(3, false, 20));
    emit communicator.receivedResponse(communicator.queued.at(0), v2Answer(), answer);
    EXPECT_TRUE(waitFor([&] { return facade->infoById(id).presetName == QStringLiteral("On the amp"); }));

    // Without the manager the vendor falls back to 255 and the name to an empty string, yet the
    // catalogue already received is kept.
    manager.reset();
    EXPECT_EQ(int(facade->vendorId()), 255);
    EXPECT_EQ(facade->name(), QString());
    EXPECT_EQ(facade->infoById(id).presetName, QStringLiteral("On the amp"));
}

} // namespace
