#include "qel/devices/connectionstring.h"
#include "qel/devices/correctedhardwarefeatures.h"
#include "qel/devices/perhapsmacaddr.h"
#include "qel/devices/presetdeviceincompatibilitylist.h"
#include "support/deviceids.h"

#include "qel/project/projectschema.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/sqltestconnection.h"
#include "qel/project/presetlistsqlmodel.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/testdevice.h"
#include "zan/device/devicedata.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QSerialPortInfo>
#include <gtest/gtest.h>

namespace {

Zan::DeviceData data(Zan::DeviceTypeId type, quint32 firmware, quint32 features)
{
    Zan::tDeviceData r;
    r.typeId = type;
    r.firmwareVersion = firmware;
    r.hardwareFeatures = features;
    return Zan::DeviceData(r);
}

} // namespace

TEST(CorrectedHardwareFeaturesTest, dspVersion4CountsFromItsFirmwareOnHardwareVersionTypes)
{
    struct Case
    {
        const char *name;
        Zan::DeviceTypeId type;
        quint32 firmware;
        quint32 expected;
    };
    const Case cases[] = {
        {"hardware versions, old firmware", Zan::DeviceTypeId(130), 0x01000300, 0x001},
        {"hardware versions, first knowing firmware", Zan::DeviceTypeId(130), 0x01000400, 0x101},
        {"hardware versions, later firmware", Zan::DeviceTypeId(155), 0x02000000, 0x101},
        {"no hardware versions (154)", Zan::DeviceTypeId(154), 0x00010000, 0x101},
        {"logical-channel amplifier", Zan::DeviceTypeId(176), 0x00010000, 0x101},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDevice device;
        device.data = data(c.type, c.firmware, 0x101);
        EXPECT_EQ(Qel::correctedHardwareFeatures(&device), c.expected);
    }
}

TEST(ConnectionStringTest, offlineVirtualOrWhereItIsReached)
{
    TestDevice virtualDevice;
    EXPECT_EQ(Qel::connectionString(&virtualDevice), "Virtual");
    TestDevice networked(nullptr, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.2.0.9"))));
    EXPECT_EQ(Qel::connectionString(&networked), "127.2.0.9");
    networked.status = QBitArray(1, false);
    EXPECT_EQ(Qel::connectionString(&networked), "Offline");
}

TEST(PerhapsMacAddrTest, onlyAWholeRecordGivesAnAddress)
{
    const QByteArray mac = QByteArray::fromHex("06080a1b2c3d4e5f");
    const Qel::MacAddress expected{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
    const struct
    {
        const char *name;
        QVector<QByteArray> blocks;
        int component;
        bool found;
    } cases[] = {
        {"record of its own", {mac}, 0, true},
        {"after an input record", {QByteArray::fromHex("01040002") + mac}, 0, true},
        {"on the second component", {QByteArray::fromHex("01040002"), mac}, 1, true},
        {"cut off by the end of the block", {mac.left(5)}, 0, false},
        {"cut off after another record", {QByteArray::fromHex("01040002") + mac.left(7)}, 0, false},
        {"length byte shorter than the address", {QByteArray::fromHex("06050a1b2c") + QByteArray(4, '\0')}, 0, false},
        {"no such record", {QByteArray::fromHex("01040002")}, 0, false},
        {"no such component", {mac}, 1, false},
        {"negative component", {mac}, -1, false},
        {"no extension", {}, 0, false},
    };
    for (Zan::DeviceTypeId type : {176_dti, 273_dti, 132_dti, 999_dti}) {
        Qel::MockDeviceFactory factory(projectTestRepository());
        factory.setDeviceTypeId(type);
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("type %1: %2").arg(type.value()).arg(c.name).toStdString());
            TestDevice device;
            device.data = factory.deviceData();
            device.extension = Zan::DeviceDataExtension(c.blocks);
            const std::optional<Qel::MacAddress> address = Qel::perhapsMacAddr(&device, c.component);
            ASSERT_EQ(address.has_value(), c.found);
            if (c.found) {
                EXPECT_EQ(*address, expected);
            }
        }
    }
    EXPECT_FALSE(Qel::perhapsMacAddr(nullptr, 0));
}

namespace {

// A fresh project file with the connection under test and a second one that writes the rows.
class IncompatibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Qel::createOrMigrateProjectSchema(file.db()));
    }

    void insert(const QString &name, const QString &xml, int pos)
    {
        QSqlQuery query(observer.db());
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)")));
        query.addBindValue(name);
        query.addBindValue(xml);
        query.addBindValue(pos);
        ASSERT_TRUE(query.exec());
    }
    static QString xmlOf(Zan::PresetTypeId type)
    {
        const std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(type));
        return QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset.get()));
    }

    QTemporaryDir dir;
    SqlTestConnection file{dir.filePath(QStringLiteral("project.jovp"))};
    SqlTestConnection observer{dir.filePath(QStringLiteral("project.jovp"))};
};

} // namespace

TEST_F(IncompatibilityTest, onePresetPerLineWithItsReasons)
{
    insert(QStringLiteral("Fits"), xmlOf(6500), 1);
    insert(QStringLiteral("Other <type>"), xmlOf(2000), 2);
    insert(QStringLiteral("Broken"), QStringLiteral("<not a preset"), 3);
    LogCapture quiet;
    Qel::PresetListSqlModel list(file.db(), projectTestRepository(), nullptr);
    TestDevice device;
    device.data = data(Zan::DeviceTypeId(132), 0x01000000, 0);

    const Qel::PresetDeviceIncompatibilityList plain(&list, &device);
    ASSERT_EQ(plain.entries().size(), 2);
    EXPECT_EQ(plain.entries()[0].presetName, "Other <type>");
    EXPECT_EQ(plain.entries()[0].reasons, QStringList{"preset type 2000, the device takes 6500"});
    EXPECT_EQ(plain.entries()[1].reasons, QStringList{"the preset does not load"});
    EXPECT_EQ(plain.toHtml(), "<ul><li><b>Other &lt;type&gt;</b>: preset type 2000, the device takes 6500</li>"
                              "<li><b>Broken</b>: the preset does not load</li></ul>");

    // Features the project requires and the device lacks concern every preset.
    const Qel::PresetDeviceIncompatibilityList lacking(&list, &device, 0x100);
    ASSERT_EQ(lacking.entries().size(), 3);
    EXPECT_EQ(lacking.entries()[0].reasons,
              QStringList{"needs hardware features the device lacks (00000000000000000000000100000000)"});
    device.data = data(Zan::DeviceTypeId(132), 0x01000400, 0x100);
    EXPECT_EQ(Qel::PresetDeviceIncompatibilityList(&list, &device, 0x100).entries().size(), 2);

}
