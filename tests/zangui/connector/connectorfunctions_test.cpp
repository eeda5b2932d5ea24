/*
 * Checks the value conversions and the hiding checker that widgets use when bound to a preset,
 * first as plain calls, then through a connector over the fixture's preset. In the bound cases a
 * preset write passes through the second function given to setUiTransformationsForBox before it
 * reaches the widget, and an edit passes through the first on its way back. The widget is bound
 * with addBox before its conversions are set.
 */
#include "zangui/connector/connectorfunctions.h"

#include "connectorfixture.h"
#include "zan/preset/treetags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <gtest/gtest.h>

namespace {

using Zan::TIAddr;
using namespace ZanGui;

} // namespace

TEST(HideIfInvalidTest, hiddenWhereThePresetHasNoValue)
{
    const struct
    {
        const char *address;
        bool shown;
    } cases[] = {
        {"/device/input[1]/gain", true},
        {"/device/input[0]/mute", true},
        {"/device/input[5]/gain", false},
        {"/device/input[0]/nr", false},
    };
    ConnectorFixture w;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        auto *box = w.make<QDoubleSpinBox>();
        box->setRange(-200, 200);
        w.connector->addBoxWithChecker(box, TIAddr::fromString(c.address), hideIfInvalid);
        EXPECT_EQ(box->isVisible(), c.shown);
        // A shown box must also be enabled, so a checker that answered Disabled would fail here.
        // For a hidden box the enabled state is left open.
        if (c.shown) {
            EXPECT_TRUE(box->isEnabled());
        }
    }
}

TEST(InvertTest, negatesTheFlagBothWays)
{
    // An invalid QVariant converts to false, so its negation is true, and the string "true" is
    // read as a flag by QVariant's own conversion.
    const std::pair<QVariant, bool> cases[] = {
        {true, false}, {false, true}, {QVariant(), true}, {0, true}, {1, false}, {QStringLiteral("true"), false},
    };
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_EQ(invert(value), QVariant(expected));
    }

    // A box showing "active" over a mute flag: each side sees the other's negation.
    ConnectorFixture w;
    const TIAddr mute = TIAddr::fromString("/device/input[0]/mute");
    auto *active = w.make<QCheckBox>();
    w.connector->addBox(active, mute);
    w.connector->setUiTransformationsForBox(active, invert, invert);
    w.preset->writeValue(mute, true, false);
    EXPECT_FALSE(active->isChecked());
    // The click turns the unchecked box to checked, and invert(true) stores false.
    active->click();
    EXPECT_FALSE(w.preset->readValue(mute).toBool());
}

TEST(SwapSignTest, negatesTheValueAsADouble)
{
    const struct
    {
        QVariant value;
        double expected;
    } cases[] = {{QVariant(24), -24.0}, {QVariant(-18.5), 18.5}, {QVariant(QStringLiteral("3.5")), -3.5},
                 {QVariant(), -0.0}};
    for (const auto &c : cases) {
        const QVariant swapped = ZanGui::swapSign(c.value);
        EXPECT_EQ(swapped.userType(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(swapped.toDouble(), c.expected) << c.value.toString().toStdString();
    }
}

TEST(OrderConversionTest, rowIsTheStoredOrderLessOne)
{
    // Rows 0 to 15 stand for orders 1 to 16. An invalid QVariant converts to 0 and so gives order
    // 1.
    const std::pair<QVariant, int> toPreset[] = {{0, 1}, {3, 4}, {15, 16}, {QStringLiteral("7"), 8}, {QVariant(), 1}};
    for (const auto &[row, order] : toPreset)
        EXPECT_EQ(orderUiToPreset(row), QVariant(order)) << row.toString().toStdString();
    for (int order = 1; order <= 16; ++order)
        EXPECT_EQ(orderUiToPreset(orderPresetToUi(order)), QVariant(order));

    // An order box over the stored order: order 4 selects row 3, row 0 writes order 1.
    ConnectorFixture w;
    w.preset->setNChildren(TIAddr::fromString("/device"), Zan::OutputTag, 1);
    const TIAddr order = TIAddr::fromString("/device/output[0]/crossover-fir/order[1]");
    // Stops the test if the output does not exist, since the reads and writes below need the
    // address.
    ASSERT_TRUE(w.preset->hasAddress(order));
    auto *box = w.make<QComboBox>();
    for (int i = 1; i <= 16; ++i)
        box->addItem(QStringLiteral("%1 dB/Oct").arg(6 * i));
    w.connector->addBox(box, order);
    w.connector->setUiTransformationsForBox(box, orderUiToPreset, orderPresetToUi);
    w.preset->writeValue(order, 4, false);
    EXPECT_EQ(box->currentIndex(), 3);
    // The row has to differ from the current one, 3, because QComboBox signals no change when the
    // same index is set again.
    box->setCurrentIndex(0);
    EXPECT_EQ(w.preset->readValue(order).toInt(), 1);
}
