/*
 * Pins down when two device specs count as equal and how the full model id is written. Equality is
 * tried by changing one thing at a time in a common speaker spec, and the id text is checked for
 * its padding.
 */
#include "qel/store/devicespec.h"

#include "support/deviceids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Qel::DeviceSpec;
using Qel::Kep::DeviceCategory;

// The common starting point, built anew at each call so that one case cannot affect the next.
// modelId keeps its default of 0.
DeviceSpec speakerSpec()
{
    DeviceSpec s;
    s.category = DeviceCategory::SpeakerSystem;
    s.vendorId = Zan::VendorId(29);
    s.deviceTypeId = 257_dti;
    s.systemType = QStringLiteral("line.12");
    s.clusterSetup = QStringLiteral("flown");
    s.components = {{QStringLiteral("top"), 0.0}, {QStringLiteral("top"), 2.5}, {QStringLiteral("sub"), -1.25}};
    return s;
}

TEST(DeviceSpec, FreshSpecIsAnUnknownAmplifier)
{
    const DeviceSpec s;
    EXPECT_EQ(s.category, DeviceCategory::Amplifier);
    EXPECT_EQ(int(s.vendorId), 255);
    EXPECT_EQ(s.deviceTypeId, 0_dti);
    EXPECT_EQ(s.modelId, 0);
    EXPECT_TRUE(s.components.isEmpty());
}

TEST(DeviceSpec, EqualityFieldByField)
{
    struct Case
    {
        const char *what;
        std::function<void(DeviceSpec &)> change;
        bool equal;
    };
    // Angles are compared as numbers without tolerance: the next double above 2.5 makes a
    // difference, but -0.0 equals 0.0 although its bits differ.
    const Case cases[] = {
        {"nothing", [](DeviceSpec &) {}, true},
        {"category", [](DeviceSpec &s) { s.category = DeviceCategory::Amplifier2; }, false},
        {"vendor", [](DeviceSpec &s) { s.vendorId = Zan::VendorId(30); }, false},
        {"device type", [](DeviceSpec &s) { s.deviceTypeId = 273_dti; }, false},
        {"model", [](DeviceSpec &s) { s.modelId = 1; }, false},
        {"system", [](DeviceSpec &s) { s.systemType = QStringLiteral("line.8"); }, false},
        {"cluster setup", [](DeviceSpec &s) { s.clusterSetup = QStringLiteral("stacked"); }, false},
        {"component type", [](DeviceSpec &s) { s.components[2].first = QStringLiteral("top"); }, false},
        {"last bit of an angle",
         [](DeviceSpec &s) { s.components[1].second = std::nextafter(2.5, 3.0); }, false},
        {"one component less", [](DeviceSpec &s) { s.components.removeLast(); }, false},
        {"components reordered", [](DeviceSpec &s) { std::swap(s.components[0], s.components[2]); }, false},
        {"negative zero angle", [](DeviceSpec &s) { s.components[0].second = -0.0; }, true},
    };
    for (const Case &c : cases) {
        DeviceSpec changed = speakerSpec();
        c.change(changed);
        EXPECT_EQ(changed == speakerSpec(), c.equal) << c.what;
        // The operands are swapped here, so the comparison is tried from both sides.
        EXPECT_EQ(speakerSpec() != changed, !c.equal) << c.what;
    }
}

TEST(DeviceSpec, NanAngleMatchesNothing)
{
    DeviceSpec s = speakerSpec();
    s.components[0].second = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal to itself, so even an exact copy of the spec differs.
    const DeviceSpec copy = s;
    EXPECT_FALSE(s == copy);
}

TEST(DeviceSpec, FullModelId)
{
    DeviceSpec s;
    s.vendorId = Zan::VendorId(10);
    s.deviceTypeId = 0x1a2_dti;
    s.modelId = 0xbeef;
    // Lower-case hex, padded to two digits for the vendor and four for the other parts: 10 becomes
    // 0a and 0x1a2 becomes 01a2.
    EXPECT_EQ(s.fullModelId(), QStringLiteral("0x0a:01a2:beef"));
    EXPECT_EQ(DeviceSpec().fullModelId(), QStringLiteral("0xff:0000:0000"));
}

} // namespace
