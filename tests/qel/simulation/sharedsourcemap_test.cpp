#include "scenariobuildfixture.h"

#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingsnapshot.h"
#include "qel/scenario/signalsources.h"

namespace {

const QString Line = QStringLiteral("acme.rig.line");
const QString Single = QStringLiteral("acme.rig.single");
const QString Analog = QStringLiteral("hwi.3");
const QString Aes = QStringLiteral("hwi.7");
const QString In = QStringLiteral("component.0");

QPair<int, QString> out(int amplifier, int output)
{
    return {amplifier, QStringLiteral("amp.%1").arg(output)};
}

// One build keeps one source map for every system; what it answers must be what a map of each system's
// own gives, whichever systems were asked before (the kept amplifier outputs are shared).
class SharedSourceMapTest : public ScenarioBuildTest
{
};

TEST_F(SharedSourceMapTest, AnswersAsEachSystemsOwnMap)
{
    // Two amplifiers: input 0 analog, 1 AES, 2 the summed AES pair; outputs play inputs 0, 1, 2, 0.
    const int first = addAmp2({Zan::InputAnalog1, Zan::InputAes1, Zan::InputAesSum}, {0, 1, 2, 0});
    const int second = addAmp2({Zan::InputAnalog1, Zan::InputAes1, Zan::InputAesSum}, {1, 1, 2, 0});
    const int lineA = addSystem(Line, QString(), QStringLiteral("line A"));
    const int lineB = addSystem(Line, QString(), QStringLiteral("line B"));
    const int mixed = addSystem(Line, QString(), QStringLiteral("mixed"));
    const int partly = addSystem(Line, QString(), QStringLiteral("partly fed"));
    const int singleA = addSystem(Single, QString(), QStringLiteral("single A"));
    const int singleB = addSystem(Single, QString(), QStringLiteral("single B"));
    const int fromMatrix = addSystem(Single, QString(), QStringLiteral("from the matrix"));
    manager->reloadModels();
    const int delay = addSubsystem(QStringLiteral("Delay"));
    putInSubsystem(lineB, delay);
    putInSubsystem(singleB, delay);
    const QStringList lineInputs = system(lineA)->availableInputs();
    ASSERT_EQ(lineInputs.size(), 3);
    // The amplifiers feed each other: a routing loop the walk back from a system does not follow.
    feed(first, {{VirtualMatrix, QStringLiteral("vm.direct")}, {second, QStringLiteral("amp.3")}}, {Analog, Aes});
    feed(second, {{first, QStringLiteral("amp.3")}, {VirtualMatrix, QStringLiteral("vm.direct")}}, {Analog, Aes});
    feed(lineA, {out(first, 0), out(first, 0), out(first, 0)}, lineInputs);
    feed(lineB, {out(first, 0), out(first, 1), out(first, 2)}, lineInputs); // shares amp.0 with line A
    feed(mixed, {out(first, 0), out(second, 0), out(second, 2)}, lineInputs); // analog and AES
    feed(partly, {out(second, 1), out(second, 1)}, lineInputs.mid(0, 2));
    feed(singleA, {out(second, 1)}, {In});
    feed(singleB, {out(first, 2)}, {In});
    // A second row into an input: the first one still wins.
    addRoute(second, QStringLiteral("amp.0"), lineA, lineInputs.at(0));
    manager->reloadModels();

    const QVector<int> ids = {lineA, lineB, mixed, partly, singleA, singleB, fromMatrix};
    bool anySources = false;
    // Asked in both orders, each system more than once (as a build does: its class, then its sources);
    // the rows into the inputs found by the routing model or in a snapshot of its rows (as a build
    // finds them).
    const Qel::Kep::RoutingSnapshot rows(manager->part<Qel::RoutingModel>());
    for (const int variant : {0, 1, 2, 3}) {
        const bool reversed = variant & 1;
        const bool fromSnapshot = variant & 2;
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        SCOPED_TRACE(fromSnapshot ? "rows of a snapshot" : "rows of the model");
        int reads = 0;
        Qel::Kep::SourceMap shared(
            [&reads](const Qel::LoudspeakerSystemObject *s) {
                ++reads;
                return s->availableInputs();
            },
            fromSnapshot ? &rows : nullptr);
        for (int i = 0; i < ids.size(); ++i) {
            const Qel::LoudspeakerSystemObject *s = system(ids.at(reversed ? ids.size() - 1 - i : i));
            ASSERT_TRUE(s);
            SCOPED_TRACE(s->name().toStdString());
            EXPECT_EQ(Qel::Kep::inputClassForSpeaker(s, shared), Qel::Kep::inputClassForSpeaker(s));
            EXPECT_EQ(Qel::Kep::dspInsForSpeaker(s, shared), Qel::Kep::dspInsForSpeaker(s));
            const auto types = Qel::Kep::dspHwInsForSpeaker(s, shared);
            const auto own = Qel::Kep::dspHwInsForSpeaker(s);
            EXPECT_EQ(types, own);
            for (auto *amplifier : own.uniqueKeys())
                EXPECT_EQ(types.values(amplifier), own.values(amplifier)); // duplicates and their order
            Qel::Kep::SourceMap fresh;
            EXPECT_EQ(shared.sourcesOf(s), fresh.sourcesOf(s));
            anySources = anySources || !own.isEmpty();
        }
        EXPECT_EQ(reads, ids.size()); // each system's inputs read once
    }
    EXPECT_TRUE(anySources);
    // The fixture's systems are what it says: some fed, the partly fed and the matrix's not.
    EXPECT_FALSE(Qel::Kep::dspHwInsForSpeaker(system(mixed)).isEmpty());
    EXPECT_TRUE(Qel::Kep::dspHwInsForSpeaker(system(partly)).isEmpty());
    EXPECT_TRUE(Qel::Kep::dspHwInsForSpeaker(system(fromMatrix)).isEmpty());
    EXPECT_EQ(Qel::Kep::inputClassForSpeaker(system(mixed)), Qel::Kep::InputClass::Other);
}

} // namespace
