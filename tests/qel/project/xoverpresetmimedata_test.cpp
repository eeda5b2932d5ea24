/*
 * Checks the drag payload Qel::XoverPresetMimeData: the text that describes it, the preset ids it
 * carries and the devices it fits. Model name and device type come from the settings of the source
 * database, so one test object uses a real project and another a source that has no settings.
 */
#include "qel/project/abstractpresetdb.h"
#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xoverpresetmimedata.h"
#include "support/projecttestsupport.h"
#include "support/testdevice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A source without a settings table.
class NoSettingsDb : public Qel::AbstractPresetDb
{
public:
    const Qel::DemoDeviceSingletonTable *demoDeviceTable() const override { return nullptr; }
    const Qel::ProjectSettings *projectSettings() const override { return nullptr; }
    const Qel::PresetListSqlModel *presetListModel() const override { return nullptr; }
    bool hasBinaryPresets() const override { return false; }
    std::unique_ptr<Qel::BinaryPresetListSqlModel> buildBinaryPresetModel() const override { return nullptr; }
};

// The braces set all other fields of the record to zero, so the type id is the one thing that
// tells these devices apart.
std::unique_ptr<TestDevice> deviceOfType(int typeId)
{
    auto device = std::make_unique<TestDevice>();
    Zan::tDeviceData record{};
    record.typeId = Zan::DeviceTypeId(typeId);
    device->data = Zan::DeviceData(record);
    return device;
}

} // namespace

TEST(XoverPresetMimeData, NamesTheProjectAndSupportsItsDeviceType)
{
    QTemporaryDir dir;
    std::shared_ptr<Qel::DbManager> project =
        Qel::DbManager::makeProjectDbManager(projectTestRepository(), dir.filePath(QStringLiteral("project")));
    // Both settings are written before the payload is built; they decide the text and the device
    // type checked below.
    ASSERT_TRUE(project->projectSettings()->set(QStringLiteral("device_type_id"), 176));
    ASSERT_TRUE(project->projectSettings()->set(QStringLiteral("model_name"), QStringLiteral("Rack")));

    const Qel::XoverPresetMimeData payload(project, {4, 7, 12});
    EXPECT_EQ(payload.text(), QStringLiteral("<Xover-Presets \"Rack\": 4, 7, 12>"));
    EXPECT_EQ(payload.presetIds(), (QVector<int>{4, 7, 12}));
    // Plain text is the one format announced, while the ids are read from the object itself
    // through presetIds().
    EXPECT_EQ(payload.formats(), QStringList{QStringLiteral("text/plain")});
    // The type has to equal the stored 176; another type or no device at all is refused.
    EXPECT_TRUE(payload.supportsDevice(deviceOfType(176).get()));
    EXPECT_FALSE(payload.supportsDevice(deviceOfType(141).get()));
    EXPECT_FALSE(payload.supportsDevice(nullptr));

    // Without ids the text keeps its frame, and nothing follows the colon and the space.
    EXPECT_EQ(Qel::XoverPresetMimeData(project, {}).text(), QStringLiteral("<Xover-Presets \"Rack\": >"));

    // Without settings only a device of type 0 fits.
    const Qel::XoverPresetMimeData orphan(std::make_shared<NoSettingsDb>(), {1});
    // A null settings pointer is accepted and gives an empty model name.
    EXPECT_EQ(orphan.text(), QStringLiteral("<Xover-Presets \"\": 1>"));
    EXPECT_TRUE(orphan.supportsDevice(deviceOfType(0).get()));
    EXPECT_FALSE(orphan.supportsDevice(deviceOfType(176).get()));
}
