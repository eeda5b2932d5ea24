#include "qel/simulation/simulationerror.h"
#include "qel/simulation/speakerassembly.h"

#include "zan/acoustics/pistonradiator.h"

#include <gtest/gtest.h>

#include <cmath>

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

double radiusOf(const Zan::Radiator *radiator)
{
    return dynamic_cast<const Zan::PistonRadiator &>(*radiator).radius();
}

const Zan::CompositeRadiator &compositeAt(const Zan::AudioSystem::Speaker &speaker, std::size_t i)
{
    return dynamic_cast<const Zan::CompositeRadiator &>(*speaker.radiators.at(i));
}

TEST(SpeakerAssemblyTest, RadiatorsPerComponentInputOrElement)
{
    const Zan::AffineTransformation placement(0.1, 0.2, 0.3, Zan::Point{1.0, 2.0, 3.0}, false);
    const double minus6dB = std::pow(10.0, -6.0 / 20.0);
    const struct
    {
        const char *name;
        int nElements;
        QVector<QVector<int>> inputs;
        bool beam;
        QVector<QVector<int>> radiiIndicesPerRadiator; // which elements each radiator holds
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
        components.push_back({pistons(c.nElements), placement, -6.0, c.inputs});
        const Zan::AudioSystem::Speaker speaker = Qel::assembleSpeaker(std::move(components), c.beam, {});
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
    EXPECT_DOUBLE_EQ(radiusOf(compositeAt(speaker, 1).radiators()[0].get()), 0.03);
    EXPECT_DOUBLE_EQ(radiusOf(compositeAt(speaker, 2).radiators()[0].get()), 0.01);
    EXPECT_EQ(compositeAt(speaker, 2).transformation().origin().z, -0.5);
    const Zan::AffineTransformation &t = speaker.internal->transformation;
    EXPECT_EQ(t.origin().x, 4.0);
    EXPECT_NEAR(std::atan2(t.sinZ(), t.cosZ()), pi / 2, 1e-12);
    EXPECT_NEAR(speaker.internal->normalizeGain, std::pow(10.0, 2.0 / 20.0), 1e-12);
}

TEST(SpeakerAssemblyTest, ARouteToAnElementTheComponentLacksIsRefused)
{
    for (const QVector<QVector<int>> &inputs : {QVector<QVector<int>>{{0}, {3}}, {{-1}}, {{1}, {1}}}) {
        std::vector<ComponentRadiator> components;
        components.push_back({pistons(3), Zan::AffineTransformation(0, 0, 0, {}, false), 0.0, inputs});
        EXPECT_THROW(Qel::assembleSpeaker(std::move(components), false, {}), Qel::SimulationError);
    }
}

TEST(SpeakerAssemblyTest, NoComponentsGiveASpeakerWithoutInputs)
{
    const Zan::AudioSystem::Speaker speaker = Qel::assembleSpeaker({}, false, {Zan::Point{1, 1, 1}, 0.0, 0.0});
    EXPECT_TRUE(speaker.radiators.empty());
}

} // namespace
