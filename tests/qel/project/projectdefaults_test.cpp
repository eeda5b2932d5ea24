/*
 * Checks what a project falls back on when nothing more specific is stored: the model id for a
 * vendor, the device name to show, and the user input types of the demo device. The tests that
 * need stored values create the project schema in a temporary folder first and then change its
 * rows through the table classes.
 */
#include "qel/preset/devicetypenames.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/projectdefaults.h"
#include "qel/project/projectschema.h"
#include "qel/project/projectsettings.h"
#include "support/deviceids.h"
#include "support/sqltestconnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProjectDefaults, ModelIdForVendor)
{
    EXPECT_EQ(Qel::SpecialVendorIds[0], Zan::VendorId(255));
    EXPECT_EQ(Qel::SpecialVendorIds[1], Zan::VendorId(1));
    const struct
    {
        int vendorId;
        int modelId;
    } cases[] = {{255, 0xFFFF}, {1, 0xFFFF}, {0, 1}, {2, 1}, {254, 1}};
    // Both special vendors give 0xFFFF; the neighbours 0, 2 and 254 give 1, so the match is exact
    // and not a range.
    for (const auto &c : cases)
        EXPECT_EQ(Qel::defaultModelIdForVendor(Zan::VendorId(c.vendorId)), c.modelId) << c.vendorId;
}

TEST(ProjectDefaults, DeviceNameFallsBackInOrder)
{
    EXPECT_EQ(Qel::projectDeviceName(nullptr, true), QStringLiteral("?"));

    QTemporaryDir dir;
    SqlTestConnection file(dir.filePath(QStringLiteral("project.jovp")));
    ASSERT_TRUE(Qel::createOrMigrateProjectSchema(file.db()));
    Qel::ProjectSettings settings(file.db());

    // A type without a name: the full id only when asked for.
    ASSERT_TRUE(settings.set(QStringLiteral("device_type_id"), 1));
    // The next two checks reach the last fallback only while type 1 has no name, so the test stops
    // here if it ever gets one.
    ASSERT_TRUE(Qel::deviceTypeName(1_dti).isEmpty());
    // The parts are vendor, device type and model in hex; vendor 255 and model 0xFFFF are still
    // the defaults of the new row.
    EXPECT_EQ(Qel::projectDeviceName(&settings, true), QStringLiteral("0xff:0001:ffff"));
    EXPECT_EQ(Qel::projectDeviceName(&settings, false), QStringLiteral("unknown"));

    ASSERT_TRUE(settings.set(QStringLiteral("device_type_id"), 135));
    EXPECT_EQ(Qel::projectDeviceName(&settings, true), Qel::deviceTypeName(135_dti));

    ASSERT_TRUE(settings.setModelName(QStringLiteral("Tower 12")));
    // The stored model name wins over the name of type 135, which is still set.
    EXPECT_EQ(Qel::projectDeviceName(&settings, false), QStringLiteral("Tower 12"));
}

TEST(ProjectDefaults, UserInputTypesFollowTheDemoDevice)
{
    QTemporaryDir dir;
    SqlTestConnection file(dir.filePath(QStringLiteral("project.jovp")));
    ASSERT_TRUE(Qel::createOrMigrateProjectSchema(file.db()));
    Qel::DemoDeviceSingletonTable demo(file.db());
    using T = Zan::UserInputType;
    const struct
    {
        bool analog2, aes, dante;
        QVector<T> types;
    } cases[] = {
        {false, false, false, {T::Analog}},
        {true, false, false, {T::Analog}},
        {false, true, false, {T::Analog, T::Aes}},
        {false, false, true, {T::Analog, T::Dante}},
        {true, true, true, {T::Analog, T::Aes, T::Dante}},
    };
    for (const auto &c : cases) {
        // setAll() writes all three flags each time, so no case inherits one from the case before
        // it. The second analog flag alone adds no type.
        ASSERT_TRUE(demo.setAll(QStringLiteral("Demo"), c.analog2, c.aes, c.dante));
        EXPECT_EQ(Qel::availableUserInputTypes(demo), c.types) << c.analog2 << c.aes << c.dante;
    }
}
