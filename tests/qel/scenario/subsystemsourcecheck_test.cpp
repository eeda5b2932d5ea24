/*
 * Feeds subsystemSourceWarnings() lists of systems, each with a subsystem index and an input
 * class, and compares the single warning it returns, or its absence, with the expected level and
 * text.
 */
#include "qel/scenario/subsystemsourcecheck.h"

#include <gtest/gtest.h>

namespace {

using Qel::Kep::InputClass;

TEST(SubsystemSourceCheck, WarningNamesEachMixingSystemsSubsystem)
{
    // Indexes 0, 1 and 2 have names; value() gives an empty string for any other index instead of
    // failing.
    const auto name = [](int output) { return QStringList{"Front", "Delay", "Sub"}.value(output); };
    const QString tail = QStringLiteral("<br/>contain both analog and digital sources.<br/>Some functions won't work properly.");
    // A name is listed again for each later system that differs from the first of its subsystem:
    // analog, digital, digital in Front gives "Front" twice. Names come in the order the mixing
    // shows up, so Sub precedes Front in the last case.
    const struct
    {
        const char *what;
        QVector<Qel::SubsystemSource> systems;
        QString text; // empty: no warning
    } cases[] = {
        {"no systems", {}, {}},
        {"one class per subsystem", {{0, InputClass::Analog}, {0, InputClass::Analog}, {1, InputClass::Digital}}, {}},
        {"two classes in Front", {{0, InputClass::Analog}, {1, InputClass::Digital}, {0, InputClass::Digital}},
         QStringLiteral("Subsystem(s) \"Front\"") + tail},
        {"a third system like the later one", {{0, InputClass::Analog}, {0, InputClass::Digital}, {0, InputClass::Digital}},
         QStringLiteral("Subsystem(s) \"Front\", \"Front\"") + tail},
        {"two subsystems", {{2, InputClass::Digital}, {0, InputClass::Analog}, {2, InputClass::Analog}, {0, InputClass::Other}},
         QStringLiteral("Subsystem(s) \"Sub\", \"Front\"") + tail},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Qel::DeviceObject::Warnings warnings = Qel::subsystemSourceWarnings(c.systems, name);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(warnings.isEmpty());
            continue;
        }
        // Must stop the test on an empty list, since first() below needs an element.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings.first().first, Qel::Kep::WarningLevel::Warning);
        EXPECT_EQ(warnings.first().second, c.text);
    }
}

} // namespace
