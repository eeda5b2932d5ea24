/*
 * Checks the queries that AbstractCusCon answers from a definition, and the fixed numbering of the
 * controller state enums. A minimal subclass hands out a definition that the tests fill directly,
 * so counts, names and types come from the base class reading it through the virtual definition().
 * Positions outside the definition must throw, while the bypass position has a name of its own.
 * The enum test needs no controller and reads the names and values from Qt's meta-object data.
 */
#include "qel/cuscon/abstractcuscon.h"

#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The smallest controller: a fixed definition, nothing else.
class FixedCusCon : public Qel::Cus::AbstractCusCon
{
public:
    // Returns a reference to the public member, so controls a test adds to def later are seen by
    // the next query.
    const Zan::CusConDefinition &definition() const override { return def; }
    const Zan::CusConValues &values() const override { return vals; }
    const QSet<Zan::Device *> &devices() const override { return devs; }
    void setValue(int, QVariant) override {}
    void setBypassCtl(int, bool) override {}
    void setBypassCusCon(bool) override {}
    Qel::Cus::DefinitionState definitionState() const override { return Qel::Cus::DefinitionState::Complete; }
    Qel::Cus::ValueState valueState() const override { return Qel::Cus::ValueState::InSync; }
    QSet<Zan::Device *> devicesWithOverflowForControl(int) const override { return {}; }
    Zan::Device *deviceForUid(Zan::DeviceUniqueId) const override { return nullptr; }

    Zan::CusConDefinition def;
    Zan::CusConValues vals;
    QSet<Zan::Device *> devs;
};

TEST(AbstractCusConQueries, NamesTypesAndBounds)
{
    FixedCusCon empty;
    EXPECT_EQ(empty.nCtls(), 0);
    // The bypass position is no entry of the definition, so it has a name even when there are no
    // controls, whereas position 0 throws.
    EXPECT_EQ(empty.controlName(Qel::Cus::AbstractCusCon::SpecialPosBypass), QStringLiteral("Bypass"));
    EXPECT_THROW(empty.controlType(0), std::out_of_range);
    EXPECT_THROW(empty.controlName(0), std::out_of_range);

    FixedCusCon two;
    Zan::CusConCtlDefinition gain;
    // The name is stored as Latin-1 bytes: 0xfc and 0xdf must come back as U+00FC and U+00DF.
    // Reading them as UTF-8 would fail, as they form no valid sequence.
    gain.name = "Gr\xfc\xdf";
    gain.type = Zan::CusConCtlType::Gain;
    two.def.addControl(gain);
    Zan::CusConCtlDefinition eq;
    eq.name = "Tone";
    eq.type = Zan::CusConCtlType::EqParametric;
    two.def.addControl(eq);
    EXPECT_EQ(two.nCtls(), 2);
    EXPECT_EQ(two.controlName(0), QStringLiteral("Gr\u00fc\u00df"));
    EXPECT_EQ(two.controlType(1), Zan::CusConCtlType::EqParametric);
    // With two controls the valid positions are 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(two.controlType(2), std::out_of_range);
    EXPECT_THROW(two.controlType(-1), std::out_of_range);
    EXPECT_THROW(two.controlName(-2), std::out_of_range);
}

TEST(AbstractCusConStates, NumbersAndNamesAreFixed)
{
    struct Case {
        QMetaEnum meta;
        std::vector<const char *> names;
    };
    // The position of a name in its list is the value it must have, for example "InSync" is 2.
    // Inserting, reordering or renaming a state therefore fails here.
    const Case cases[] = {
        {QMetaEnum::fromType<Qel::Cus::DefinitionState>(),
         {"Empty", "CtlsComplete", "Inconsistent", "Complete", "PartiallyOffline", "Offline", "BeingErased", "Erased"}},
        {QMetaEnum::fromType<Qel::Cus::ValueState>(), {"OutOfSync", "Syncing", "InSync", "InSyncConflict", "CmdsQueued"}},
        {QMetaEnum::fromType<Qel::Cus::SyncLossReason>(), {"Unknown", "UnreadableFormat"}},
    };
    for (const Case &c : cases) {
        // The count catches a state added at the end, which the loop below would never look up. A
        // name that no longer exists gives -1 from keyToValue and so can't match its index.
        ASSERT_EQ(c.meta.keyCount(), int(c.names.size()));
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(c.meta.keyToValue(c.names[i]), int(i)) << c.names[i];
    }
}

} // namespace
