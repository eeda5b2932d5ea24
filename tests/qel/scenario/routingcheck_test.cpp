/*
 * Tests checkRouting() on plain rows and devices, without a database or models. Every case starts
 * from a complete routing or an empty one, and most change one detail. The returned state is
 * compared first, then the captured debug log is searched for the text that explains it. Where a
 * table has several faults, the expected state also shows which one outweighs the other.
 */
#include "qel/scenario/routingcheck.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Qel::RoutingCheck;
using Qel::RoutingCheckRow;

// The virtual matrix, an amplifier with two hardware inputs and two outputs, a speaker with two
// component inputs.
const QVector<Qel::RoutingCheckDevice> Devices = {
    {1, QStringLiteral("Virtual Matrix"), {}, {QStringLiteral("vm.direct")}},
    {2, QStringLiteral("Amp"), {QStringLiteral("hwi.3"), QStringLiteral("hwi.7")},
     {QStringLiteral("amp.0"), QStringLiteral("amp.1")}},
    {3, QStringLiteral("Top"), {QStringLiteral("component.0"), QStringLiteral("component.1")}, {}},
};

// Feeds each of the four offered inputs exactly once. Outputs may be shared, as vm.direct and
// amp.0 are, or stay unused like amp.1; neither makes the routing incomplete.
QVector<RoutingCheckRow> complete()
{
    return {
        {1, QStringLiteral("vm.direct"), 2, QStringLiteral("hwi.3")},
        {1, QStringLiteral("vm.direct"), 2, QStringLiteral("hwi.7")},
        {2, QStringLiteral("amp.0"), 3, QStringLiteral("component.0")},
        {2, QStringLiteral("amp.0"), 3, QStringLiteral("component.1")},
    };
}

TEST(RoutingCheck, Cases)
{
    struct Case
    {
        const char *name;
        QVector<RoutingCheckRow> rows;
        QVector<Qel::RoutingCheckDevice> devices;
        RoutingCheck expected;
        std::vector<const char *> log; // pieces of one debug line, or none
        const char *absent;           // a text no line may hold
    };
    QVector<RoutingCheckRow> missingIn = complete();
    // This also leaves hwi.7 without a source, yet the result is Inconsistent and not Incomplete:
    // an unknown device outweighs an unfed input.
    missingIn[1].inDeviceId = 9;
    QVector<RoutingCheckRow> missingOut = complete();
    missingOut[3].outDeviceId = 8;
    QVector<RoutingCheckRow> badInPort = complete();
    // Appended and not substituted, so all real inputs stay fed and the unknown port alone makes
    // the routing Incomplete.
    badInPort << RoutingCheckRow{1, QStringLiteral("vm.direct"), 2, QStringLiteral("hwi.9")};
    QVector<RoutingCheckRow> badOutPort = complete();
    badOutPort[2].outPortId = QStringLiteral("amp.5");
    QVector<RoutingCheckRow> duplicate = complete();
    // Now component.0 has two rows and component.1 has none. The duplicate decides the result, and
    // no missing routing may be logged beside it.
    duplicate[3].inPortId = QStringLiteral("component.0");
    // The row with the unknown port comes before the second row into hwi.3, so the check has to go
    // on after the former to find the duplicate, which then raises the result to Inconsistent.
    QVector<RoutingCheckRow> badPortAndDuplicate = badInPort;
    badPortAndDuplicate << complete().first();
    QVector<RoutingCheckRow> oneMissing = complete();
    oneMissing.removeLast();

    // An empty table is judged by the devices: with the amplifier and speaker present their inputs
    // wait, while the virtual matrix alone has no inputs and is complete.
    const Case cases[] = {
        {"empty, inputs wait", {}, Devices, RoutingCheck::Incomplete, {"Missing routing for:", "Amp", "hwi.3"}, nullptr},
        {"empty, no inputs", {}, {Devices.first()}, RoutingCheck::Complete, {}, "routing"},
        {"complete", complete(), Devices, RoutingCheck::Complete, {}, "routing"},
        {"output feeds several inputs", complete(), Devices, RoutingCheck::Complete, {}, "Non-unique"},
        {"missing in-device", missingIn, Devices, RoutingCheck::Inconsistent, {"Routing misses in-device:", "9"},
         nullptr},
        {"missing out-device", missingOut, Devices, RoutingCheck::Inconsistent, {"Routing misses out-device:", "8"},
         nullptr},
        {"in-port not offered", badInPort, Devices, RoutingCheck::Incomplete,
         {"Routing to non-existent in-port:", "hwi.9"}, nullptr},
        {"out-port not offered", badOutPort, Devices, RoutingCheck::Incomplete,
         {"Routing to non-existent out-port:", "amp.5"}, nullptr},
        {"two rows into one input", duplicate, Devices, RoutingCheck::Inconsistent,
         {"Non-unique routing for:", "Top", "component.0", "(count= 2 )"}, "Missing routing"},
        {"port not offered, then a duplicate", badPortAndDuplicate, Devices, RoutingCheck::Inconsistent,
         {"Non-unique routing for:", "Amp", "hwi.3"}, nullptr},
        {"one input unconnected", oneMissing, Devices, RoutingCheck::Incomplete,
         {"Missing routing for:", "Top", "component.1"}, nullptr},
    };
    for (const Case &c : cases) {
        LogCapture log;
        EXPECT_EQ(Qel::checkRouting(c.rows, c.devices), c.expected) << c.name;
        if (!c.log.empty()) {
            bool found = false;
            for (const QString &line : log.messages({QtDebugMsg})) {
                // All pieces must occur in the same line and in the given order. Each search
                // starts where the previous piece was found, so "Top" has to come before
                // "component.0".
                int from = 0;
                bool all = true;
                for (const char *piece : c.log) {
                    from = line.indexOf(QString::fromUtf8(piece), from);
                    if (from < 0) {
                        all = false;
                        break;
                    }
                }
                found = found || all;
            }
            EXPECT_TRUE(found) << c.name << "\n" << log.text().toStdString();
        }
        // Looks through the whole captured log, not only the line matched above.
        if (c.absent) {
            EXPECT_FALSE(log.text().contains(QString::fromUtf8(c.absent))) << c.name << "\n" << log.text().toStdString();
        }
    }
}

} // namespace
