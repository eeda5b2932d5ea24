#include "mappingfixture.h"

#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "support/dsdsystemfile.h"
#include "support/dspdefinitionfile.h"
#include "support/logcapture.h"
#include "zan/device/firmwareversionnumber.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Status = Qel::SystemConnectedDevicesModel::IdentificationStatus;

// The DSP definition the configuration holds: the Jov-family module 141 of vendor 0x31, model 2.
constexpr Zan::DeviceTypeId DefinedType{141};

// The scenario's connected-devices table over a configuration whose program folder holds one DSP
// definition.
class ConnectedDevicesTest : public MappingTest
{
public:
    void SetUp() override
    {
        MappingTest::SetUp();
        ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("demo-projects")));
        DspDefinitionFile::write(app.filePath(QStringLiteral("demo-projects/amp.ddd")),
                                 work.filePath(QStringLiteral("w%1").arg(++rounds)), DspDefinitionFile::Definition());
        configuration = std::make_unique<Qel::ScenarioConfiguration>(projectTestRepository(), QDir(data.path()),
                                                                     QDir(app.path()));
        model = std::make_unique<Qel::SystemConnectedDevicesModel>(deviceManager.get(), manager.get(),
                                                                   configuration.get());
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void TearDown() override
    {
        tester.reset();
        model.reset();
        MappingTest::TearDown();
        configuration.reset();
    }

    // A device of that identity and firmware, announced.
    DeviceDouble &announceDevice(Zan::DeviceUniqueId uid, const QString &name, Zan::DeviceTypeId type, int vendor,
                                 QVector<quint16> models, Zan::FirmwareVersionNumber firmware = {1, 0, 3, 3})
    {
        // The firmware is set before the announcement: the status is read from it.
        MappingTest::doubles.push_back(std::make_unique<DeviceDouble>(uid, name, models, type, vendor));
        DeviceDouble &d = *doubles.back();
        d.device.data.data().firmwareVersion = firmware.toUint32();
        syncers[&d.device] = &d.syncer;
        deviceManager->injectDevice(&d.device);
        return d;
    }

    QString cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model->data(model->index(row, column), role).toString();
    }

    bool enabled(int row) const { return model->flags(model->index(row, 0)) & Qt::ItemIsEnabled; }

    QTemporaryDir app, data, work;
    int rounds = 0;
    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    std::unique_ptr<Qel::SystemConnectedDevicesModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ConnectedDevicesTest, StatusOfEachFamily)
{
    struct Case
    {
        const char *what;
        Zan::DeviceTypeId type;
        int vendor;
        QVector<quint16> models;
        Zan::FirmwareVersionNumber firmware;
        Status status;
        const char *text;
        const char *toolTip;
    };
    const Case cases[] = {
        {"defined model", DefinedType, 0x31, {2}, {1, 0, 3, 3}, Status::Ready, "Ready",
         "Device is ready to be added to this scenario"},
        {"defined model, firmware before reading user presets", DefinedType, 0x31, {2}, {1, 0, 3, 2},
         Status::FirmwareTooOld, "FW Too Old", "The device needs a firmware update"},
        {"model without definition", DefinedType, 0x31, {9}, {1, 0, 3, 3}, Status::NoDdd, "No DDD",
         "No DSP defintion installed for this model"},
        {"the logical-channel model needs no definition", Zan::DeviceTypeId(176), 4, {1}, {1, 0, 0, 0}, Status::Ready, "Ready",
         "Device is ready to be added to this scenario"},
        {"a system no speaker definition describes", Zan::DeviceTypeId(300), 7, {10}, {1, 0, 0, 0}, Status::SpecialDevice,
         "Special Device",
         "This type of device cannot be added automatically.\nManually add it to the project, then use \"Identify\"."},
    };
    Zan::DeviceUniqueId uid = Zan::DeviceUniqueId(0x3000);
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        uid = Zan::DeviceUniqueId(uid.value() + 1);
        Zan::Device *device =
            &announceDevice(uid, QStringLiteral("D%1").arg(row), c.type, c.vendor, c.models, c.firmware).device;
        ASSERT_EQ(model->rowForDevice(device), row);
        EXPECT_EQ(model->identificationStatus(device), c.status);
        EXPECT_EQ(cell(row, 3), QLatin1String(c.text));
        EXPECT_EQ(cell(row, 3, Qt::ToolTipRole), QLatin1String(c.toolTip));
        EXPECT_EQ(cell(row, 0), QStringLiteral("D%1").arg(row));
        EXPECT_EQ(model->data(model->index(row, 2), Qt::UserRole).value<Zan::Device *>(), device);
        EXPECT_EQ(enabled(row), c.status == Status::Ready);
        if (c.status != Status::Ready) {
            LogCapture log;
            EXPECT_FALSE(model->addRowToDb(row));
            EXPECT_TRUE(log.has(QtWarningMsg, {"Not adding"})) << log.text().toStdString();
            EXPECT_TRUE(devices->dspDevices().isEmpty());
        }
        ++row;
    }
}

// Adding a row stores the device with its unique id; the row turns Installed and disabled at once,
// for a logical-channel amplifier too.
TEST_F(ConnectedDevicesTest, AddedDeviceIsInstalledAtOnce)
{
    struct Case
    {
        const char *what;
        Zan::DeviceTypeId type;
        int vendor;
        quint16 model;
        Qel::Kep::DeviceCategory category;
    };
    const Case cases[] = {
        {"DSP amplifier", DefinedType, 0x31, 2, Qel::Kep::DeviceCategory::Amplifier},
        {"logical-channel amplifier", Zan::DeviceTypeId(176), 4, 1, Qel::Kep::DeviceCategory::Amplifier2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        announceDevice(Zan::DeviceUniqueId(0x4001), QStringLiteral("Front"), c.type, c.vendor, {c.model});
        ASSERT_EQ(model->rowCount(), 1);
        ASSERT_EQ(cell(0, 3), QStringLiteral("Ready"));
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        LogCapture quiet;
        ASSERT_TRUE(model->addRowToDb(0));
        EXPECT_EQ(cell(0, 3), QStringLiteral("Installed"));
        EXPECT_EQ(cell(0, 3, Qt::ToolTipRole), QStringLiteral("Device is already part of this scenario"));
        EXPECT_FALSE(enabled(0));
        EXPECT_FALSE(changed.isEmpty());
        QTest::qWait(60); // the save delay
        EXPECT_EQ(sql(QStringLiteral("SELECT device.category, device.name, dsp.unique_id FROM device "
                                     "JOIN dsp ON dsp.id = device.dsp_id;")),
                  QStringLiteral("%1|Front|%2").arg(int(c.category)).arg(0x4001));
    }
}

// A configurable system is added when the speaker library describes it one way only. System ~.sys of
// vendor 7 has the setups "fo" (models 1, 2) and "oo" (2, 2); a second file describes both once more.
TEST_F(ConnectedDevicesTest, SystemDevicesNeedExactlyOneDescription)
{
    constexpr Zan::DeviceTypeId SystemType{257};
    DsdTest::Folder folder;
    Qel::ProperSpeakerLibrary *library = configuration->speakerLibraryModel()->properSpeakerLib();
    library->tryParseDsdFile(folder.write(QStringLiteral("line.cvsd"), DsdSystemFile::definition(SystemType.value())));
    manager->addPart(configuration->speakerLib());

    DeviceDouble &front = announceDevice(Zan::DeviceUniqueId(0x7001), QStringLiteral("Front"), SystemType, 7, {1, 2});
    ASSERT_EQ(cell(0, 3), QStringLiteral("Ready"));
    LogCapture quiet;
    ASSERT_TRUE(model->addRowToDb(0));
    ASSERT_EQ(devices->beamArrays().size(), 1);
    const Qel::BeamLoudspeakerSystemObject *system = devices->beamArrays().first();
    EXPECT_EQ(system->name(), QStringLiteral("Front"));
    EXPECT_EQ(system->uniqueId(), std::optional<Zan::DeviceUniqueId>(0x7001));
    EXPECT_EQ(model->mapper()->speakerForDevice(&front.device), system);
    EXPECT_EQ(cell(0, 3), QStringLiteral("Installed"));

    library->tryParseDsdFile(folder.write(QStringLiteral("other.cvsd"),
                                          DsdSystemFile::definition(SystemType.value(), QStringLiteral("acme.other"))));
    announceDevice(Zan::DeviceUniqueId(0x7002), QStringLiteral("Rear"), SystemType, 7, {2, 2});
    EXPECT_EQ(cell(1, 3), QStringLiteral("Special Device"));
    EXPECT_FALSE(enabled(1));
    EXPECT_FALSE(model->addRowToDb(1));
    EXPECT_EQ(devices->beamArrays().size(), 1);
}

TEST_F(ConnectedDevicesTest, RowsFollowAnnouncementsAndDestruction)
{
    DeviceDouble &front = announceDevice(Zan::DeviceUniqueId(0x5002), QStringLiteral("Front"), DefinedType, 0x31, {2});
    announceDevice(Zan::DeviceUniqueId(0x5001), QStringLiteral("Rear"), DefinedType, 0x31, {2});
    deviceManager->injectDevice(&front.device);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Front"));
    EXPECT_EQ(model->deviceForRow(2), nullptr);
    EXPECT_EQ(model->deviceForRow(-1), nullptr);
    EXPECT_EQ(model->rowForDevice(nullptr), -1);

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    front.setOnline(false);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toModelIndex(), model->index(0, 0));
    EXPECT_EQ(changed.last().at(1).toModelIndex(), model->index(0, 3));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Offline"));

    doubles.erase(doubles.begin());
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Rear"));
}

TEST_F(ConnectedDevicesTest, DevicesKnownBeforeTheModelComeInUniqueIdOrder)
{
    model.reset();
    announceDevice(Zan::DeviceUniqueId(0x6002), QStringLiteral("B"), DefinedType, 0x31, {2});
    announceDevice(Zan::DeviceUniqueId(0x6001), QStringLiteral("A"), DefinedType, 0x31, {2});
    model = std::make_unique<Qel::SystemConnectedDevicesModel>(deviceManager.get(), manager.get(), configuration.get());
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), QStringLiteral("A"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("B"));
}

TEST_F(ConnectedDevicesTest, Headers)
{
    const QStringList expected{QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Connection"),
                               QStringLiteral("Status")};
    ASSERT_EQ(model->columnCount(), 4);
    for (int section = 0; section < 4; ++section)
        EXPECT_EQ(model->headerData(section, Qt::Horizontal).toString(), expected.at(section));
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toInt(), 1);
}

} // namespace
