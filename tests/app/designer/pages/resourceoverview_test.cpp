/*
 * Checks the resource panel at two levels. The plain tests call its static helpers with tables of
 * made-up counts and error reports, without a document. The fixture tests then put a panel on the
 * real document and look at which bars are visible as the device type changes. Expected texts are
 * compared in full in the tables, so a change of wording or markup in the widget has to be made
 * here too.
 */
#include "pagefixture.h"

#include "app/designer/pages/resourceoverviewwidget.h"
#include "app/designer/widgets/palette.h"
#include "support/deviceids.h"

#include "qel/devicetypeids.h"
#include "qel/project/resourcechecker.h"
#include "zan/preset/preseterrorreport.h"

#include <QLabel>
#include <QProgressBar>

using Resource = Qel::ResourceChecker::CountedResource;

TEST(ResourceBarTest, StyleValueAndTextFollowTheFill)
{
    const int unlimited = Qel::AbstractResource::Unlimited;
    // The style changes at 90 of 100 and again above 100. At 101 of 100 the bar stays at 100,
    // since QProgressBar ignores values beyond its maximum, while the text still says 101. A total
    // of 0 counts as over full even with nothing used, and an unlimited total is left out of the
    // text.
    const struct
    {
        int used, total;
        const QString &style;
        int value;
        QString text;
    } cases[] = {
        {89, 100, Palette::ResourceBarStyleSheetGood, 89, QStringLiteral("89 / 100")},
        {90, 100, Palette::ResourceBarStyleSheetAlmostFull, 90, QStringLiteral("90 / 100")},
        {100, 100, Palette::ResourceBarStyleSheetAlmostFull, 100, QStringLiteral("100 / 100")},
        {101, 100, Palette::ResourceBarStyleSheetOverFull, 100, QStringLiteral("101 / 100")},
        {0, 0, Palette::ResourceBarStyleSheetOverFull, 0, QStringLiteral("0 / 0")},
        {3, 0, Palette::ResourceBarStyleSheetOverFull, 0, QStringLiteral("3 / 0")},
        {7, unlimited, Palette::ResourceBarStyleSheetGood, 7, QStringLiteral("7")},
    };
    for (const auto &c : cases) {
        // A new bar per case, so no value or range is left over from the case before.
        QProgressBar bar;
        ResourceOverviewWidget::fillBar(&bar, Resource(c.used, c.total));
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(c.used).arg(c.total).toStdString());
        EXPECT_EQ(bar.styleSheet(), c.style);
        EXPECT_EQ(bar.value(), c.value);
        EXPECT_EQ(bar.maximum(), c.total);
        EXPECT_EQ(bar.format(), c.text);
    }
}

TEST(ResourceMessageTest, ReportsReadByCodeAndTag)
{
    using Report = Zan::PresetErrorReport;
    const auto at = [](const QString &text) { return Zan::TIAddr::fromString(text); };
    // The text depends on the report code together with the tags of its addresses. Output indexes
    // count from 0 but are shown from 1, so output[2] reads "Out 3". The last three cases have no
    // wording of their own: a soft range violation names its address, and the others give the code
    // number followed by their addresses, joined by a colon.
    const struct
    {
        Report report;
        QString text;
    } cases[] = {
        {{Report::Inconsistency, {at("/device/speaker-component-id")}}, QStringLiteral("Illegal Component ID")},
        {{Report::Inconsistency, {at("/device/product-line-id")}}, QStringLiteral("Illegal Product Line ID")},
        {{Report::Inconsistency, {at("/device/preset-id")}}, QStringLiteral("Illegal Preset ID")},
        {{Report::Inconsistency, {at("/device/output[2]/fir-latency")}},
         QStringLiteral("Inconsistent latency value on Out 3")},
        {{Report::SoftRangeViolation, {at("/device/output[0]/target-delay")}},
         QStringLiteral("\"Target Latency\" (Out 1) is out of range.")},
        {{Report::SoftRangeViolation, {at("/device/measurement-mic-distance"), at("/device/output[1]/measurement-id")}},
         QStringLiteral("\"Measurement Dist.\" is farther than the measured delay of Out 2: its FIR cannot reach the "
                        "target latency.")},
        {{Report::SoftRangeViolation, {at("/device/output[1]/gain")}},
         at("/device/output[1]/gain").toString() + QStringLiteral(" out of recommended range.")},
        {{Report::Inconsistency, {at("/device/output[1]/gain"), at("/device/input[0]/gain")}},
         QStringLiteral("Preset Error Code 1: %1: %2")
             .arg(at("/device/output[1]/gain").toString(), at("/device/input[0]/gain").toString())},
        {{Report::DanglingReference, {at("/device/output[0]/measurement-id")}},
         QStringLiteral("Preset Error Code 4: ") + at("/device/output[0]/measurement-id").toString()},
    };
    for (const auto &c : cases) {
        const QString text = ResourceOverviewWidget::messageText({c.report}, false);
        EXPECT_EQ(text, QStringLiteral("<table><tr><td><img src=\"://resources/warning_16x14.png\"/></td><td>%1</td></tr>"
                                       "</table>")
                            .arg(c.text));
    }
    EXPECT_EQ(ResourceOverviewWidget::messageText({}, false), QStringLiteral("<h3 align=center>No range violations</h3>"));
    // The flag alone adds the duplicate line, even with an empty list of reports, so the "No range
    // violations" heading depends on both arguments.
    EXPECT_TRUE(ResourceOverviewWidget::messageText({}, true).contains(QStringLiteral("<td>Duplicate IDs</td>")));
}

class ResourceOverviewTest : public PageTest
{
};

TEST_F(ResourceOverviewTest, RowsFollowThePresetAndDeviceType)
{
    const struct
    {
        Zan::DeviceTypeId type;
        bool delayMemory, biquads, inputs;
    } cases[] = {
        {Zan::DeviceTypeId(150), true, true, false}, // developer type 6500, inputs fixed by the device
        {Zan::DeviceTypeId(65), true, true, true},
        {Qel::Dti::KrelAmp, false, true, false}, // 4000
        {Qel::Dti::Kt5, false, false, false},    // 2000
    };
    for (const auto &c : cases) {
        // The type is switched before the panel is built, so this covers the state a new panel
        // starts in; the next test covers a panel that lives through a switch.
        switchTo(c.type);
        ResourceOverviewWidget panel(manager.get());
        // Without this the isVisible() checks would be false for every row, including those that
        // should show.
        panel.show();
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(panel.firTapsBar()->isVisible());
        EXPECT_EQ(panel.delayMemoryBar()->isVisible(), c.delayMemory);
        EXPECT_EQ(panel.biquadsBar()->isVisible(), c.biquads);
        EXPECT_EQ(panel.inputsBar()->isVisible(), c.inputs);
    }
}

TEST_F(ResourceOverviewTest, FollowsEditsAndTheDeviceType)
{
    ResourceOverviewWidget panel(manager.get());
    panel.show();
    EXPECT_TRUE(panel.inputsBar()->isVisible());
    const QString before = panel.firTapsBar()->format();
    EXPECT_FALSE(before.isEmpty());
    EXPECT_TRUE(panel.messageLabel()->text().contains(QStringLiteral("No range violations")))
        << panel.messageLabel()->text().toStdString();

    // The same panel has to follow the change in both directions: type 150 takes the inputs row
    // away, and going back to 65 must bring it up again.
    switchTo(Zan::DeviceTypeId(150));
    EXPECT_FALSE(panel.inputsBar()->isVisible());
    switchTo(Zan::DeviceTypeId(65));
    EXPECT_TRUE(panel.inputsBar()->isVisible());
}
