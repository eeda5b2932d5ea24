/*
 * Checks the text and the equality of a RiggingSummary, the choice of a filterset by part counts
 * and the wording of the beam filter states. speaker(), frame() and rule() build single parts, and
 * summary() puts components into a system with a fixed id, name and manufacturer, so a test varies
 * just what it is about. The display text depends on the default QLocale, which the whole process
 * shares, so the test that changes it saves it first and puts it back.
 */
#include "qel/speakers/filtersetruledescription.h"
#include "qel/speakers/filterstatetext.h"
#include "qel/speakers/riggingsummary.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

using Qel::RiggingComponent;
using Qel::RiggingSummary;
using ComponentId = DsdId::IdType<DsdId::ComponentPhantom>;

namespace {

// setting is an index into settings and may lie outside it, since the display text has a wording
// for that case. Two speakers with the default id count as the same part.
RiggingComponent speaker(const QString &name, double angle, double gain, int setting, const QStringList &settings,
                         const QString &id = QStringLiteral("acme.box"))
{
    Qel::SpeakerComponentDescription d;
    d.geometry.name = name;
    d.geometry.id = ComponentId(id);
    d.filterSettings = settings;
    RiggingComponent c;
    c.element = d;
    c.mountAngle = angle;
    c.gain = gain;
    c.filterSetting = setting;
    return c;
}

// Leaves angle, gain and filter setting at their defaults. The display line of a frame ends after
// the angle, with no brackets.
RiggingComponent frame(const QString &name, const QString &id = QStringLiteral("acme.grid"))
{
    Qel::FrameDescription f;
    f.geometry.name = name;
    f.geometry.id = ComponentId(id);
    RiggingComponent c;
    c.element = f;
    return c;
}

RiggingSummary summary(int category, const QVector<RiggingComponent> &components)
{
    RiggingSummary s;
    s.systemDescription.id = DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("acme.sys"));
    s.systemDescription.name = QStringLiteral("X");
    s.systemDescription.manufacturer = QStringLiteral("M");
    s.systemDescription.systemCategory = category;
    s.components = components;
    return s;
}

// Goes through the JSON constructor, so a condition of the wrong type throws from here. Without
// ifContains the key is left out, which gives a rule with no condition.
Qel::FiltersetRuleDescription rule(const QString &filterset, const QJsonObject &ifContains = QJsonObject())
{
    QJsonObject o{{QStringLiteral("use_filterset"), filterset}};
    if (!ifContains.isEmpty())
        o.insert(QStringLiteral("if_contains"), ifContains);
    return Qel::FiltersetRuleDescription(Zan::JsonObjWithPath(o, Zan::JsonPath(QStringLiteral("r"))));
}

} // namespace

TEST(RiggingSummaryTest, displayStringOfTheExample)
{
    // A default constructed QLocale takes the default of the moment, so this copy has to be made
    // before the change.
    const QLocale saved;
    // Numbers are written by the default locale. Fixing it keeps the decimal point in the expected
    // texts the same on each machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Filter setting 1 is the second entry, "Short".
    RiggingSummary s = summary(0, {frame(QStringLiteral("Grid")),
                                   speaker(QStringLiteral("Box"), -1.5, 0, 1, {QStringLiteral("Long"), QStringLiteral("Short")})});
    s.isManualPinpoint = true;
    s.pinpoint = 2;
    EXPECT_EQ(s.toDisplayString(), QStringLiteral("X (M)\npinpoint set to 2\n---\nGrid @ 0.0\u00b0\nBox @ -1.5\u00b0 (Short, 0.0 dB)"));

    struct Case { RiggingComponent element; int category; QString line; };
    const QStringList two{QStringLiteral("Long"), QStringLiteral("Short")};
    // Categories 0 to 2 show the brackets, 3 and 4 drop them. A single setting is not named, as in
    // "(-3.0 dB)". With two settings the valid indices are 0 and 1, so -1 and 2 both read as
    // unknown. The last case has a placeholder as name: "%2" must come through as it is and not be
    // filled with a later value.
    const Case cases[] = {
        {speaker(QStringLiteral("Box"), 2, -3, 0, {QStringLiteral("Only")}), 0, QStringLiteral("Box @ 2.0\u00b0 (-3.0 dB)")},
        {speaker(QStringLiteral("Box"), 2, 1.3, -1, two), 0, QStringLiteral("Box @ 2.0\u00b0 (UNKNOWN FILTER SETTING, 1.3 dB)")},
        {speaker(QStringLiteral("Box"), 2, 0, 2, two), 2, QStringLiteral("Box @ 2.0\u00b0 (UNKNOWN FILTER SETTING, 0.0 dB)")},
        {speaker(QStringLiteral("Box"), 2, 0, 0, two), 3, QStringLiteral("Box @ 2.0\u00b0")},
        {speaker(QStringLiteral("Box"), 2, 0, 0, two), 4, QStringLiteral("Box @ 2.0\u00b0")},
        {speaker(QStringLiteral("%2"), 2, 0, 0, {QStringLiteral("%1")}), 1, QStringLiteral("%2 @ 2.0\u00b0 (0.0 dB)")},
    };
    // No line about the pinpoint is expected, because these summaries don't have it set by hand.
    for (const Case &c : cases)
        EXPECT_EQ(summary(c.category, {c.element}).toDisplayString(), QStringLiteral("X (M)\n---\n") + c.line) << c.line.toStdString();

    // The same numbers with a decimal comma. With no settings at all, the gain stands alone in the
    // brackets.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(summary(0, {speaker(QStringLiteral("Box"), -1.5, 2, 0, {})}).toDisplayString(),
              QStringLiteral("X (M)\n---\nBox @ -1,5\u00b0 (2,0 dB)"));
    // Nothing but EXPECT checks stands between the change and this line, so a failed check can't
    // skip the restore.
    QLocale::setDefault(saved);

    // Empty names get a placeholder text, and the line of dashes stays even with no components
    // below it.
    RiggingSummary unknown;
    EXPECT_EQ(unknown.toDisplayString(), QStringLiteral("-- unknown -- (-- unknown --)\n---"));
    RiggingSummary placeholders = summary(0, {});
    placeholders.systemDescription.name = QStringLiteral("A%2");
    EXPECT_EQ(placeholders.toDisplayString(), QStringLiteral("A%2 (M)\n---"));
}

TEST(RiggingSummaryTest, equalityComparesIdsAnglesGainsAndSettings)
{
    // The changes below rely on this order: component 0 is the frame, component 1 the speaker.
    const RiggingSummary base = summary(0, {frame(QStringLiteral("Grid")), speaker(QStringLiteral("Box"), 1, 0, 0, {})});
    EXPECT_EQ(base, base);
    struct Case { std::function<void(RiggingSummary &)> change; };
    // Each entry alters one thing, so a field that the comparison passes over shows up by its
    // index.
    const std::function<void(RiggingSummary &)> changes[] = {
        [](RiggingSummary &s) { s.systemDescription.id = {}; },
        [](RiggingSummary &s) { s.systemDescription.id = DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("acme.other")); },
        [](RiggingSummary &s) { s.isManualPinpoint = true; },
        [](RiggingSummary &s) { s.pinpoint = 1; },
        [](RiggingSummary &s) { s.components.removeLast(); },
        [](RiggingSummary &s) { s.components[1].mountAngle = 2; },
        [](RiggingSummary &s) { s.components[1].gain = 1; },
        [](RiggingSummary &s) { s.components[1].filterSetting = 1; },
        [](RiggingSummary &s) { s.components[0] = frame(QStringLiteral("Grid"), QStringLiteral("acme.grid2")); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // Starts from a new copy each time; otherwise a change from an earlier round would hide
        // one that is ignored.
        RiggingSummary changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << i;
    }
    // A summary without a system id equals nothing, not even itself; nor do elements without ids.
    RiggingSummary noId = base;
    noId.systemDescription.id = {};
    EXPECT_FALSE(noId == noId);
    RiggingSummary noElementId = summary(0, {frame(QStringLiteral("Grid"), QString())});
    EXPECT_FALSE(noElementId == noElementId);
}

TEST(FiltersetRuleTest, rulesPickByPartCounts)
{
    const RiggingComponent x = speaker(QStringLiteral("X"), 0, 0, 0, {}, QStringLiteral("acme.x"));
    RiggingSummary one = summary(3, {x, frame(QStringLiteral("Grid"))});
    // The frame between the boxes shows that equal parts are counted wherever they stand.
    RiggingSummary three = summary(3, {x, x, frame(QStringLiteral("Grid")), x});
    // The count is a minimum, not an exact number: the rule asks for 2 of "acme.x", fails with 1
    // and applies with 3.
    const Qel::FiltersetRuleDescription a = rule(QStringLiteral("acme.A"), QJsonObject{{QStringLiteral("acme.x"), 2}});
    const Qel::FiltersetRuleDescription b = rule(QStringLiteral("acme.B"));
    EXPECT_TRUE(b.appliesToRigging(one));
    EXPECT_FALSE(a.appliesToRigging(one));
    EXPECT_TRUE(a.appliesToRigging(three));
    // The first rule that applies wins. For three boxes both rules apply and "acme.A" is taken, as
    // it comes first; for one box the choice falls through to "acme.B".
    one.systemDescription.filtersetRules = {a, b};
    three.systemDescription.filtersetRules = {a, b};
    EXPECT_EQ(Qel::findFiltersetByRules(one).toString(), QStringLiteral("acme.B"));
    EXPECT_EQ(Qel::findFiltersetByRules(three).toString(), QStringLiteral("acme.A"));
    // With no unconditional rule at the end the search may find nothing, which gives an empty id.
    one.systemDescription.filtersetRules = {a};
    EXPECT_TRUE(Qel::findFiltersetByRules(one).isEmpty());
    // A fraction counts as 0 parts: always met.
    EXPECT_TRUE(rule(QStringLiteral("acme.C"), QJsonObject{{QStringLiteral("acme.y"), 1.5}}).appliesToRigging(summary(3, {})));
    // Text in place of a number is refused while the rule is read, before a rigging is involved.
    EXPECT_THROW(rule(QStringLiteral("acme.D"), QJsonObject{{QStringLiteral("acme.x"), QStringLiteral("2")}}), Zan::ConfigurationErrorJP);
}

TEST(FilterStateTextTest, everyStateHasItsText)
{
    using Qel::Kep::FilterState;
    // The state is cast from a plain number, so numbers without a text of their own can be tried:
    // 4 follows right after the run from -1 to 3, and 42 lies in the gap before 100.
    struct Case { int value; const char *text; };
    const Case cases[] = {
        {-1, "Beam filters not initialized"},
        {0, "Beam filters off"},
        {1, "Beam filters computed for this scenario"},
        {2, "Scenario changed since beam filters computed"},
        {3, "Beam filters active, not based on scenario"},
        {100, "Beam filters active, computed by an older version"},
        {101, "Beam filters active, computed by a newer version"},
        {42, "Beam filters in unknown state"},
        {4, "Beam filters in unknown state"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qel::Kep::filterStateToDisplayString(FilterState(c.value)), QString::fromLatin1(c.text)) << c.value;
}
