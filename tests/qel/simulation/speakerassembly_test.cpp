/*
 * Tests how component radiators become one speaker, first on hand-made pistons and then on whole
 * loudspeaker systems. The piston tests call Qel::assembleSpeaker and tell elements apart by their
 * radius, which shows where each one ended up. The system tests call
 * Qel::buildSpeakerFromComponents and compare its speaker with one from plainSpeaker, a
 * straightforward second implementation kept here, which collects the parts and hands them to
 * plainAssembly. Radiators arrive through futures, so the last test also drives the event loop to
 * see what happens when a future ends empty.
 */
#include "qel/simulation/simulationerror.h"
#include "qel/simulation/speakerassembly.h"

#include "qel/speakers/speakercomponentdescription.h"
#include "support/logcapture.h"
#include "support/riggedsystemsfixture.h"
#include "support/samebits.h"

#include "zan/acoustics/pistonradiator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFutureInterface>

#include <cmath>
#include <typeinfo>

namespace {

using Qel::ComponentRadiator;

// A composite of n pistons, element i of radius 0.01 * (i + 1) so that elements can be told apart.
Zan::CompositeRadiator pistons(int n)
{
    Zan::CompositeRadiator composite;
    for (int i = 0; i < n; ++i)
        composite.addRadiator(std::make_unique<Zan::PistonRadiator>(0.01 * (i + 1)));
    return composite;
}

// The cast is to a reference, so an element of another type throws std::bad_cast instead of
// yielding a null pointer.
double radiusOf(const Zan::Radiator *radiator)
{
    return dynamic_cast<const Zan::PistonRadiator &>(*radiator).radius();
}

// An index past the end throws from at(), and a radiator that is not a composite throws from the
// cast, so a test stops there with an exception.
const Zan::CompositeRadiator &compositeAt(const Zan::AudioSystem::Speaker &speaker, std::size_t i)
{
    return dynamic_cast<const Zan::CompositeRadiator &>(*speaker.radiators.at(i));
}

TEST(SpeakerAssemblyTest, RadiatorsPerComponentInputOrElement)
{
    // The three angles and three coordinates all differ, so a swapped pair would show. The checks
    // below read back y = 2 and the sine of the second angle, 0.2, as the one about Z.
    const Zan::AffineTransformation placement(0.1, 0.2, 0.3, Zan::Point{1.0, 2.0, 3.0}, false);
    // The gain goes in as decibels and is read back as a factor: -6 dB is 10^(-0.3), about 0.501.
    const double minus6dB = std::pow(10.0, -6.0 / 20.0);
    const struct
    {
        const char *name;
        int nElements;
        QVector<QVector<int>> inputs;
        bool beam;
        QVector<QVector<int>> radiiIndicesPerRadiator; // which elements each radiator holds
        // The factor expected on each radiator; 1.0 means the component's gain was not applied.
        double normalizeGain;
    } cases[] = {
        {"a plain component is one radiator with the component gain", 3, {}, false, {{0, 1, 2}}, minus6dB},
        {"inputs [[0, 1], [2]] split the elements in two", 3, {{0, 1}, {2}}, false, {{0, 1}, {2}}, minus6dB},
        {"inputs [[0]] drop the elements no input routes", 3, {{0}}, false, {{0}}, minus6dB},
        {"a beam-steered system has one radiator per element, without gain", 16, {}, true,
         {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, {14}, {15}}, 1.0},
        {"beam steering ignores the inputs", 3, {{0, 1}}, true, {{0}, {1}, {2}}, 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ComponentRadiator> components;
        // The -6 dB is passed in each case, also with beam steering, so the 1.0 expected there
        // shows that the gain is left out and not merely zero.
        components.push_back({pistons(c.nElements), placement, -6.0, c.inputs});
        const Zan::AudioSystem::Speaker speaker = Qel::assembleSpeaker(std::move(components), c.beam, {});
        // The radiator count has to match before the loop, which uses the expected list's indices
        // on the speaker.
        ASSERT_EQ(speaker.radiators.size(), std::size_t(c.radiiIndicesPerRadiator.size()));
        for (int r = 0; r < c.radiiIndicesPerRadiator.size(); ++r) {
            const Zan::CompositeRadiator &composite = compositeAt(speaker, std::size_t(r));
            ASSERT_EQ(composite.radiators().size(), std::size_t(c.radiiIndicesPerRadiator[r].size()));
            for (int e = 0; e < c.radiiIndicesPerRadiator[r].size(); ++e)
                EXPECT_DOUBLE_EQ(radiusOf(composite.radiators()[std::size_t(e)].get()),
                                 0.01 * (c.radiiIndicesPerRadiator[r][e] + 1));
            EXPECT_NEAR(composite.normalizeGain(), c.normalizeGain, 1e-12);
            EXPECT_EQ(composite.transformation().origin().y, 2.0);
            EXPECT_DOUBLE_EQ(composite.transformation().sinZ(), std::sin(0.2));
        }
    }
}

// The first component has no inputs and gives one radiator, the second has two routes and gives
// two, hence three in component order.
TEST(SpeakerAssemblyTest, ComponentsFollowEachOtherAndTheSpeakerTakesTheSystemPlacement)
{
    std::vector<ComponentRadiator> components;
    components.push_back({pistons(2), Zan::AffineTransformation(0, 0, 0, {0, 0, 0}, false), 0.0, {}});
    components.push_back({pistons(3), Zan::AffineTransformation(0, 0, 0, {0, 0, -0.5}, false), -3.0, {{2}, {0}}});
    const double pi = 3.14159265358979323846;
    const Zan::AudioSystem::Speaker speaker =
        Qel::assembleSpeaker(std::move(components), false, {Zan::Point{4.0, 5.0, 6.0}, 90.0 * 0.017453292519943295, 2.0});
    ASSERT_EQ(speaker.radiators.size(), 3u);
    EXPECT_EQ(compositeAt(speaker, 0).radiators().size(), 2u);
    // Route {2} comes first, so radiator 1 holds element 2 with radius 0.01 * 3 = 0.03, and
    // radiator 2 holds element 0 with 0.01. Routes keep their listed order, not the elements'
    // order.
    EXPECT_DOUBLE_EQ(radiusOf(compositeAt(speaker, 1).radiators()[0].get()), 0.03);
    EXPECT_DOUBLE_EQ(radiusOf(compositeAt(speaker, 2).radiators()[0].get()), 0.01);
    EXPECT_EQ(compositeAt(speaker, 2).transformation().origin().z, -0.5);
    // The system's placement sits on the speaker as a whole, apart from the component placements
    // on the radiators, which is why z = -0.5 above is unchanged by the speaker's z of 6.
    const Zan::AffineTransformation &t = speaker.internal->transformation;
    EXPECT_EQ(t.origin().x, 4.0);
    EXPECT_NEAR(std::atan2(t.sinZ(), t.cosZ()), pi / 2, 1e-12);
    // 2 dB is a factor of 10^0.1, about 1.259.
    EXPECT_NEAR(speaker.internal->normalizeGain, std::pow(10.0, 2.0 / 20.0), 1e-12);
}

TEST(SpeakerAssemblyTest, ARouteToAnElementTheComponentLacksIsRefused)
{
    // Three pistons have the indices 0 to 2. Index 3 is past the end, -1 is before the start, and
    // the last case asks for the existing element 1 twice, which is refused as well.
    for (const QVector<QVector<int>> &inputs : {QVector<QVector<int>>{{0}, {3}}, {{-1}}, {{1}, {1}}}) {
        std::vector<ComponentRadiator> components;
        components.push_back({pistons(3), Zan::AffineTransformation(0, 0, 0, {}, false), 0.0, inputs});
        EXPECT_THROW(Qel::assembleSpeaker(std::move(components), false, {}), Qel::SimulationError);
    }
}

// An empty list is not an error: the result has no radiators even though a placement is given.
TEST(SpeakerAssemblyTest, NoComponentsGiveASpeakerWithoutInputs)
{
    const Zan::AudioSystem::Speaker speaker = Qel::assembleSpeaker({}, false, {Zan::Point{1, 1, 1}, 0.0, 0.0});
    EXPECT_TRUE(speaker.radiators.empty());
}

// The assembly as it was: each radiator copied out of its future, then moved into the speaker; a
// wired or beam-steered component's elements moved out of that copy.
Zan::AudioSystem::Speaker plainAssembly(std::vector<ComponentRadiator> components, bool beamSteered,
                                        const Qel::SpeakerPlacement &placement)
{
    // Wraps up one finished composite: it gets the component's placement, its gain only where
    // asked, and becomes a shared pointer as the speaker holds it. Beam-steered elements pass
    // false.
    const auto place = [](std::unique_ptr<Zan::CompositeRadiator> composite, const ComponentRadiator &c,
                          bool withGain) {
        composite->setTransformation(c.placement);
        if (withGain)
            composite->setNormalizeGain(c.gainDb);
        return std::shared_ptr<Zan::Radiator>(std::move(composite));
    };
    std::vector<std::shared_ptr<Zan::Radiator>> radiators;
    for (ComponentRadiator &component : components) {
        if (beamSteered) {
            // Beam steering is tested before the inputs, so a component with both is split into
            // single elements and its routes are ignored.
            for (std::unique_ptr<Zan::Radiator> &element : component.radiator.disassemble()) {
                auto composite = std::make_unique<Zan::CompositeRadiator>();
                composite->addRadiator(std::move(element));
                radiators.push_back(place(std::move(composite), component, false));
            }
        } else if (!component.inputs.isEmpty()) {
            std::vector<std::unique_ptr<Zan::Radiator>> elements = component.radiator.disassemble();
            for (const QVector<int> &route : component.inputs) {
                auto composite = std::make_unique<Zan::CompositeRadiator>();
                for (int index : route) {
                    // The sign is tested before the cast, which would turn -1 into a huge number,
                    // and the range before the element is read. The null test catches a second
                    // use: with routes {1} and {1}, the first moves element 1 out and the second
                    // finds an empty pointer.
                    if (index < 0 || std::size_t(index) >= elements.size() || !elements[std::size_t(index)])
                        throw Qel::SimulationError(QStringLiteral("bad route"));
                    composite->addRadiator(std::move(elements[std::size_t(index)]));
                }
                radiators.push_back(place(std::move(composite), component, true));
            }
        } else {
            // Without routes the component stays whole: its composite is moved over with the
            // elements still inside and then placed with the gain.
            auto whole = std::make_unique<Zan::CompositeRadiator>(std::move(component.radiator));
            radiators.push_back(place(std::move(whole), component, true));
        }
    }
    Zan::AudioSystem::Speaker speaker(std::move(radiators));
    speaker.setPosition(placement.position);
    speaker.setPhi(placement.phiRad);
    speaker.setNormalizeGain(placement.gainDb);
    return speaker;
}

// The speaker as the plain reading built it: placements of the plain chain, each component's
// description asked for where it is used, every radiator awaited and copied out of its future.
Zan::AudioSystem::Speaker plainSpeaker(const Qel::LoudspeakerSystemObject *system)
{
    // The placements are indexed by the component's place in the system, counting skipped
    // components too. The loop therefore uses i and not the number of parts collected so far.
    const QVector<Zan::AffineTransformation> trafos = Qel::Kep::componentTrafos(RiggedSystems::plainChainOf(system));
    std::vector<ComponentRadiator> parts;
    const QVector<Qel::LoudspeakerComponentObject *> components = system->components();
    for (int i = 0; i < components.size(); ++i) {
        const Qel::LoudspeakerComponentObject *component = components.at(i);
        // Category 1 is passed over and the rest of the system still plays. Any other category
        // except 0 makes the whole system silent, as does a bad filter setting or a missing
        // placement.
        if (component->category() == 1)
            continue;
        if (component->category() != 0)
            return {};
        const Qel::SpeakerComponentDescription description = component->speakerDescription();
        const int setting = component->filterSetting();
        if (setting < 0 || setting >= description.filterSettings.size() || i >= trafos.size())
            return {};
        QFuture<Zan::CompositeRadiator> radiator = Qel::LoudspeakerComponentObject::buildRadiator(description, setting);
        // This path blocks on each radiator in turn, so it needs no event loop, and result()
        // leaves the future its own copy.
        radiator.waitForFinished();
        parts.push_back({radiator.result(), trafos.at(i), component->gain(), description.inputs});
    }
    return plainAssembly(std::move(parts), system->hasBeamsteering(), Qel::placementOfSystem(*system));
}

// Compares the origin, the mirror flag, the Y angle and the sine and cosine about each axis, so a
// difference in any one rotation shows.
bool sameTrafo(const Zan::AffineTransformation &a, const Zan::AffineTransformation &b)
{
    const Zan::Point &p = a.origin(), &q = b.origin();
    return sameBits(p.x, q.x) && sameBits(p.y, q.y) && sameBits(p.z, q.z) && sameBits(a.angleY(), b.angleY())
           && a.mirrorZ() == b.mirrorZ() && sameBits(a.sinX(), b.sinX()) && sameBits(a.cosX(), b.cosX())
           && sameBits(a.sinY(), b.sinY()) && sameBits(a.cosY(), b.cosY()) && sameBits(a.sinZ(), b.sinZ())
           && sameBits(a.cosZ(), b.cosZ());
}

// Compares the stored state first and then the computed fields, so a difference in something not
// compared by name can still show in the sound. The size assertions guard the indexing of the
// second speaker.
void expectSameSpeaker(const Zan::AudioSystem::Speaker &built, const Zan::AudioSystem::Speaker &plain)
{
    ASSERT_EQ(built.radiators.size(), plain.radiators.size());
    EXPECT_TRUE(sameTrafo(built.internal->transformation, plain.internal->transformation));
    EXPECT_TRUE(sameBits(built.internal->normalizeGain, plain.internal->normalizeGain));
    // Zero covers the case without oscillation, and 6283.185307179586 is 1000 Hz.
    const std::vector<double> omegas{0.0, 125.0, 6283.185307179586, 60000.0};
    for (std::size_t r = 0; r < built.radiators.size(); ++r) {
        SCOPED_TRACE(testing::Message() << "radiator " << r);
        const Zan::CompositeRadiator &a = compositeAt(built, r);
        const Zan::CompositeRadiator &b = compositeAt(plain, r);
        EXPECT_TRUE(sameTrafo(a.transformation(), b.transformation()));
        EXPECT_TRUE(sameBits(a.normalizeGain(), b.normalizeGain()));
        EXPECT_TRUE(sameBits(a.amplifierGain(), b.amplifierGain()));
        EXPECT_EQ(a.internalFilter(), b.internalFilter());
        ASSERT_EQ(a.radiators().size(), b.radiators().size());
        for (std::size_t e = 0; e < a.radiators().size(); ++e) {
            const Zan::Radiator &x = *a.radiators()[e];
            const Zan::Radiator &y = *b.radiators()[e];
            // The operands are references to the elements, so typeid gives the types they really
            // have and not the common base.
            EXPECT_EQ(typeid(x), typeid(y));
            EXPECT_TRUE(sameTrafo(x.transformation(), y.transformation()));
            EXPECT_EQ(x.internalFilter(), y.internalFilter());
        }
        // Two points on different sides of the origin, evaluated for each radiator on its own so
        // that differences between radiators cannot cancel.
        for (const Zan::Point &p : {Zan::Point{3.0, 0.5, 1.0}, Zan::Point{-2.0, 4.0, 7.5}})
            EXPECT_TRUE(sameBits(built.fieldVectorAt(omegas, p, r), plain.fieldVectorAt(omegas, p, r)));
    }
}

using SpeakerFromComponentsTest = RiggedSystemsTest;

// Every system's speaker, read once and assembled from the futures' own radiators, is the one the
// plain reading builds, bit for bit: placements, gains, elements, fields. Systems that cannot be built
// are silent on both paths.
TEST_F(SpeakerFromComponentsTest, ReadOnceIsThePlainReadingBitForBit)
{
    // Two silent speakers compare as equal, so the loop alone would pass if nothing could be
    // built. The count asserts that at least seven systems really have radiators.
    int sounding = 0;
    for (const RiggedSystemCase &c : riggedCases()) {
        SCOPED_TRACE(c.name);
        Qel::LoudspeakerSystemObject *s = riggedSystem(c);
        ASSERT_TRUE(s);
        Zan::AudioSystem::Speaker plain;
        {
            // The inner scope ends this capture before the one for the tested path begins.
            LogCapture quiet;
            plain = plainSpeaker(s);
        }
        LogCapture log;
        const QFuture<Zan::AudioSystem::Speaker> built = Qel::buildSpeakerFromComponents(s);
        // No events are processed in between, so the future has to be complete on return, with
        // exactly one speaker in it.
        ASSERT_TRUE(built.isFinished());
        ASSERT_EQ(built.resultCount(), 1);
        expectSameSpeaker(built.result(), plain);
        sounding += plain.radiators.empty() ? 0 : 1;
        // Each system is removed before the next is set up, so the cases do not pile up.
        s->remove();
    }
    EXPECT_GE(sounding, 7);
}

// A radiator future that ends without a result builds nothing: the system is silent, logged.
TEST_F(SpeakerFromComponentsTest, ARadiatorFinishedWithoutResultSilencesTheSystem)
{
    Qel::LoudspeakerSystemObject *s = riggedSystem(riggedCases().front());
    ASSERT_TRUE(s);
    // Copies of a QFutureInterface share one state, so the future given out by the builder is
    // finished from here when the test chooses. The lambda is mutable because future() is not
    // const.
    QFutureInterface<Zan::CompositeRadiator> empty;
    empty.reportStarted();
    Qel::LoudspeakerComponentObject::setRadiatorBuilder(
        [empty](const Qel::SpeakerComponentDescription &, int) mutable { return empty.future(); });
    LogCapture log;
    const QFuture<Zan::AudioSystem::Speaker> built = Qel::buildSpeakerFromComponents(s);
    // The build must still be pending here, which shows that it waits for the radiator without
    // blocking the caller.
    ASSERT_FALSE(built.isFinished());
    // Finished with no result reported: a waiter wakes up but has nothing to read, so it must look
    // at the result count before taking a result.
    empty.reportFinished();
    // Completion may need events to be delivered, so they are processed in at most 100 rounds of
    // up to 10 ms. A build that never finishes then fails the assertion below instead of hanging.
    for (int i = 0; i < 100 && !built.isFinished(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(built.isFinished());
    // Silence is still a result: the future carries one speaker without radiators, so callers can
    // read it as usual.
    ASSERT_EQ(built.resultCount(), 1);
    EXPECT_TRUE(built.result().radiators.empty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"A radiator of", "was not built"})) << log.text().toStdString();
}

} // namespace
