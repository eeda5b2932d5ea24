#include "qel/cuscon/virtualcuscon.h"

#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/sync/devicemanager.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;
using Zan::CusConCtlType;

namespace {

Zan::CusConCtlDefinition control(const char *name, CusConCtlType type, int nBands = 0)
{
    Zan::CusConCtlDefinition ctl;
    ctl.name = name;
    ctl.type = type;
    if (type == CusConCtlType::EqParametric)
        ctl.defaultValueEq = buildDefaultEq(nBands);
    return ctl;
}

QVariant gain(double dB)
{
    return QVariant::fromValue(qMakePair(false, dB));
}

class VirtualCusConTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.addControl(control("g", CusConCtlType::Gain));
        model.addControl(control("m", CusConCtlType::Mute));
        model.addControl(control("e", CusConCtlType::EqParametric, 3));
    }

    QStringList names() const
    {
        QStringList n;
        for (const Zan::CusConCtlDefinition &ctl : preview.definition().controls)
            n << ctl.qtName();
        return n;
    }
    double gainAt(int pos) const { return preview.values().ctlValues.at(pos).value.value<QPair<bool, double>>().second; }

    Qel::DeviceManager devices{nullptr, QHostAddress(QStringLiteral("127.0.0.1"))};
    DefinitionModel model{&devices, nullptr};
    VirtualCusCon preview{&model};
};

TEST_F(VirtualCusConTest, NeutralValuesAndFixedStates)
{
    const Zan::CusConValues &values = preview.values();
    ASSERT_EQ(values.ctlValues.size(), 3);
    EXPECT_FALSE(values.isBypass);
    EXPECT_EQ(values.ctlValues[0], (Zan::CusConValue{CusConCtlType::Gain, gain(0.0), false}));
    // A mute of the preview is settable: it starts unmuted, not without state.
    EXPECT_EQ(values.ctlValues[1].value.value<Zan::CusConMuteValue>(), Zan::CusConMuteValue::NotMuted);
    EXPECT_EQ(values.ctlValues[2].value.value<Zan::CusConEqValue>(), buildDefaultEq(3));
    EXPECT_EQ(preview.definitionState(), DefinitionState::Complete);
    EXPECT_EQ(preview.valueState(), ValueState::InSync);
    EXPECT_TRUE(preview.devices().isEmpty());
    EXPECT_EQ(preview.definition().displayName(), QStringLiteral("preview"));
    EXPECT_EQ(preview.definition().colour, QColor(Qt::blue));
}

TEST_F(VirtualCusConTest, ValuesFollowTheRowsOfTheTable)
{
    QSignalSpy rebuilt(&preview, &VirtualCusCon::definitionChanged);
    preview.setValue(0, gain(-3.0));
    model.addControl(control("h", CusConCtlType::Gain));
    preview.setValue(3, gain(-6.0));

    // A renamed control keeps every value; the preview's name stays.
    model.setData(model.index(0, 0), QStringLiteral("Main"), Qt::EditRole);
    EXPECT_EQ(names(), (QStringList{"Main", "m", "e", "h"}));
    EXPECT_EQ(gainAt(0), -3.0);
    EXPECT_EQ(preview.definition().displayName(), QStringLiteral("preview"));
    EXPECT_GE(rebuilt.count(), 2);

    // Removing rows 1 to 2 keeps the values of the first and the last control.
    model.index(2, 2).data(DefinitionModel::CellActionRole).value<QAction *>()->trigger();
    model.index(1, 2).data(DefinitionModel::CellActionRole).value<QAction *>()->trigger();
    EXPECT_EQ(names(), (QStringList{"Main", "h"}));
    EXPECT_EQ(gainAt(0), -3.0);
    EXPECT_EQ(gainAt(1), -6.0);
    preview.setBypassCtl(1, true);
    preview.setBypassCusCon(true);
    EXPECT_TRUE(preview.values().ctlValues[1].isBypass);
    EXPECT_TRUE(preview.values().isBypass);

    // A reset of the table resets the values.
    Zan::CusConDefinition stored(QStringLiteral("Stored"), Qt::red);
    stored.addControl(control("s", CusConCtlType::Gain));
    model.restoreStateFromDefinition(stored);
    EXPECT_EQ(names(), QStringList{"s"});
    EXPECT_EQ(gainAt(0), 0.0);
}

TEST_F(VirtualCusConTest, EqDefaultness)
{
    QSignalSpy defaultness(&preview, &VirtualCusCon::eqDefaultnessStateChanged);
    EXPECT_FALSE(preview.hasEqNonDefaultValues(2));
    // Set through the preview, even to the default bands: no longer default.
    preview.setValue(2, QVariant::fromValue(buildDefaultEq(3)));
    EXPECT_TRUE(preview.hasEqNonDefaultValues(2));
    EXPECT_EQ(defaultness.count(), 1);
    preview.setValue(2, QVariant::fromValue(buildDefaultEq(2)));
    EXPECT_EQ(defaultness.count(), 1);

    // A new band count resets the value to the new default.
    model.setData(model.index(2, 0), 6, DefinitionModel::NEqBandsRole);
    EXPECT_EQ(preview.values().ctlValues[2].value.value<Zan::CusConEqValue>().nBands(), 6);
    EXPECT_FALSE(preview.hasEqNonDefaultValues(2));
    EXPECT_EQ(defaultness.count(), 2);

    // Values taken over are compared afresh once the cache is cleared; a mute keeps its setting, and one
    // without a state (or a partial one) is taken as unmuted.
    Zan::CusConValues taken = preview.values();
    taken.ctlValues[1].value = QVariant::fromValue(Zan::CusConMuteValue::Muted);
    taken.ctlValues[2].value = QVariant::fromValue(buildDefaultEq(4));
    preview.setValues(taken);
    EXPECT_EQ(preview.values().ctlValues[1].value.value<Zan::CusConMuteValue>(), Zan::CusConMuteValue::Muted);
    for (Zan::CusConMuteValue unknown : {Zan::CusConMuteValue::NoState, Zan::CusConMuteValue::PartiallyMuted}) {
        Zan::CusConValues stateless = preview.values();
        stateless.ctlValues[1].value = QVariant::fromValue(unknown);
        preview.setValues(stateless);
        EXPECT_EQ(preview.values().ctlValues[1].value.value<Zan::CusConMuteValue>(), Zan::CusConMuteValue::NotMuted);
    }
    preview.setValues(taken);
    model.addControl(control("late", CusConCtlType::Delay)); // clears the cache
    EXPECT_TRUE(preview.hasEqNonDefaultValues(2));
    EXPECT_EQ(defaultness.count(), 2);
}

} // namespace
